/*
 * Runs the store panel as a small state machine: the panel slides in before its buttons act, a
 * request puts it into OnProcessing behind a waiting popup, and a result, a cancellation or a
 * time-out leads back to Enabled. The waiting popup's pointer marks the request under way, and
 * results clear it before disposing of the popup so that its closing handler does not take them
 * for a cancellation. Initialize has to run before the first opening, since it parks the panel,
 * binds the buttons and registers the purchase listener. Balance, prices and advert wait are read
 * from the shared managers whenever they are redrawn.
 */
#include "economy/StoreUIComponent.h"

#include <algorithm>

#include "config/Define.h"
#include "config/Setting.h"
#include "economy/ADSManager.h"
#include "economy/RewardADCoolTime.h"
#include "economy/StoreButton.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension {

void IAPProductButton::DeclareFields(engine::FieldTable<IAPProductButton>& t) {
  t.Field("button", &IAPProductButton::button)
      .Field("labelText", &IAPProductButton::labelText)
      .Field("priceText", &IAPProductButton::priceText);
}

}  // namespace vask::UIExtension

namespace vask::ui {

namespace {

using CoreSystem::Setting;
using UIExtension::PopupMessage;
using UIExtension::PopupMessageUtility;

// Both settings may be missing from the configuration: they are read through SettingOr with 0,
// which means no wait and no daily limit.
constexpr std::string_view kCoolTimeKey = "REWARDED_AD_COOL_SEC_TIME";
constexpr std::string_view kDailyMaxKey = "REWARDED_AD_DAILY_MAX_COUNT";

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

// Returned by reference so that the setter can replace the stored check; while it is empty, Show
// skips this gate.
std::function<bool()>& GameScreenInteractable() {
  static std::function<bool()> check;
  return check;
}

// Gives null when there is no popup utility, so callers test the result before setting the popup
// up.
PopupMessage* NewPopup(PopupMessageUtility::MessageType type) {
  PopupMessageUtility* popups = PopupMessageUtility::Get();
  return popups ? popups->CreateMessage(type) : nullptr;
}

int SettingOr(std::string_view key, int fallback) {
  const Setting& setting = Setting::Instance();
  return setting.Contains(key) ? setting.ToInt(key) : fallback;
}

// Minutes are not folded into hours: 65 gives 1:05 and 3600 gives 60:00. The argument must not be
// negative, which RemainingSeconds ensures by clamping at 0.
std::string Clock(int64_t seconds) {
  return engine::Format("{0}:{1}{2}", seconds / 60, (seconds % 60) < 10 ? "0" : "", seconds % 60);
}

}  // namespace

void StoreUIComponent::SetGameScreenInteractable(std::function<bool()> interactable) {
  GameScreenInteractable() = std::move(interactable);
}

// Finds the highest cost among the types up to DELUXE and the default cost, then compares the
// balance with it. With a dearest cost of 3, a balance of 2 lifts the waits and a balance of 3
// keeps them. The loop runs over numeric values, so a cost type placed after DELUXE would not be
// counted.
bool StoreUIComponent::AdvertWaitsApply() {
  int dearest = 0;
  for (int type = 0; type <= static_cast<int>(global::TICKET_COST::DELUXE); ++type)
    dearest = std::max(dearest, global::Define::GetCostByType(static_cast<global::TICKET_COST>(type)));
  dearest = std::max(dearest, Setting::Instance().ToInt(Setting::TICKET_DEFAULT_COST_AMOUNT));
  // The floor of 1 keeps an empty balance below the threshold even if all the costs are 0.
  return util::DataManager::GetTicketAmount() >= std::max(dearest, 1);
}

engine::RectTransform& StoreUIComponent::Panel() { return panel ? panel->Transform() : Transform(); }

// A panel 1000 high on a canvas 2000 high parks at y = -2000.
engine::Vector2 StoreUIComponent::ParkedPosition() {
  // Above the top edge: the panel's height plus half the screen's (y grows downwards).
  return {0, -(Panel().LocalRect().height + engine::Scene::CanvasSize().y / 2)};
}

void StoreUIComponent::SetInput(bool on) {
  if (!graphicRaycaster) return;
  graphicRaycaster->SetBlocksRaycasts(on);
  graphicRaycaster->SetInteractable(on);
}

// Can run again on the same panel: it stops the slide and time-out left from before, returns to
// Disabled and parks the panel, but binds the offer buttons only once.
void StoreUIComponent::Initialize(OverlayPanelHost* host) {
  OverlayPanelUIComponent::Initialize(host);
  if (!graphicRaycaster) graphicRaycaster = GetComponent<engine::CanvasGroup>();
  if (!graphicRaycaster) graphicRaycaster = Owner()->AddComponent<engine::CanvasGroup>();
  slide_.Kill();
  timeout_.Stop();
  // Forgetting the popup makes the closing handler of an unfinished request find that it is no
  // longer current, so it does nothing.
  onProcessingMessage = nullptr;
  uiState_ = UIState::Disabled;
  Panel().SetAnchoredPosition(ParkedPosition());
  // The labels' texts are the ones the template names; the base showed them, the amounts go in here.
  if (rewardedAdLabel)
    rewardedAdLabel->SetText(engine::Format(InterfaceLabelText(rewardedAdLabel),
                                            Setting::Instance().ToInt(Setting::REWARDED_AD_REWARD_TICKET_AMOUNT)));

  // The base wired the close button to its own closing; the store closes with its slide.
  if (closeButton)
    if (auto* button = closeButton->GetComponent<UIExtension::Button>()) {
      button->RemoveAllOnClick();
      button->AddOnClick([this] { Close(); });
    }
  // AddOnClick adds a handler to those already there, so binding again would run each action twice
  // per click.
  if (!buttonsBound_) {
    buttonsBound_ = true;
    auto bind = [](UIExtension::Button* button, std::function<void()> action) {
      if (button) button->AddOnClick(std::move(action));
    };
    bind(admobRewardedAdButton, [this] { WatchRewardedVideo(); });
    bind(tapjoyOfferwallButton, [this] { OpenOfferwall(); });
    // The order must follow IAPManager's product type numbers, because the index is what the click
    // handler passes to BuyIAPProduct. RefreshOffers builds the same list and has to stay in step.
    UIExtension::IAPProductButton* products[] = {iapTicket_typeA_Button, iapTicket_typeB_Button,
                                                 iapTicket_typeC_Button, iapRemoveAdButton};
    for (int type = 0; type < IAPManager::ProductTypeCount; ++type)
      if (products[type]) bind(products[type]->button, [this, type] { BuyIAPProduct(type); });
    bind(iapRestoreButton, [this] { RestoreIAP(); });
    bind(noticeButton, [this] { NoticePopOpen(); });
  }

  IAPManager& iap = IAPManager::Get();
  iap.SetListener(this);
  // Captures nothing and looks the counter up when a grant happens, so it does not depend on this
  // panel still existing.
  iap.SetOnGranted([] {
    if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(true);
  });
  // Comes after the listener and the grant callback are set, so that anything reported during Init
  // finds them in place.
  iap.Init();
  RefreshOffers();
}

// Both managers can hold this object as their listener; withdrawing it here keeps a late report
// from reaching a destroyed panel.
void StoreUIComponent::OnDestroy() {
  if (ADSManager* ads = ADSManager::GetInstance()) ads->ForgetRewardAdEventListener(this);
  IAPManager::Get().ForgetListener(this);
}

void StoreUIComponent::Show() {
  if (GameScreenInteractable() && !GameScreenInteractable()()) return;
  // Both tests are needed: uiState_ is already Disabled while the panel slides out and still
  // Disabled while it slides in, yet the panel is open in both cases.
  if (uiState_ != UIState::Disabled || IsOpen()) return;
  media::SoundManager::Click();
  if (util::DataManager::TicketManagingAgreementState()) {
    OpenWindow();
    return;
  }
  PopupMessage* notice = NewPopup(PopupMessageUtility::MessageType::TwoButton);
  if (!notice) return;
  // Accepting stores the agreement, so later calls open the store directly. Declining stores
  // nothing, and the notice appears again at the next Show.
  notice->SetupElement(
      Lang(StoreNoticeTextId), Lang(ConfirmTextId),
      [this, notice] {
        util::DataManager::SetTicketManagingAgreementState(true);
        notice->Dispose();
        OpenWindow();
      },
      Lang(DeclineTextId), [notice] { notice->Dispose(); }, nullptr);
}

// DailyLimitReached does not look at the date, so a count left from an earlier day has to be reset
// here before it is judged against today's limit.
void StoreUIComponent::OnOpening() {
  RewardADCoolTime& record = RewardADCoolTime::Instance();
  record.DoInitCoolTime();
  record.DoInitWatchingCount(0);
}

// Input stays blocked and uiState_ stays Disabled until the slide has finished, so neither the
// offers nor Close can act on a half-opened panel.
void StoreUIComponent::OpenWindow() {
  OverlayPanelUIComponent::Open();
  SetInput(false);
  RefreshOffers();
  slide_.Kill();
  Panel().SetAnchoredPosition(ParkedPosition());
  slide_ = engine::Tweens::AnchorPos(Panel(), {0, 0}, kSlideSeconds).SetEase(engine::Ease::OutCubic).OnComplete([this] {
    SetInput(true);
    uiState_ = UIState::Enabled;
  });
}

void StoreUIComponent::Close() {
  // If a popup was closed, this call is used up and the panel stays open; closing the store itself
  // takes another call.
  if (PopupMessageUtility* popups = PopupMessageUtility::Get(); popups && popups->Close()) {
    if (IsOpen()) BackToEnabled();
    return;
  }
  // Refuses to close during either slide or while a request is waiting.
  if (uiState_ != UIState::Enabled) return;
  SetInput(false);
  // The state changes at the start of the slide, not at its end, so that a result arriving
  // meanwhile cannot enable the store again. The base class closes the panel only when the slide
  // is complete.
  uiState_ = UIState::Disabled;
  slide_.Kill();
  slide_ = engine::Tweens::AnchorPos(Panel(), ParkedPosition(), kSlideSeconds)
               .SetEase(engine::Ease::OutCubic)
               .OnComplete([this] { OverlayPanelUIComponent::Close(); });
  media::SoundManager::Click();
}

void StoreUIComponent::OnClosed() {
  if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(false);
}

void StoreUIComponent::BackToEnabled() {
  // A result that arrives once the panel is closing or closed leaves it so.
  if (IsOpen() && uiState_ != UIState::Disabled) uiState_ = UIState::Enabled;
}

// Puts the store into OnProcessing and shows the cancellable popup. The caller starts its request
// after this returns, so that an immediate answer finds the waiting state already set up.
void StoreUIComponent::OpenWaiting(int textId, std::function<void()> onGiveUp, std::function<void()> onTimeout) {
  uiState_ = UIState::OnProcessing;
  PopupMessage* waiting = NewPopup(PopupMessageUtility::MessageType::OneButton);
  // This pointer identifies the request: the closing handler compares the popup it captured with
  // it and ignores a popup that is no longer current.
  onProcessingMessage = waiting;
  if (!waiting) return;
  waiting->SetupElement(
      Lang(textId), Lang(DeclineTextId), [waiting] { waiting->Dispose(); },
      [this, waiting, onGiveUp] {
        // Closed by its cancel button, the back key or the time-out (not by a result, which forgets it first).
        if (onProcessingMessage != waiting) return;
        // Clearing the pointer first makes a repeated call of this handler do nothing, and
        // stopping the timer keeps a cancelled request from reporting a time-out later.
        onProcessingMessage = nullptr;
        timeout_.Stop();
        if (onGiveUp) onGiveUp();
        BackToEnabled();
      });
  timeout_.Stop();
  timeout_ = Invoke(processingTimeout, [this, waiting, onTimeout] {
    if (onProcessingMessage != waiting) return;
    // An advert on screen is not a hung request: wait for its end.
    if (ADSManager* ads = ADSManager::GetInstance(); ads && ads->IsShowing()) {
      timeout_ = Invoke(1.0f, [this, waiting, onTimeout] {
        if (onProcessingMessage == waiting) waiting->Dispose();
        if (onTimeout) onTimeout();
      });
      return;
    }
    engine::LogWarning("StoreUIComponent: a request got no answer in time");
    // Disposing goes through the closing handler above, which is how onGiveUp gets to cancel the
    // request on a time-out as well; onTimeout only has to show the failure text.
    waiting->Dispose();
    if (onTimeout) onTimeout();
  });
}

// Ends the wait because a result came in. The pointer is emptied before Dispose, so the closing
// handler sees a mismatch and does not run onGiveUp. The state is left at OnProcessing, so callers
// must go on to ShowResult or BackToEnabled.
void StoreUIComponent::CloseWaiting() {
  timeout_.Stop();
  PopupMessage* waiting = std::exchange(onProcessingMessage, nullptr);
  if (waiting) waiting->Dispose();
}

// Leaves the state alone until the popup closes: after CloseWaiting it is still OnProcessing,
// which keeps a new request from starting behind the message.
void StoreUIComponent::ShowResult(const std::string& text) {
  PopupMessage* result = NewPopup(PopupMessageUtility::MessageType::OneButton);
  if (!result) {
    // Without a popup there is no closing handler to restore the state, so it is done at once.
    BackToEnabled();
    return;
  }
  result->SetupElement(
      text, Lang(ConfirmTextId), [result] { result->Dispose(); }, [this] { BackToEnabled(); });
}

void StoreUIComponent::WatchRewardedVideo() {
  if (uiState_ != UIState::Enabled) return;
  RewardADCoolTime& record = RewardADCoolTime::Instance();
  // When the balance is too low for the dearest reply, both the daily limit and the wait are
  // skipped. Otherwise the limit is tested first, and a wait of 125 seconds is shown as 2:05.
  if (AdvertWaitsApply()) {
    if (record.DailyLimitReached(SettingOr(kDailyMaxKey, 0))) return ShowResult(Lang(DailyLimitTextId));
    if (record.IsCooling()) return ShowResult(engine::Format(Lang(NextAdTextId), Clock(record.RemainingSeconds())));
  }
  ADSManager* ads = ADSManager::GetInstance();
  OpenWaiting(
      WaitingVideoTextId,
      [] {
        if (ADSManager* manager = ADSManager::GetInstance()) manager->CancelShowVideo();
      },
      [this] { ShowResult(Lang(UnavailableTextId)); });
  if (!ads) {
    engine::LogError("StoreUIComponent: there is no advert manager");
    CloseWaiting();
    ShowResult(Lang(UnavailableTextId));
    return;
  }
  // Called after OpenWaiting, because OnRewardedAdLoadFailed drops a failure that finds no waiting
  // popup.
  ads->ShowVideo(this);
}

void StoreUIComponent::OnRewardedAdLoadFailed(const std::string& error) {
  engine::LogWarning("StoreUIComponent: the rewarded video did not load: " + error);
  // The state alone does not tell: it remains OnProcessing while a result popup is shown. The
  // pointer test drops a second failure that arrives in that time.
  if (!Processing() || !onProcessingMessage) return;
  CloseWaiting();
  ShowResult(Lang(UnavailableTextId));
}

void StoreUIComponent::OnRewardedAdShowFailed(const std::string& error) { OnRewardedAdLoadFailed(error); }

// OnRewardedAdRewarded leaves the waiting popup in place, so this is where it goes away after a
// watched advert. CloseWaiting does nothing if the popup is already gone.
void StoreUIComponent::OnRewardedAdClosed() {
  CloseWaiting();
  BackToEnabled();
}

int StoreUIComponent::RewardGrant() const {
#ifdef NDEBUG
  const bool designerGrant = false;  // a release build grants only what the configuration says
#else
  const bool designerGrant = debug;
#endif
  return designerGrant ? awardamount : Setting::Instance().ToInt(Setting::REWARDED_AD_REWARD_TICKET_AMOUNT);
}

// Does not test the state, so a reward is still credited after the wait was cancelled or the panel
// closed. The reported amount is ignored; RewardGrant decides the size.
void StoreUIComponent::OnRewardedAdRewarded(bool /*success*/, double /*amount*/) {
  const int grant = RewardGrant();
  engine::LogInfo(engine::Format("rewardedAdRewardTicketAmount > {0}", grant));
  try {
    // The tickets come first: if storing them throws, neither the day's count nor the cool time is
    // touched.
    util::DataManager::AdjustTicketAmount(grant);
    RewardADCoolTime::Instance().RecordWatched(SettingOr(kCoolTimeKey, 0));
    if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(false);
    RefreshBalance();
  } catch (const std::exception& e) {
    engine::LogError(std::string("StoreUIComponent: the reward could not be stored: ") + e.what());
  }
  ShowResult(engine::Format(Lang(GrantedTextId), grant));
}

void StoreUIComponent::OpenOfferwall() {
  if (uiState_ != UIState::Enabled) return;
  OpenWaiting(
      WaitingVideoTextId,
      [this] {
        if (plugin::TapjoyAdapter* tapjoy = plugin::PluginManager::Get()->Tapjoy()) tapjoy->CancelShowOfferwall();
        engine::LogInfo(engine::Format("DoOnLoadingOfferWallCloseCallBack uiState {0}", static_cast<int>(uiState_)));
      },
      [this] { ShowResult(Lang(UnavailableTextId)); });
  if (plugin::TapjoyAdapter* tapjoy = plugin::PluginManager::Get()->Tapjoy()) tapjoy->ShowOfferwall(this);
}

// There is no give-up action, so cancelling only dismisses the popup and does not stop the
// purchase. One that succeeds later still reaches OnPurchaseValidationSucceed.
void StoreUIComponent::BuyIAPProduct(int productType) {
  if (uiState_ != UIState::Enabled) return;
  OpenWaiting(WaitingPurchaseTextId, nullptr,
              [this] { ShowResult(engine::Format(Lang(PurchaseFailedTextId), "TIMEOUT")); });
  IAPManager::Get().BuyIAPProduct(productType);
}

void StoreUIComponent::RestoreIAP() {
  if (uiState_ != UIState::Enabled) return;
  OpenWaiting(WaitingPurchaseTextId, nullptr,
              [this] { ShowResult(engine::Format(Lang(ServiceFailedTextId), "TIMEOUT")); });
  IAPManager::Get().RestoreIAP();
}

// Starts no request, so it neither tests nor changes the state.
void StoreUIComponent::NoticePopOpen() {
  PopupMessage* notice = NewPopup(PopupMessageUtility::MessageType::Notice);
  if (!notice) return;
  notice->SetupElement(Lang(NoticeTextId), "", [notice] { notice->Dispose(); }, nullptr);
}

void StoreUIComponent::OnIAPInitializeFailed(const std::string& resultCode) {
  // The service is started from Initialize, when nobody is waiting; such a failure is dropped
  // without a message.
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(engine::Format(Lang(ServiceFailedTextId), resultCode));
}

void StoreUIComponent::OnIAPPurchaseFailed(const std::string& resultCode) {
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(engine::Format(Lang(PurchaseFailedTextId), resultCode));
}

void StoreUIComponent::OnPurchaseValidationSucceed() {
  // Refreshed before the state test, because a purchase may complete after its popup was cancelled
  // or timed out. Only the message depends on a request still waiting.
  RefreshBalance();
  RefreshOffers();
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(Lang(PurchaseDoneTextId));
}

void StoreUIComponent::OnPurchaseValidationFailed(const std::string& resultCode) {
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(engine::Format(Lang(ServiceFailedTextId), resultCode));
}

void StoreUIComponent::OnIAPRestored(bool result, int productsAmount) {
  RefreshOffers();
  if (!Processing()) return;
  CloseWaiting();
  // Nothing to restore ends the request without a message.
  if (productsAmount <= 0) {
    BackToEnabled();
    return;
  }
  ShowResult(engine::Format(Lang(RestoredTextId), result ? "True" : "False"));
}

// A deferred purchase ends the wait but changes no balance here; if it is approved later, the
// success report refreshes the panel.
void StoreUIComponent::OnIAPPurchaseDeferred() {
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(Lang(PendingTextId));
}

void StoreUIComponent::OnTapjoyConnectFailed() {
  if (!Processing()) return;
  CloseWaiting();
  ShowResult(Lang(UnavailableTextId));
}

void StoreUIComponent::OnTapjoyOfferwallRequestFailed(const std::string& /*error*/) { OnTapjoyConnectFailed(); }

// Dismissal is the normal end of the offerwall, so no result popup follows.
void StoreUIComponent::OnTapjoyOfferwallDismiss() {
  if (!Processing()) return;
  CloseWaiting();
  BackToEnabled();
}

void StoreUIComponent::RefreshBalance() {
  if (balanceText) balanceText->SetText(std::to_string(util::DataManager::GetTicketAmount()));
}

void StoreUIComponent::RefreshOffers() {
  RefreshBalance();
  const IAPManager& iap = IAPManager::Get();
  UIExtension::IAPProductButton* products[] = {iapTicket_typeA_Button, iapTicket_typeB_Button, iapTicket_typeC_Button,
                                               iapRemoveAdButton};
  for (int type = 0; type < IAPManager::ProductTypeCount; ++type) {
    UIExtension::IAPProductButton* offer = products[type];
    if (!offer) continue;
    if (offer->labelText) {
      // Starts from the template's text each time, since the text on screen already has its amount
      // filled in and could not be formatted again.
      const std::string label = InterfaceLabelText(offer->labelText);
      offer->labelText->SetText(type == IAPManager::RemoveAd ? label : engine::Format(label, iap.TicketAmount(type)));
    }
    const sdk::IapProduct* product = iap.Product(type);
    // Only the removal of adverts can be owned and so disabled; ticket bundles stay on sale.
    const bool owned = type == IAPManager::RemoveAd && IAPManager::RemoveAdPurchased();
    // The dash marks a price not yet known. Update compares type A's text with the same dash to
    // decide whether to refresh, so the two must stay identical.
    if (offer->priceText) offer->priceText->SetText(owned ? "✓" : product ? product->price : "—");
    if (offer->button) offer->button->SetInteractable(!owned);
  }
  // A real wait is 0 or more, so -1 never matches and forces the status line to be written again.
  shownWait_ = -1;
  RefreshVideoButton();
}

// Applies the same tests as WatchRewardedVideo, so the line does not announce a wait that a click
// would ignore.
void StoreUIComponent::RefreshVideoButton() {
  if (!rewardedAdStatus) return;
  const RewardADCoolTime& record = RewardADCoolTime::Instance();
  const bool waits = AdvertWaitsApply();
  const bool limit = waits && record.DailyLimitReached(SettingOr(kDailyMaxKey, 0));
  const int64_t wait = waits ? record.RemainingSeconds() : 0;
  // This runs every frame, so the text is set only when the whole second or the limit has changed.
  if (wait == shownWait_ && limit == shownLimit_) return;
  shownWait_ = wait;
  shownLimit_ = limit;
  rewardedAdStatus->SetText(limit ? Lang(DailyLimitTextId)
                            : wait > 0 ? engine::Format(Lang(NextAdTextId), Clock(wait))
                                       : std::string());
}

void StoreUIComponent::Update() {
  // Prices arrive when the purchase service is ready; the wait counts down while the panel is open.
  if (iapTicket_typeA_Button && iapTicket_typeA_Button->priceText && IAPManager::Get().Initialized() &&
      iapTicket_typeA_Button->priceText->GetText() == "—")
    RefreshOffers();
  // Runs each frame so that the countdown moves and the line empties by itself when the wait ends.
  RefreshVideoButton();
}

void StoreUIComponent::DeclareFields(engine::FieldTable<StoreUIComponent>& t) {
  t.Inherit<OverlayPanelUIComponent>()
      .Field("graphicRaycaster", &StoreUIComponent::graphicRaycaster)
      .Field("panel", &StoreUIComponent::panel)
      .Field("admobRewardedAdButton", &StoreUIComponent::admobRewardedAdButton)
      .Field("rewardedAdLabel", &StoreUIComponent::rewardedAdLabel)
      .Field("rewardedAdStatus", &StoreUIComponent::rewardedAdStatus)
      .Field("tapjoyOfferwallButton", &StoreUIComponent::tapjoyOfferwallButton)
      .Field("offerwallLabel", &StoreUIComponent::offerwallLabel)
      .Field("iapTicket_typeA_Button", &StoreUIComponent::iapTicket_typeA_Button)
      .Field("iapTicket_typeB_Button", &StoreUIComponent::iapTicket_typeB_Button)
      .Field("iapTicket_typeC_Button", &StoreUIComponent::iapTicket_typeC_Button)
      .Field("iapRemoveAdButton", &StoreUIComponent::iapRemoveAdButton)
      .Field("iapRestoreButton", &StoreUIComponent::iapRestoreButton)
      .Field("restoreLabel", &StoreUIComponent::restoreLabel)
      .Field("noticeButton", &StoreUIComponent::noticeButton)
      .Field("balanceText", &StoreUIComponent::balanceText)
      .Field("debug", &StoreUIComponent::debug)
      .Field("awardamount", &StoreUIComponent::awardamount)
      .Field("processingTimeout", &StoreUIComponent::processingTimeout);
}

}  // namespace vask::ui
