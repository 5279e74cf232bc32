#pragma once
// A small promotion button whose picture is downloaded (through the engine's HTTP client); it stays hidden
// until its picture has arrived, and for good when the download fails.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "platform/GamesLinkData.h"

namespace engine {
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace Fernhollow::RecommendationGamesLink::View {

class LinkButton : public engine::Component {
 public:
  engine::Image* image = nullptr;  // the picture; the button's own image when unset
  MarketAppData _data;

  void Init(const MarketAppData& myData, std::string storeScheme = {});
  void OnClick();
  // A download is on its way.
  bool Downloading() const { return request_ != 0; }

  static void DeclareFields(engine::FieldTable<LinkButton>& table);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::string storeScheme_;
  std::uint64_t request_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Fernhollow::RecommendationGamesLink::View
