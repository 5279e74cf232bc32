#pragma once
// The records of the game-data service's protocol, as JSON objects with their members in this order, and the
// game data they carry (the raw bytes of the two main save files). Shared by the game and the server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/ResultCode.h"

namespace Fernhollow::API::InAppPurchaseReceipt {

struct DeviceInfo {
  std::string DeviceModel;  // the device's model text
  std::string DeviceType;   // the device's user-visible name
  std::string OSType;       // the operating system with its version

  // This device's texts.
  static DeviceInfo OfThisDevice();
};

}  // namespace Fernhollow::API::InAppPurchaseReceipt

namespace Fernhollow::API::UserGameData {

using InAppPurchaseReceipt::DeviceInfo;

// The upload: the raw content of "AutoSavedGameData.bytes" and "CollectableItemData.bytes" (empty when a file
// is absent); chapterInitialData always travels empty.
struct GameDataContainer {
  std::vector<std::uint8_t> autoSavedData;
  std::vector<std::uint8_t> chapterInitialData;
  std::vector<std::uint8_t> collectibleItemData;

  bool operator==(const GameDataContainer&) const = default;
};

struct RequestSaveData {
  std::string GameServiceId;
  std::string AppUUID;
  std::string Email;
  std::string Password;
  std::string GameData;  // the JSON text of a GameDataContainer
  std::string Key;
  int KeyID = 0;
  DeviceInfo deviceInfo;
};

struct RequestLoadData {
  std::string GameServiceId;
  std::string AppUUID;
  std::string Email;
  std::string Password;
  std::string Key;
  int KeyID = 0;
  DeviceInfo deviceInfo;
};

struct ResponseData {
  ResultCode resultCode = ResultCode::UNKNOWN_ERROR;
  std::string Description;
  std::string GameData;  // on a successful load
};

// A record read from outside: the value, or why it was refused (the reason names the member, never its
// value).
template <class T>
struct Parsed {
  std::optional<T> value;
  std::string error;

  explicit operator bool() const { return value.has_value(); }
};

std::string ToJson(const GameDataContainer& container);
std::string ToJson(const RequestSaveData& request);
std::string ToJson(const RequestLoadData& request);
std::string ToJson(const ResponseData& response);

// Each array must hold only whole numbers 0-255; an absent array reads as empty, other members are ignored.
Parsed<GameDataContainer> ParseGameDataContainer(std::string_view json);
// Every member must be there with its JSON type.
Parsed<RequestSaveData> ParseRequestSaveData(std::string_view json);
Parsed<RequestLoadData> ParseRequestLoadData(std::string_view json);
// ResultCode is required; Description and GameData may be absent or null (read as empty).
Parsed<ResponseData> ParseResponseData(std::string_view json);

}  // namespace Fernhollow::API::UserGameData
