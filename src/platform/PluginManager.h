#pragma once
// The holder of the platform-service adapters: the advert network, the offerwall and the game service. They
// are made and initialised once at start-up; what each adapter really does arrives with its service.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "platform/GameServiceSDKAdapter.h"

namespace vask::plugin {

// The advert-network adapter; the store does not use it, so it stays marked not initialised.
class AdmobAdapter {
 public:
  void Initialize() { initialized_ = false; }
  bool IsInitialized() const { return initialized_; }

 private:
  bool initialized_ = false;
};

class ITapjoyListener {
 public:
  virtual ~ITapjoyListener() = default;
  virtual void OnTapjoyConnectFailed() {}
  virtual void OnTapjoyOfferwallRequestFailed(const std::string& /*error*/) {}
  virtual void OnTapjoyOfferwallDismiss() {}
};

// The offerwall adapter: no offerwall service is connected, so showing does nothing.
class TapjoyAdapter {
 public:
  void Initialize() {}
  void ShowOfferwall(ITapjoyListener* sender) { listener_ = sender; }
  void CancelShowOfferwall() { showWhenReady_ = false; }
  bool ShowWhenReady() const { return showWhenReady_; }

 private:
  ITapjoyListener* listener_ = nullptr;
  bool showWhenReady_ = false;
};

class PluginManager : public engine::Component {
 public:
  // The cached instance, else the one in the scene, else a new scene object "PluginManager" with it.
  static PluginManager* Get();

  // Creates and initialises, in this order, the advert, offerwall and game-service adapters.
  void Init();
  // No purchase service is started.
  void InitIAP() {}

  AdmobAdapter* Admob() const { return admob_.get(); }
  TapjoyAdapter* Tapjoy() const { return tapjoy_.get(); }
  GameServiceSDKAdapter* GameService() const { return gameService_.get(); }

 protected:
  void OnDestroy() override;

 private:
  std::unique_ptr<AdmobAdapter> admob_;
  std::unique_ptr<TapjoyAdapter> tapjoy_;
  std::unique_ptr<GameServiceSDKAdapter> gameService_;
};

}  // namespace vask::plugin
