#pragma once
// The title's own music source: it plays its track from the title screen's start until its object is
// hidden (the move to the game view) or the music is stopped. It waits for the audio configuration when the
// title starts before the configuration has been read.
#include <string>

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::ui::Title {

class TitleMusic : public engine::Component {
 public:
  std::string audioId = "bgm_op_bubbles";

  void Play();
  void Stop();
  // Asked to play and not stopped since.
  bool IsRequested() const { return requested_; }
  // The track was handed to the audio system.
  bool IsStarted() const { return started_; }

  static void DeclareFields(engine::FieldTable<TitleMusic>& table);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void TryStart();
  bool requested_ = false;
  bool started_ = false;
};

}  // namespace vask::ui::Title
