#pragma once
// Stand-in for the publisher's Android bridge activity, which forwards usage events to the publisher's
// analytics. The desktop has no such activity, so each call is written as one JSON line to "telemetry.jsonl"
// in the data folder, where an operator can read what would be sent. The file rolls over to
// "telemetry.jsonl.1" before it would pass its size limit, so it never grows without bound.
// Like the vendor's bridge, a call can throw (here: an unwritable file, or a failure a test asks for).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class PublisherBridge {
 public:
  static constexpr const char* FileName = "telemetry.jsonl";
  static constexpr std::uintmax_t DefaultMaxBytes = 1u << 20;

  static PublisherBridge& GetInstance();

  // The device parameter line ("address|game|id|id|version|id|os|x|x|session"). It is kept for the events
  // that follow; the file gets it with the address and the device identifiers masked, since they identify
  // the player.
  void OneSdkSetParam(const std::string& param);
  // One event: the action type's name, the action name and the details as a JSON object text.
  void OneSdkTrackEvent(const std::string& actionType, const std::string& actionName, const std::string& details);

  // The parameter line last received (unmasked, as the publisher would get it).
  std::string LastParam() const;
  // The file in use: the data folder's "telemetry.jsonl" unless a test chose another.
  std::string FilePath() const;

  // For tests: another file, another size limit, and the next call throwing with `message`.
  void SetFileForTests(std::string path);
  void SetMaxBytesForTests(std::uintmax_t bytes);
  void FailNextCall(std::string message);
  static void ResetForTests();

 private:
  void Append(const std::string& line);
  void ThrowIfAsked();

  mutable std::mutex mutex_;
  std::string param_;
  std::string file_;
  std::uintmax_t maxBytes_ = DefaultMaxBytes;
  std::string failNext_;
};

// The parameter line with its address and device identifier fields replaced by "***".
std::string MaskParamLine(const std::string& param);

}  // namespace sdk
