/*
 * Sends each log line to the console, an optional rotating file and every live LogCapture. One
 * Registry holds these outputs, and its mutex is held for the whole delivery, so lines from
 * several threads reach them in one order. Each capture also has its own mutex, which Log takes
 * inside the registry's; the reading methods take only the capture's. While the console is held,
 * its lines collect in the registry until ReleaseConsole prints or drops them.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

#include "engine/base/TextLimits.h"

namespace engine {

struct LogCapture::Impl {
  // Mutable so that the const readers of LogCapture can lock it.
  mutable std::mutex mutex;
  std::vector<LogLine> lines;
};

namespace {

struct Registry {
  std::mutex mutex;
  // Not owned: a capture adds its Impl on construction and removes it before deleting it.
  std::vector<LogCapture::Impl*> captures;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleOn = true;
  bool holding = false;
  std::vector<std::pair<LogLevel, std::string>> held;
};

Registry& Reg() {
  // Allocated once and never deleted, so the registry stays valid for code that logs while static
  // objects are destroyed at exit.
  static Registry* r = [] {
    auto* reg = new Registry;
    reg->console = spdlog::stderr_color_mt("threadlight");
    reg->console->set_pattern("%^[%l]%$ %v");
    reg->console->set_level(spdlog::level::info);
    // Only the first character is tested. SetConsoleLogging can still turn the console on later.
    if (const char* t = std::getenv("TL_TEST"); t && *t == '1') reg->consoleOn = false;
    return reg;
  }();
  return *r;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  // Reached only by a value outside the enum, which is then logged as info.
  return spdlog::level::info;
}

}  // namespace

void Log(LogLevel level, std::string_view whole) {
  std::string cut;
  std::string_view text = whole;
  if (whole.size() > kMaxLogLineBytes) {
    // The note comes on top of the limit: a 5000-byte ASCII line keeps its first 2048 bytes and
    // ends in " ... (cut, 5000 bytes)". The string is declared outside this block because text
    // goes on viewing it.
    cut.assign(whole.substr(0, Utf8CutPoint(whole, kMaxLogLineBytes)));
    cut += " ... (cut, " + std::to_string(whole.size()) + " bytes)";
    text = cut;
  }
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  if (r.consoleOn && r.holding)
    r.held.emplace_back(level, std::string(text));
  else if (r.consoleOn)
    r.console->log(ToSpd(level), "{}", text);
  if (r.file) {
    // The text is passed as an argument, so braces in it are not read as a format string.
    r.file->log(ToSpd(level), "{}", text);
    if (level != LogLevel::Info) r.file->flush();
  }
  for (auto* c : r.captures) {
    std::lock_guard cl(c->mutex);
    c->lines.push_back({level, std::string(text)});
  }
}

void LogInfo(std::string_view text) { Log(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Log(LogLevel::Warning, text); }
void LogError(std::string_view text) { Log(LogLevel::Error, text); }

bool OpenLogFile(const std::string& path, size_t maxBytes, size_t files) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  try {
    // spdlog counts the rolled-over files beside the one being written.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, maxBytes, files > 1 ? files - 1 : 1);
    // Reached only once the sink has been made, so a failed open leaves an earlier log file in
    // use. The logger is not registered with spdlog, so a later call can reuse the name.
    r.file = std::make_shared<spdlog::logger>("threadlight-file", sink);
    r.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
    r.file->set_level(spdlog::level::info);
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void SetConsoleLogging(bool on) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  r.consoleOn = on;
}

bool ConsoleLogging() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.consoleOn;
}

void HoldConsole() {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  r.holding = true;
}

void ReleaseConsole(bool print) {
  Registry& r = Reg();
  // Held through the printing, so a line logged meanwhile by another thread comes after the held
  // ones.
  std::lock_guard lock(r.mutex);
  r.holding = false;
  if (print)
    for (const auto& [level, text] : r.held) r.console->log(ToSpd(level), "{}", text);
  r.held.clear();
}

LogCapture::LogCapture() : impl_(new Impl) {
  Registry& r = Reg();
  std::lock_guard lock(r.mutex);
  r.captures.push_back(impl_);
}

LogCapture::~LogCapture() {
  {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // Must happen before the delete: Log writes to captures under this same lock, so once the
    // entry is gone it cannot reach the freed Impl.
    std::erase(r.captures, impl_);
  }
  delete impl_;
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard l(impl_->mutex);
  return impl_->lines;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard l(impl_->mutex);
  std::vector<std::string> out;
  for (auto& line : impl_->lines) out.push_back(line.text);
  return out;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard l(impl_->mutex);
  return std::any_of(impl_->lines.begin(), impl_->lines.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(fragment) != std::string::npos;
  });
}

// Counts lines, not occurrences: a line containing the fragment twice counts once.
size_t LogCapture::Count(std::string_view fragment) const {
  std::lock_guard l(impl_->mutex);
  return std::count_if(impl_->lines.begin(), impl_->lines.end(),
                       [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard l(impl_->mutex);
  impl_->lines.clear();
}

}  // namespace engine
