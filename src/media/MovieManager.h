#pragma once
// Video clips on a picture surface. No flow of the game plays video: this holds the playback requests and
// the developer panel's two buttons, shown only with the developer switch (the debug log mode) on. The
// engine has no video decoder, so a "playing" clip is a request that lasts until Stop().
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::media {

class MovieManager : public engine::Component {
 public:
  enum class Source { Clip, Url };

  engine::Image* rawImage = nullptr;
  std::vector<std::string> clips;
  std::vector<std::string> mp4_names;
  int clips_index = 0;
  int stream_index = 0;

  void PlayClip(const std::string& clip, bool loop);
  void PlayUrl(const std::string& url, bool loop);
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_; }
  bool IsLooping() const { return looping_; }
  const std::string& Current() const { return current_; }

  // Whether the developer panel is shown (the developer switch).
  static bool DevPanelVisible();
  // The panel's "Play" and "URL" buttons: each plays the next clip or file unless something plays.
  void OnDevPlay();
  void OnDevUrl();

  static void DeclareFields(engine::FieldTable<MovieManager>& table);

 private:
  void OnPrepareCompleted();

  Source source_ = Source::Clip;
  std::string current_;
  bool looping_ = false;
  bool playing_ = false;
};

}  // namespace vask::media
