#include "core/title/TitleMusic.h"

#include "engine/ui/AudioSystem.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui::Title {

void TitleMusic::DeclareFields(engine::FieldTable<TitleMusic>& table) {
  table.Field("audioId", &TitleMusic::audioId);
}

void TitleMusic::Play() {
  requested_ = true;
  started_ = false;
  TryStart();
}

void TitleMusic::Stop() {
  const bool wasStarted = started_;
  requested_ = false;
  started_ = false;
  auto& audio = engine::AudioSystem::Get();
  if (wasStarted && audio.CurrentMusic() == audioId) audio.StopMusic(0.0f);
}

void TitleMusic::TryStart() {
  if (!requested_ || started_ || !IsActiveAndEnabled()) return;
  auto& audio = engine::AudioSystem::Get();
  if (!audio.IsValidAudioId(audioId)) return;
  started_ = audio.PlayMusic(audioId, 0.0f);
}

void TitleMusic::Update() {
  if (requested_ && !started_) TryStart();
  // Someone else stopped the music (the tap's fade-out) or started another track.
  if (started_ && engine::AudioSystem::Get().CurrentMusic() != audioId) requested_ = started_ = false;
}

void TitleMusic::OnDisable() { Stop(); }

}  // namespace vask::ui::Title
