#pragma once
// Usage events for the publisher's analytics bridge. No bridge exists on the desktop, so events are
// written to the log and kept (the last few) for whoever wants to check them.
#include <deque>
#include <string>

namespace vask::util {

class BiTrackingManager {
 public:
  struct Event {
    std::string actionType;
    std::string actionName;
    std::string details;  // a JSON object
  };

  static BiTrackingManager& Instance();
  static void ResetForTests();

  void SendEvent(const std::string& actionType, const std::string& actionName,
                 const std::string& details = "{}");
  const std::deque<Event>& Events() const { return events_; }

 private:
  std::deque<Event> events_;
};

}  // namespace vask::util
