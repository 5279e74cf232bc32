/*
 * Downloads the promoted game's picture and shows the button once the picture is set. Init starts
 * the request, its answer is decoded into a sprite, and only then is the owner activated. A click
 * opens the store link through LinkOpener, with the scheme kept from Init.
 */
#include "platform/LinkButton.h"

#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Http.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "platform/LinkOpener.h"
#include "shell/kit/Button.h"

namespace Fernhollow::RecommendationGamesLink::View {

namespace {
constexpr double kDownloadSeconds = 15;

// The picture in the answer, or null when it is not one.
std::shared_ptr<engine::Sprite> DecodePicture(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) return nullptr;
  // The stream reads straight from the bytes without copying them, so they must stay alive until
  // the decode below is done; the 1 makes IMG_Load_RW close the stream, also on failure.
  SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = in ? IMG_Load_RW(in, 1) : nullptr;
  if (!surface) return nullptr;
  return std::make_shared<engine::Sprite>(name, surface);
}
}  // namespace

void LinkButton::DeclareFields(engine::FieldTable<LinkButton>& table) { table.Field("image", &LinkButton::image); }

void LinkButton::Awake() {
  if (!image) image = GetComponent<engine::Image>();
  if (auto* button = GetComponent<vask::UIExtension::Button>()) button->AddOnClick([this] { OnClick(); });
}

void LinkButton::OnDestroy() {
  if (request_) engine::Http::Cancel(request_);
  request_ = 0;
  *alive_ = false;
}

void LinkButton::Init(const MarketAppData& myData, std::string storeScheme) {
  _data = myData;
  storeScheme_ = std::move(storeScheme);
  // Init may be called again: the earlier download is cancelled so that request_ stands for the
  // newest data only. Without a usable address no new one starts.
  if (request_) engine::Http::Cancel(request_);
  request_ = 0;
  const auto address = PictureAddress(_data.GooglePlay.imageURL);
  if (!address) return;
  request_ = engine::Http::Get(
      *address,
      [this, alive = std::weak_ptr<bool>(alive_), name = *address](const engine::HttpResult& result) {
        // The weak pointer expires with the component, so this test must come before any member is
        // touched.
        if (alive.expired()) return;
        // Cleared before the outcome is looked at, so Downloading() turns false on failures too.
        request_ = 0;
        if (!result.Ok()) {
          engine::LogWarning("LinkButton: picture " + name + ": " + result.error);
          return;
        }
        auto sprite = DecodePicture(result.body, name);
        if (!sprite) {
          engine::LogWarning("LinkButton: picture " + name + " is not a picture");
          return;
        }
        if (!image) image = GetComponent<engine::Image>();
        if (image) {
          image->SetSprite(std::move(sprite));
          image->SetPreserveAspect(false);
        }
        Owner()->SetActive(true);
      },
      kDownloadSeconds);
}

void LinkButton::OnClick() { vask::plugin::LinkOpener::Open(_data.GooglePlay.linkAddress, storeScheme_); }

}  // namespace Fernhollow::RecommendationGamesLink::View
