/*
 * Converts the protocol's records to JSON text and back. Writing builds an ordered object and
 * dumps it; the two requests share one template that differs only in GameData. Reading first has
 * ParseObject accept nothing but a JSON object, then checks the members and ends in Finish, which
 * yields either a value or an error text. Requests are read strictly through Reader, while the
 * game data and the response tolerate absent or null members, apart from ResultCode.
 */
#include "state/UserGameDataRecords.h"

#include <nlohmann/json.hpp>

#include "engine/store/DeviceInfo.h"

namespace Fernhollow::API::InAppPurchaseReceipt {

DeviceInfo DeviceInfo::OfThisDevice() {
  // Filled by position, in the order model, type, system. All three are strings, so a swap would
  // compile unnoticed.
  return {engine::DeviceInfo::Model(), engine::DeviceInfo::Name(), engine::DeviceInfo::OperatingSystem()};
}

}  // namespace Fernhollow::API::InAppPurchaseReceipt

namespace Fernhollow::API::UserGameData {

namespace {

using Json = nlohmann::ordered_json;

// ParseGameDataContainer pairs these names by index with its list of targets, so both must keep
// the same order. ToJson spells the names out itself.
constexpr const char* kArrays[] = {"autoSavedData", "chapterInitialData", "collectibleItemData"};

Json BytesJson(const std::vector<std::uint8_t>& bytes) {
  Json array = Json::array();
  // Bytes travel as plain numbers: 0, 16 and 255 become [0,16,255].
  for (std::uint8_t b : bytes) array.push_back(b);
  return array;
}

Json DeviceJson(const DeviceInfo& info) {
  Json j = Json::object();
  j["DeviceModel"] = info.DeviceModel;
  j["DeviceType"] = info.DeviceType;
  j["OSType"] = info.OSType;
  return j;
}

std::optional<Json> ParseObject(std::string_view text, std::string& error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested next, instead of throwing.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  return j;
}

// Reads the members of a record one by one; the first missing or mistyped one is the error.
class Reader {
 public:
  explicit Reader(const Json& j) : j_(j) {}

  void String(const char* name, std::string& out) {
    // Once an error is set, later reads do nothing. A caller can therefore make its calls in a row
    // and look at the error once at the end.
    if (!error.empty()) return;
    auto it = j_.find(name);
    if (it == j_.end() || !it->is_string()) {
      error = std::string(name) + " is missing or not a string";
      return;
    }
    out = it->get<std::string>();
  }
  void Int(const char* name, int& out) {
    if (!error.empty()) return;
    auto it = j_.find(name);
    // A number written as 3.0 is a float to the JSON library and is refused, though its value is
    // whole.
    if (it == j_.end() || !it->is_number_integer()) {
      error = std::string(name) + " is missing or not a whole number";
      return;
    }
    // Read wide and narrowed only after the check: 3000000000 fits here and is refused as out of
    // range, where a direct read as int would change its value.
    const auto value = it->get<long long>();
    if (value < INT32_MIN || value > INT32_MAX) {
      error = std::string(name) + " is out of range";
      return;
    }
    out = static_cast<int>(value);
  }
  void Device(DeviceInfo& out) {
    if (!error.empty()) return;
    auto it = j_.find("DeviceInfo");
    if (it == j_.end() || !it->is_object()) {
      error = "DeviceInfo is missing or not an object";
      return;
    }
    Reader inner(*it);
    inner.String("DeviceModel", out.DeviceModel);
    inner.String("DeviceType", out.DeviceType);
    inner.String("OSType", out.OSType);
    // The nested reader keeps its own error, so the prefix gives the full path, as in
    // "DeviceInfo.OSType is missing or not a string".
    if (!inner.error.empty()) error = "DeviceInfo." + inner.error;
  }

  std::string error;

