/*
 * Turns the text of the promotion list into records and picture names into resource paths or
 * download addresses. Controller::Load reads the resource, hands it to ParseGamesLinkData and
 * stores the result before it runs the caller's action. Fields that are absent or of the wrong
 * type fall back to defaults, while a broken outer shape fails the whole parse.
 */
#include "platform/GamesLinkData.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/scene/Resources.h"

#ifndef TL_GAMELINK_PICTURE_SERVER
#define TL_GAMELINK_PICTURE_SERVER "http://127.0.0.1:8787/gamelink"
#endif

namespace Fernhollow::RecommendationGamesLink {

namespace {
using nlohmann::json;

std::string TextField(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

LinkData ReadLink(const json& object, const char* key) {
  LinkData link;
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return link;
  link.imageURL = TextField(*it, "imageURL");
  link.linkAddress = TextField(*it, "linkAddress");
  return link;
}

bool IsWebAddress(std::string_view text) {
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}
}  // namespace

std::optional<GamesLinkData> ParseGamesLinkData(std::string_view text, std::string& error) {
  // The false argument makes the parser return a discarded value instead of throwing, which the
  // next test relies on.
  json outer = json::parse(text, nullptr, false);
  if (outer.is_discarded()) {
    error = "the list is not JSON";
    return std::nullopt;
  }
  // One layer of wrapping is undone: a JSON string is parsed again, an object is used as it is. A
  // string inside that string is still no object and fails below.
  json record = outer.is_string() ? json::parse(outer.get<std::string>(), nullptr, false) : outer;
  if (record.is_discarded() || !record.is_object()) {
    error = "the list holds no record";
    return std::nullopt;
  }
  GamesLinkData data;
  if (auto it = record.find("enable"); it != record.end() && it->is_boolean()) data.enable = it->get<bool>();
  data.storeScheme = TextField(record, "storeScheme");
  auto datas = record.find("datas");
  // A missing "datas" is accepted and gives an empty list; only one of another type is an error.
  if (datas != record.end() && !datas->is_array()) {
    error = "\"datas\" is not a list";
    return std::nullopt;
  }
  if (datas != record.end()) {
    for (const json& entry : *datas) {
      if (!entry.is_object()) continue;
      MarketAppData app;
      app.GooglePlay = ReadLink(entry, "GooglePlay");
      app.AppleAppStore = ReadLink(entry, "AppleAppStore");
      // A size that is no integer, such as 1.0 or "1", leaves 0, the normal item.
      if (auto size = entry.find("Size"); size != entry.end() && size->is_number_integer()) app.Size = size->get<int>();
      data.datas.push_back(std::move(app));
    }
  }
  return data;
}

const std::string& PictureServer() {
  static const std::string server = TL_GAMELINK_PICTURE_SERVER;
  return server;
}

std::optional<std::string> PictureResource(const std::string& imageURL) {
  return engine::JoinConfined(std::string(PictureFolder), imageURL, "GameLink picture");
}

std::optional<std::string> PictureAddress(const std::string& imageURL) {
  if (IsWebAddress(imageURL)) return imageURL;
  // The joined path is not used; the call only rejects names that would leave their folder. A name
  // such as icons/a1 passes and ends up as the server's address plus /icons/a1.png.
  if (!engine::JoinConfined(".", imageURL, "GameLink picture")) return std::nullopt;
  // A name becomes part of an address: only characters that cannot change what the address means.
  for (char c : imageURL) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.' || c == '/';
    if (!plain) {
      engine::LogWarning("GameLink picture: refused name \"" + imageURL + "\"");
      return std::nullopt;
    }
  }
  return PictureServer() + "/" + imageURL + ".png";
}

void Controller::Load(std::function<void()> myOnCallBackLoadComplete) {
  // Destroys the old entries at once, so references into the earlier list must not be kept across
  // a load.
  gameLinkData_->reset();
  // With two loads in a row the first holds 1 and the second 2; when the first answers, 1 is not
  // 2, so it neither stores its list nor runs its action.
  const int generation = ++*generation_;
  auto load = engine::Resources::LoadTextAsync(ResourcePath);
  load.OnComplete([data = std::weak_ptr(gameLinkData_), current = std::weak_ptr(generation_), generation, load,
               done = std::move(myOnCallBackLoadComplete)] {
    auto list = data.lock();
    auto latest = current.lock();
    // A controller that is gone, or a newer load, takes the answer.
    if (!list || !latest || *latest != generation) return;
    std::string error;
    if (!load.Ok()) {
      engine::LogError("gamelink erro = " + std::string(ResourcePath) + " cannot be read");
    } else if (auto parsed = ParseGamesLinkData(load.Value(), error)) {
      *list = std::move(*parsed);
    } else {
      engine::LogError("gamelink erro = " + error);
    }
    if (done) done();
  });
}

}  // namespace Fernhollow::RecommendationGamesLink
