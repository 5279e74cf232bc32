/*
 * Turns bridge calls into JSON lines and appends them to a file that is rolled over by size. Both
 * public calls first honour a requested failure, then build a line stamped with UTC time and pass
 * it to Append. One mutex guards the settings and the writing; failures to roll over, open or
 * write reach the caller as exceptions.
 */
#include "sdk/PublisherBridge.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/store/DataFolder.h"

namespace sdk {

namespace {
std::unique_ptr<PublisherBridge>& Slot() {
  static std::unique_ptr<PublisherBridge> bridge;
  return bridge;
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // gmtime_r fills the caller's buffer, so threads do not share a result as they would with
  // gmtime.
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

// Fields of the parameter line that identify the device: the address and the three copies of its id.
constexpr int kIdentifyingFields[] = {0, 2, 3, 5};
}  // namespace

// Keeps the number of fields and leaves empty ones empty: "a|g|i||v|i" becomes "***|g|***||v|***".
// A line with fewer fields is masked as far as it goes.
std::string MaskParamLine(const std::string& param) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t bar = param.find('|', start);
    fields.push_back(param.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (int i : kIdentifyingFields)
    if (i < static_cast<int>(fields.size()) && !fields[i].empty()) fields[i] = "***";
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
  return out;
}

PublisherBridge& PublisherBridge::GetInstance() {
  if (!Slot()) Slot() = std::make_unique<PublisherBridge>();
  return *Slot();
}

// References from earlier GetInstance calls are invalid after this; the next call builds a fresh
// bridge with default settings.
void PublisherBridge::ResetForTests() { Slot().reset(); }

void PublisherBridge::OneSdkSetParam(const std::string& param) {
  ThrowIfAsked();
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["param"] = MaskParamLine(param);
  {
    std::lock_guard lock(mutex_);
    // Stored before the write, so LastParam returns the new line even if Append throws.
    param_ = param;
  }
  Append(line.dump());
}

void PublisherBridge::OneSdkTrackEvent(const std::string& actionType, const std::string& actionName,
                                       const std::string& details) {
  ThrowIfAsked();
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["type"] = actionType;
  line["name"] = actionName;
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing.
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(details, nullptr, false);
  // The publisher takes the details as text; a text that is not JSON is kept as it came.
  if (parsed.is_discarded())
    line["details"] = details;
  else
    line["details"] = std::move(parsed);
  Append(line.dump());
}

std::string PublisherBridge::LastParam() const {
  std::lock_guard lock(mutex_);
  return param_;
}

std::string PublisherBridge::FilePath() const {
  std::lock_guard lock(mutex_);
  return file_.empty() ? engine::DataFolder() + "/" + FileName : file_;
}

void PublisherBridge::SetFileForTests(std::string path) {
  std::lock_guard lock(mutex_);
  file_ = std::move(path);
}

void PublisherBridge::SetMaxBytesForTests(std::uintmax_t bytes) {
  std::lock_guard lock(mutex_);
  maxBytes_ = bytes;
}

void PublisherBridge::FailNextCall(std::string message) {
  std::lock_guard lock(mutex_);
  failNext_ = std::move(message);
}

void PublisherBridge::ThrowIfAsked() {
  std::string message;
  {
    std::lock_guard lock(mutex_);
    // The swap also clears the request, so one call fails and the next goes through.
    message.swap(failNext_);
  }
  if (!message.empty()) throw std::runtime_error(message);
}

void PublisherBridge::Append(const std::string& line) {
  // FilePath locks mutex_ itself, so it has to run before the lock below.
  const std::string path = FilePath();
  std::lock_guard lock(mutex_);
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path);
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const std::uintmax_t size = fs::file_size(file, ec);
  // At the default limit of 1048576, a file of 1048500 bytes takes a 75-byte line plus newline
  // exactly, while 76 bytes roll it over. A missing file sets ec and skips this; an empty one is
  // never rolled, so an oversized line is still written.
  if (!ec && size > 0 && size + line.size() + 1 > maxBytes_) {
    fs::rename(file, path + ".1", ec);
    if (ec) throw std::runtime_error(path + ": cannot roll over: " + ec.message());
  }
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) throw std::runtime_error(path + ": cannot open for writing");
  out << line << '\n';
  // Flushing here brings a write error out while it can still be thrown; the destructor would
  // swallow it.
  out.flush();
  if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace sdk