 private:
  // Held by reference, so the parsed JSON must outlive the reader.
  const Json& j_;
};

// An empty error text is what marks success, so a failing caller must pass a non-empty one. The
// value given along with an error is dropped.
template <class T>
Parsed<T> Finish(T value, std::string error) {
  Parsed<T> out;
  if (error.empty())
    out.value = std::move(value);
  else
    out.error = std::move(error);
  return out;
}

}  // namespace

std::string ToJson(const GameDataContainer& c) {
  Json j = Json::object();
  j["autoSavedData"] = BytesJson(c.autoSavedData);
  j["chapterInitialData"] = BytesJson(c.chapterInitialData);
  j["collectibleItemData"] = BytesJson(c.collectibleItemData);
  return j.dump();
}

// The members of both requests in the service's order; the save request's GameData goes after Password.
template <class Request>
std::string RequestJson(const Request& r, const std::string* gameData) {
  // ordered_json writes members as they were inserted, so moving a statement here changes the
  // order in the text sent.
  Json j = Json::object();
  j["GameServiceId"] = r.GameServiceId;
  j["AppUUID"] = r.AppUUID;
  j["Email"] = r.Email;
  j["Password"] = r.Password;
  if (gameData) j["GameData"] = *gameData;
  j["Key"] = r.Key;
  j["KeyID"] = r.KeyID;
  j["DeviceInfo"] = DeviceJson(r.deviceInfo);
  return j.dump();
}

std::string ToJson(const RequestSaveData& r) { return RequestJson(r, &r.GameData); }
std::string ToJson(const RequestLoadData& r) { return RequestJson(r, nullptr); }

std::string ToJson(const ResponseData& r) {
  Json j = Json::object();
  j["ResultCode"] = static_cast<int>(r.resultCode);
  j["Description"] = r.Description;
  j["GameData"] = r.GameData;
  return j.dump();
}

Parsed<GameDataContainer> ParseGameDataContainer(std::string_view text) {
  std::string error;
  auto j = ParseObject(text, error);
  if (!j) return Finish(GameDataContainer{}, error);
  GameDataContainer c;
  // These point into c, so c may only be moved out after the loop has filled it.
  std::vector<std::uint8_t>* targets[] = {&c.autoSavedData, &c.chapterInitialData, &c.collectibleItemData};
  for (size_t i = 0; i < 3; ++i) {
    auto it = j->find(kArrays[i]);
    // Null counts as absent and leaves the array empty; another type is refused below.
    if (it == j->end() || it->is_null()) continue;
    if (!it->is_array()) return Finish(GameDataContainer{}, std::string(kArrays[i]) + " is not an array");
    targets[i]->reserve(it->size());
    for (const Json& element : *it) {
      // The type test must come first, since get throws on a string or an object. The range test
      // keeps 256 from being cast down to 0.
      if (!element.is_number_integer() || element.get<long long>() < 0 || element.get<long long>() > 255)
        return Finish(GameDataContainer{}, std::string(kArrays[i]) + " holds a value that is not a byte");
      targets[i]->push_back(static_cast<std::uint8_t>(element.get<int>()));
    }
  }
  return Finish(std::move(c), {});
}

// Every member of both requests; the save request also needs its GameData.
template <class Request>
Parsed<Request> ParseRequest(std::string_view text, std::string* gameData) {
  std::string error;
  auto j = ParseObject(text, error);
  if (!j) return Finish(Request{}, error);
  Request r;
  Reader read(*j);
  read.String("GameServiceId", r.GameServiceId);
  read.String("AppUUID", r.AppUUID);
  read.String("Email", r.Email);
  read.String("Password", r.Password);
  // Passed as a separate pointer because RequestLoadData has no GameData member and this template
  // must compile for both types.
  if (gameData) read.String("GameData", *gameData);
  read.String("Key", r.Key);
  read.Int("KeyID", r.KeyID);
  read.Device(r.deviceInfo);
  // The error is the first one in the order read above: with Email and KeyID both missing, it
  // names Email.
  return Finish(std::move(r), read.error);
}

Parsed<RequestSaveData> ParseRequestSaveData(std::string_view text) {
  std::string gameData;
  auto parsed = ParseRequest<RequestSaveData>(text, &gameData);
  // A refused request has no value to write to, so the text is moved in only on success.
  if (parsed) parsed.value->GameData = std::move(gameData);
  return parsed;
}

Parsed<RequestLoadData> ParseRequestLoadData(std::string_view text) { return ParseRequest<RequestLoadData>(text, nullptr); }

Parsed<ResponseData> ParseResponseData(std::string_view text) {
  std::string error;
  auto j = ParseObject(text, error);
  if (!j) return Finish(ResponseData{}, error);
  ResponseData r;
  auto code = j->find("ResultCode");
  if (code == j->end() || !code->is_number_integer()) return Finish(ResponseData{}, "ResultCode is missing or not a whole number");
  // Handed over as long long, so a number too large for int is not cut down before it is mapped to
  // a code.
  r.resultCode = ResultCodeFromNumber(code->get<long long>());
  // Each name is paired with a pointer to its field in r, which stays empty when the member is
  // skipped.
  for (auto [name, target] : {std::pair{"Description", &r.Description}, std::pair{"GameData", &r.GameData}}) {
    auto it = j->find(name);
    if (it == j->end() || it->is_null()) continue;
    // One mistyped text refuses the whole response, even with a valid ResultCode.
    if (!it->is_string()) return Finish(ResponseData{}, std::string(name) + " is not a string");
    *target = it->get<std::string>();
  }
  return Finish(std::move(r), {});
}

}  // namespace Fernhollow::API::UserGameData
