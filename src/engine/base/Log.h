#pragma once
// Logging at three levels, to the console, to an optional log file and to capture sinks that tests read.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// A line longer than this is cut (at a character boundary) and says how long it was: a name or text from
// data can be huge, and the log must not grow with it.
constexpr size_t kMaxLogLineBytes = 2048;

void LogInfo(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Log(LogLevel level, std::string_view text);

// Adds a log file (appended to, flushed on warnings and errors). Past `maxBytes` it rolls over: "x.log" becomes
// "x.1.log", the older ones move up, and only `files` files are kept in all. Safe to call again with
// another path.
constexpr size_t kLogFileBytes = 1024 * 1024;
constexpr size_t kLogFiles = 3;
bool OpenLogFile(const std::string& path, size_t maxBytes = kLogFileBytes, size_t files = kLogFiles);
// Console output can be silenced (tests and tools that print their own output).
void SetConsoleLogging(bool on);
bool ConsoleLogging();
// Holds the console's lines back (the file and the captures still get them at once) until ReleaseConsole
// prints them in order, or drops them: a start whose last check still runs prints only its outcome.
void HoldConsole();
void ReleaseConsole(bool print);

struct LogLine {
  LogLevel level;
  std::string text;
};

// Collects every line logged while it lives, from any thread. Several may live at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts() const;
  // True when some line contains the fragment (at the given level, or any level).
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  void Clear();

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace engine
