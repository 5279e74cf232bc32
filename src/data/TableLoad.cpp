#include "data/TableLoad.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>

#include "data/Table.h"

namespace {
struct DataFolder {
  std::string folder;  // as set by the app; empty: beside the executable
  std::string path;    // DATA_PATH, computed on first use
};
DataFolder& Folder() {
  static DataFolder data;
  return data;
}

std::string ExecutableDataFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "data";
  std::string exe(buffer, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/../data";
}
}  // namespace

const std::string& TableLoad::DATA_PATH() {
  DataFolder& data = Folder();
  if (data.path.empty()) data.path = (data.folder.empty() ? ExecutableDataFolder() : data.folder) + "/";
  return data.path;
}

void TableLoad::SetDataFolder(std::string folder) {
  Folder().folder = std::move(folder);
  Folder().path.clear();
}

std::function<bool(TableLoad&)> TableLoad::FindEntryPoint(std::string_view name) {
  static const auto* entries = [] {
    auto* map = new std::map<std::string, std::function<bool(TableLoad&)>, std::less<>>();
    ForEachTableType([map]<class T>() { (*map)[std::string(T::TableName())] = [](TableLoad& l) { return l.Read<T>(); }; });
    return map;
  }();
  auto it = entries->find(name);
  return it == entries->end() ? std::function<bool(TableLoad&)>() : it->second;
}

void TableLoad::ClearChatDataTables() { Table::ClearChatDataTables(); }

std::optional<ReadJobData> TableLoad::TakeAhead(const std::string& path) {
  auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const ReadJobData& job) { return job.tableDBPath == path; });
  if (it == ahead_.end()) return std::nullopt;
  ReadJobData job = std::move(*it);
  ahead_.erase(it);
  return job;
}

engine::Routine TableLoad::DoReadRoutine() {
  // Reads started ahead may be done already; the frame's other requests join before the look.
  co_await engine::EndOfFrame();
  // The reads of this frame's requests complete on the worker while the frame ends; looking before then
  // would only cost each of them a poll.
  if (std::any_of(jobs.begin(), jobs.end(), [](const ReadJobData& job) { return !job.read.IsDone(); }))
    co_await engine::NextFrame();
  for (;;) {
    while (!jobs.empty()) {
      ReadJobData job = std::move(jobs.front());
      jobs.pop_front();
      FileRead& read = job.read;
      while (!read.IsDone()) co_await engine::WaitForSeconds(0.1);
      engine::LogWarning(job.tableDBPath);
      if (!read.Ok()) engine::LogWarning("File does not exist : " + job.tableDBPath + ", " + read.Error());
      BinaryReader reader(read.Bytes());
      if (job.action) job.action(reader);
    }
    co_await engine::WaitForSeconds(1.0);
    if (jobs.empty()) break;
  }
  working = {};
  if (readComplete) readComplete();
}

bool TableLoad::HasChapterTables(int chapter) {
  const std::string script = "ChatData" + std::to_string(chapter);
  const std::string text = "Chat" + std::to_string(chapter) + "KOR";
  if (!FindEntryPoint(script) || !FindEntryPoint(text)) return false;
  // A table the loader knows but the data folder lacks would leave play at an id no load can reach.
  std::error_code ec;
  return std::filesystem::is_regular_file(DATA_PATH() + script + ".bytes", ec) &&
         std::filesystem::is_regular_file(DATA_PATH() + text + ".bytes", ec);
}
