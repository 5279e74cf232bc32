#pragma once
// The title's own music source: it plays its track from the title screen's start until its object is
// hidden (the move to the game view), it is stopped, or it lets go for a fade-out by the sound manager. It
// waits for the audio configuration when the title starts before that is read, and starts again when a
// configuration (re)load silenced it.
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
  // Stops the track at once.
  void Stop();
  // Stops asking for the track and leaves what plays to whoever fades it out.
  void Release() { requested_ = false; }
  // Asked to play and not stopped or released since.
  bool IsRequested() const { return requested_; }

  static void DeclareFields(engine::FieldTable<TitleMusic>& table);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void TryStart();
  bool requested_ = false;
};

}  // namespace vask::ui::Title
