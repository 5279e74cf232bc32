#pragma once
// The lines of --trace: per row whose commands did something a player hears or the story records, one line
// "[trace ID] item, item, ..." (music, sounds, background, events, stats, routes), printed once the row's
// commands are done, before the next line of the story.
#include <functional>
#include <string>
#include <vector>

#include "chat/PlayTrace.h"

namespace core {

class TraceLines : public vask::chat::PlayTrace {
 public:
  // Installs itself as the chat player's trace while it lives.
  explicit TraceLines(std::function<void(std::string)> print);
  ~TraceLines() override;
  TraceLines(const TraceLines&) = delete;
  TraceLines& operator=(const TraceLines&) = delete;

  // Prints the line of the row whose commands ran last, if it has one and has not been printed.
  void Flush();

  void OnRow(const ChatData& row) override;
  void OnEffect(const ChatData& row, int slot, const vask::chat::CommandEffect& effect) override;
  void OnChange(const vask::chat::StateChange& change) override;

 private:
  std::function<void(std::string)> print_;
  int row_ = 0;                      // the row the items belong to
  std::vector<std::string> items_;   // its items so far
  std::vector<std::string> pending_; // changes of a command whose effect has not come yet
};

}  // namespace core
