#pragma once
// The promotion list: which of the publisher's other games are shown, with their pictures and store links.
// It is the resource "data/gamelinkdata": the record's JSON, held as one JSON string value (a bare object
// is read too).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Fernhollow::RecommendationGamesLink {

struct LinkData {
  std::string imageURL;     // a picture name (the promotion folder) or, for link buttons, a web address
  std::string linkAddress;  // the store page opened on a tap
};

struct MarketAppData {
  LinkData GooglePlay;
  LinkData AppleAppStore;
  int Size = 0;  // 0 normal, 1 big; other sizes are not shown
};

struct GamesLinkData {
  std::vector<MarketAppData> datas;
  bool enable = false;  // false: only the empty notice
  // The one scheme other than http and https that the list's store links may use (the store app's own).
  std::string storeScheme;
};

// Parses the resource's text; nothing (and `error` says why) when it is not the record.
std::optional<GamesLinkData> ParseGamesLinkData(std::string_view text, std::string& error);

// The folder of the promotion pictures among the resources, and the web folder the link buttons download
// them from when a list names a picture instead of an address (a build setting).
constexpr std::string_view PictureFolder = "Atlas/GameLink";
const std::string& PictureServer();
// The resource of a picture name, or nothing (logged) when the name would leave its folder.
std::optional<std::string> PictureResource(const std::string& imageURL);
// The address a link button downloads: the list's web address as it is, or the picture name under the
// picture server; nothing (logged) for anything else.
std::optional<std::string> PictureAddress(const std::string& imageURL);

class Controller {
 public:
  static constexpr std::string_view ResourcePath = "data/gamelinkdata";

  // The loaded list, or none (not loaded yet, or the load failed).
  const std::optional<GamesLinkData>& gameLinkData() const { return *gameLinkData_; }

  // Clears the list, reads it (asynchronously, from the resources) and then runs the action, also on a
  // failure, which is logged as "gamelink erro = " and the error. A controller destroyed before the read
  // ends runs nothing.
  void Load(std::function<void()> myOnCallBackLoadComplete);

 private:
  std::shared_ptr<std::optional<GamesLinkData>> gameLinkData_ = std::make_shared<std::optional<GamesLinkData>>();
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace Fernhollow::RecommendationGamesLink
