/*
 * Keeps the request for the track apart from its playing: Play sets requested_, and Update retries
 * until the track runs, so a start refused for an unknown id or an inactive component is made good
 * later.
 */
#include "core/title/TitleMusic.h"

#include "engine/ui/AudioSystem.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui::Title {

void TitleMusic::DeclareFields(engine::FieldTable<TitleMusic>& table) {
  table.Field("audioId", &TitleMusic::audioId);
}

void TitleMusic::Play() {
  requested_ = true;
  TryStart();
}

void TitleMusic::Stop() {
  const bool wasRequested = requested_;
  requested_ = false;
  auto& audio = engine::AudioSystem::Get();
  // After Release this leaves the track alone, so OnDisable does not cut a fade short.
  if (wasRequested && audio.CurrentMusic() == audioId) audio.StopMusic(0.0f);
}

void TitleMusic::TryStart() {
  if (!requested_ || !IsActiveAndEnabled()) return;
  auto& audio = engine::AudioSystem::Get();
  if (audio.CurrentMusic() == audioId || !audio.IsValidAudioId(audioId)) return;
  audio.PlayMusic(audioId, 0.0f);
}

void TitleMusic::Update() {
  if (requested_) TryStart();
}

void TitleMusic::OnDisable() { Stop(); }

}  // namespace vask::ui::Title
