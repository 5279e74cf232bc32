#pragma once
// The option stores' writes to the device preferences: a value the store already holds is not written
// again, and the store goes to disk (a durable write) only when a value changed since its last write.
#include <string_view>

namespace Manager {

class PreferenceWrites {
 public:
  // Puts the value into the store unless it holds exactly that (a value of another type does not count).
  void Set(std::string_view key, int value);
  void Set(std::string_view key, bool value);
  void Set(std::string_view key, float value);
  // Saves the store when something changed, unless a batch is open; a failed save is tried again by the
  // next flush.
  void Flush();
  // Gathers the writes until EndBatch, which flushes once.
  void BeginBatch() { batch_ = true; }
  void EndBatch();

 private:
  bool changed_ = false;
  bool batch_ = false;
};

}  // namespace Manager
