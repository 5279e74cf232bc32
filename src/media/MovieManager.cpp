/*
 * Keeps a single playback request: what to play, from which kind of source and whether to loop.
 * PlayClip and PlayUrl store it, replacing the one before, and end in OnPrepareCompleted, which
 * logs it and raises the playing flag. The two developer buttons walk through their own lists and
 * do nothing until Stop() has lowered that flag.
 */
#include "media/MovieManager.h"

#include "config/GameSetting.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace vask::media {

void MovieManager::PlayClip(const std::string& clip, bool loop) {
  looping_ = loop;
  source_ = Source::Clip;
  current_ = clip;
  OnPrepareCompleted();
}

void MovieManager::PlayUrl(const std::string& url, bool loop) {
  looping_ = loop;
  source_ = Source::Url;
  current_ = url;
  OnPrepareCompleted();
}

void MovieManager::OnPrepareCompleted() {
  if (source_ == Source::Clip)
    engine::LogWarning(engine::Format("{0} : {1}", "VideoClip", current_));
  else
    engine::LogWarning(engine::Format("{0}: {1}", "Url", current_));
  playing_ = true;
}

bool MovieManager::DevPanelVisible() { return global::GameSetting::Instance().Cheat_DebugLog_Mode; }

void MovieManager::OnDevPlay() {
  if (playing_ || clips.empty()) return;
  // The index is a public field, so a value outside the list goes back to 0 before it is used.
  if (clips_index < 0 || clips_index >= static_cast<int>(clips.size())) clips_index = 0;
  PlayClip(clips[clips_index], false);
  // The remainder wraps the index: three clips give 0, 1, 2, then 0 again.
  clips_index = (clips_index + 1) % static_cast<int>(clips.size());
}

void MovieManager::OnDevUrl() {
  if (playing_ || mp4_names.empty()) return;
  if (stream_index < 0 || stream_index >= static_cast<int>(mp4_names.size())) stream_index = 0;
  PlayUrl(engine::DataFolder() + "/Mp4/" + mp4_names[stream_index] + ".mp4", false);
  stream_index = (stream_index + 1) % static_cast<int>(mp4_names.size());
}

void MovieManager::DeclareFields(engine::FieldTable<MovieManager>& t) {
  t.Field("rawImage", &MovieManager::rawImage).Field("clips", &MovieManager::clips).Field("mp4_names", &MovieManager::mp4_names);
}

}  // namespace vask::media
