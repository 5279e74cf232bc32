#pragma once
// The store panel: it slides down over the game screen (the chat pauses while it is open) and offers a
// rewarded advert that grants tickets, an offerwall, three ticket bundles, the removal of adverts, restoring
// purchases and a notice. The first opening shows the store notice until the player accepts it.
//
// States: Disabled (closed or closing) -> Enabled (open, buttons act) -> OnProcessing (a request is under
// way: its waiting popup is shown) -> Enabled -> Disabled. Every waiting popup has a cancel button and a
// time-out that ends in a failure message, so no request can leave the player stuck. Rewarded-advert
// results always apply; the purchase and offerwall reports act only while a request of the store waits.
#include <functional>
#include <string>

#include "economy/IAPManager.h"
#include "config/ShownTexts.h"
#include "economy/IRewardAdCallback.h"
#include "engine/scene/Tween.h"
#include "platform/PluginManager.h"
#include "shell/kit/OverlayPanelUIComponent.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace vask::UIExtension {
class Button;
class PopupMessage;

// A product button of the store: its label and the store's price.
class IAPProductButton : public engine::Component {
 public:
  Button* button = nullptr;
  engine::Text* labelText = nullptr;
  engine::Text* priceText = nullptr;
  static void DeclareFields(engine::FieldTable<IAPProductButton>& table);
};

}  // namespace vask::UIExtension

namespace vask::ui {

class StoreUIComponent : public OverlayPanelUIComponent,
                         public IRewardAdCallback,
                         public IIAPCallbackListener,
                         public plugin::ITapjoyListener {
 public:
  enum class UIState { Disabled = 0, Enabled = 1, OnProcessing = 2 };

  static constexpr float kSlideSeconds = 0.3f;

  engine::CanvasGroup* graphicRaycaster = nullptr;
  engine::GameObject* panel = nullptr;  // what slides (the panel itself when not set)
  UIExtension::Button* admobRewardedAdButton = nullptr;
  engine::Text* rewardedAdLabel = nullptr;
  engine::Text* rewardedAdStatus = nullptr;  // the wait before the next advert, or the day's limit
  UIExtension::Button* tapjoyOfferwallButton = nullptr;
  engine::Text* offerwallLabel = nullptr;
  UIExtension::IAPProductButton* iapTicket_typeA_Button = nullptr;
  UIExtension::IAPProductButton* iapTicket_typeB_Button = nullptr;
  UIExtension::IAPProductButton* iapTicket_typeC_Button = nullptr;
  UIExtension::IAPProductButton* iapRemoveAdButton = nullptr;
  UIExtension::Button* iapRestoreButton = nullptr;
  engine::Text* restoreLabel = nullptr;
  UIExtension::Button* noticeButton = nullptr;
  engine::Text* balanceText = nullptr;
  // Designer test switch: a rewarded advert grants `awardamount` tickets (development builds only).
  bool debug = false;
  int awardamount = 0;
  // A request that gets no answer in this time ends in its failure message.
  float processingTimeout = 30.0f;

  // The game screen's own gate (its `interactable`), installed by the application.
  static void SetGameScreenInteractable(std::function<bool()> interactable);
  // Whether the advert waits apply now: lifted while the balance cannot pay the dearest reply, so a player
  // who is short of tickets can always earn one at once.
  static bool AdvertWaitsApply();

  void Initialize(OverlayPanelHost* host);
  void Show();
  void Close();
  UIState uiState() const { return uiState_; }
  UIExtension::PopupMessage* OnProcessingMessage() const { return onProcessingMessage; }

  void WatchRewardedVideo();
  void OpenOfferwall();
  void BuyIAPProduct(int productType);
  void RestoreIAP();
  void NoticePopOpen();
  void UpdateUI() {}

  // IRewardAdCallback
  void OnRewardedVideoAdPlayEnd() override {}
  void OnRewardedAdLoadFailed(const std::string& error) override;
  void OnRewardedAdShowFailed(const std::string& error) override;
  void OnRewardedAdClicked() override {}
  void OnRewardedAdClosed() override;
  void OnRewardedAdRewarded(bool success, double amount) override;

  // IIAPCallbackListener
  void OnIAPInitializeFailed(const std::string& resultCode) override;
  void OnIAPPurchaseFailed(const std::string& resultCode) override;
  void OnPurchaseValidationSucceed() override;
  void OnPurchaseValidationFailed(const std::string& resultCode) override;
  void OnIAPRestored(bool result, int productsAmount) override;
  void OnIAPPurchaseDeferred() override;

  // ITapjoyListener
  void OnTapjoyConnectFailed() override;
  void OnTapjoyOfferwallRequestFailed(const std::string& error) override;
  void OnTapjoyOfferwallDismiss() override;

  // The grant of one rewarded advert: the configured amount (the designer's in development builds).
  int RewardGrant() const;

  static void DeclareFields(engine::FieldTable<StoreUIComponent>& table);

  // Interface texts of the popups and the status line (the labels' are named by the template).
  static constexpr int ConfirmTextId = global::TextId(global::Shown::Confirm), DeclineTextId = global::TextId(global::Shown::Decline),
                       WaitingVideoTextId = global::TextId(global::Shown::WaitingVideo), WaitingPurchaseTextId = global::TextId(global::Shown::WaitingPurchase),
                       ServiceFailedTextId = global::TextId(global::Shown::PurchaseServiceFailed), PurchaseFailedTextId = global::TextId(global::Shown::PurchaseFailed),
                       PurchaseDoneTextId = global::TextId(global::Shown::PurchaseDone), RestoredTextId = global::TextId(global::Shown::Restored),
                       UnavailableTextId = global::TextId(global::Shown::Unavailable), GrantedTextId = global::TextId(global::Shown::TicketsGranted),
                       StoreNoticeTextId = global::TextId(global::Shown::StoreNotice), NoticeTextId = global::TextId(global::Shown::Notice),
                       PendingTextId = global::TextId(global::Shown::PurchasePending), NextAdTextId = global::TextId(global::Shown::NextAdIn),
                       DailyLimitTextId = global::TextId(global::Shown::DailyAdLimit);

 protected:
  void Update() override;
  void OnOpening() override;
  void OnClosed() override;
  void OnDestroy() override;

 private:
  void OpenWindow();
  void SetInput(bool on);
  engine::RectTransform& Panel();
  engine::Vector2 ParkedPosition();
  // The waiting popup: text `textId`, a cancel button; `onGiveUp` runs when the player cancels, presses
  // back or the time-out passes; at the time-out the failure popup follows.
  void OpenWaiting(int textId, std::function<void()> onGiveUp, std::function<void()> onTimeout);
  void CloseWaiting();
  // A one-button result popup; its button and its closing both leave the store Enabled.
  void ShowResult(const std::string& text);
  void BackToEnabled();
  bool Processing() const { return uiState_ == UIState::OnProcessing; }
  void RefreshOffers();
  void RefreshVideoButton();
  void RefreshBalance();

  UIState uiState_ = UIState::Disabled;
  UIExtension::PopupMessage* onProcessingMessage = nullptr;
  engine::Tween slide_;
  engine::RoutineHandle timeout_;
  bool buttonsBound_ = false;
  int64_t shownWait_ = -1;
  bool shownLimit_ = false;
};

}  // namespace vask::ui
