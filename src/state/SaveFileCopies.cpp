/*
 * Makes time-stamped copies of save files in the save folder and limits how many stay. The file
 * name is the only record of a copy: the stamp written into it is later parsed back out to order
 * the copies by age. A new copy is made first and the oldest are deleted afterwards, so a failed
 * copy costs none of the earlier ones.
 */
#include "state/SaveFileCopies.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace vask::util {
namespace {

// Every part has a fixed width, milliseconds included, so sorting the stamps as text sorts them by
// local time.
std::string LocalStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  char withMillis[40];
  std::snprintf(withMillis, sizeof withMillis, "%s.%03d", text, static_cast<int>(millis));
  return withMillis;
}

// The date-time part of a kept copy's name ("<file>.<reason>-<stamp>"), or empty for any other name.
std::string StampOf(const std::string& name, std::string_view file) {
  if (name.size() <= file.size() + 1 || name.compare(0, file.size(), file) != 0 || name[file.size()] != '.') return {};
  const std::string rest = name.substr(file.size() + 1);
  // A copy kept under another reason would be neither listed nor trimmed, so a new reason belongs
  // in this list too.
  for (std::string_view reason : {"broken-", "replaced-"})
    if (rest.starts_with(reason)) return rest.substr(reason.size());
  return {};
}

}  // namespace

std::vector<std::string> KeptCopiesOfSaveFile(std::string_view file, const engine::SaveSettings& settings) {
  std::vector<std::pair<std::string, std::string>> found;  // stamp, name
  std::error_code error;
  // With the error code given, a folder that cannot be opened yields an empty range and so an
  // empty answer.
  for (const auto& entry : std::filesystem::directory_iterator(settings.Folder(), error)) {
    const std::string name = entry.path().filename().string();
    std::string stamp = StampOf(name, file);
    if (!stamp.empty()) found.emplace_back(std::move(stamp), name);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [stamp, name] : found) names.push_back(std::move(name));
  return names;
}

std::string KeepCopyOfSaveFile(std::string_view file, std::string_view reason, int keep,
                               const engine::SaveSettings& settings) {
  if (!engine::SaveFile::FileExists(file, settings)) return {};
  const std::string base = std::string(file) + "." + std::string(reason) + "-" + LocalStamp();
  std::string name = base;
  // Two copies within one millisecond share a stamp; the second gets "-1", so it does not
  // overwrite the first.
  for (int n = 1; engine::SaveFile::FileExists(name, settings); ++n) name = base + "-" + std::to_string(n);
  const engine::SaveStatus status = engine::SaveFile::CopyFile(file, name, settings);
  if (!status.Ok()) {
    engine::LogError("Could not keep a copy of " + std::string(file) + ": " + status.message);
    return {};
  }
  engine::LogWarning("Kept a copy of " + std::string(file) + " at " +
                     (std::filesystem::path(settings.Folder()) / name).string());
  std::vector<std::string> copies = KeptCopiesOfSaveFile(file, settings);
  // With 5 copies and keep at 3, indexes 0 and 1 go, the two oldest. Both reasons share the limit,
  // and a negative keep deletes nothing.
  for (size_t i = 0; keep >= 0 && copies.size() - i > static_cast<size_t>(keep); ++i)
    engine::SaveFile::DeleteFile(copies[i], settings);
  return name;
}

}  // namespace vask::util
