#pragma once
// What the timeline needs of the game around it: the game screen's busy flag and auto-save, its two
// timeline popups, the chat player's routines and the chapter restart. The owner of the game screen
// installs it at start-up; without one the timeline shows itself but cannot restart anything.
namespace vask::ui {

class TimeLineRoutePopUI;
class TimeLineRouteInfoUI;

class TimelineHost {
 public:
  virtual bool Interactable() const = 0;
  virtual void SetInteractable(bool interactable) = 0;
  virtual void SetAutoSaveEnabled(bool enabled) = 0;
  virtual void StopChatRoutines() = 0;
  // The chapter restart: reloads the chapter's tables when needed and starts the chat at `id`, empty.
  virtual void ResetChatDataPoc(int id) = 0;
  virtual TimeLineRoutePopUI* RoutePopUI() const = 0;
  virtual TimeLineRouteInfoUI* RouteInfoUI() const = 0;

 protected:
  ~TimelineHost() = default;
};

void SetTimelineHost(TimelineHost* host);
TimelineHost* GetTimelineHost();

}  // namespace vask::ui
