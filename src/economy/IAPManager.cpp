/*
 * Drives a purchase from a button's product type to a recorded grant. Requests go out through the
 * store SDK; each answer comes back through StoreListener, which posts it to the main thread for
 * the matching On... handler. Requests made before the store is ready are held in waitingProduct_
 * and waitingRestore_ and replayed once by OnInitialized, or dropped when initialisation fails. A
 * reported purchase is matched to a type, verified, recorded, granted and only then confirmed to
 * the store.
 */
#include "economy/IAPManager.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "config/Setting.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/store/Preferences.h"
#include "state/DataManager.h"

namespace {

using CoreSystem::Setting;

// Indexed by ProductType, so the order must follow the enum.
constexpr std::string_view kProductIdKeys[IAPManager::ProductTypeCount] = {
    Setting::GOOGLEPLAY_TICKET_1_BUNDLE_PRODUCT_ID, Setting::GOOGLEPLAY_TICKET_2_BUNDLE_PRODUCT_ID,
    Setting::GOOGLEPLAY_TICKET_3_BUNDLE_PRODUCT_ID, Setting::GOOGLEPLAY_REMOVE_AD_PRODUCT_ID};
// Sized by RemoveAd (3), so it has no entry for that type; TicketAmount checks the range before
// indexing.
constexpr std::string_view kAmountKeys[IAPManager::RemoveAd] = {
    Setting::TICKET_1_BUNDLE_AMOUNT, Setting::TICKET_2_BUNDLE_AMOUNT, Setting::TICKET_3_BUNDLE_AMOUNT};

std::unique_ptr<IAPManager>& Instance() {
  static std::unique_ptr<IAPManager> instance;
  return instance;
}

// Splits the saved text at commas and skips empty pieces: "a,,b" gives "a" and "b", and an empty
// text gives an empty list.
std::vector<std::string> GrantedList() {
  std::vector<std::string> list;
  const std::string text = engine::Preferences::GetString(IAPManager::GrantedPurchasesKey);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) list.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return list;
}

}  // namespace

// Hands every store answer to the main thread, where the manager (if it still exists) handles it.
class IAPManager::StoreListener : public sdk::IapListener {
 public:
  explicit StoreListener(IAPManager* manager) : manager_(manager) {}
  // Also silences answers already queued, because the flag is read when the posted call runs, not
  // when it is posted.
  void Detach() { alive_->store(false); }

  void OnInitialized(const std::vector<sdk::IapProduct>& products) override {
    Post([products](IAPManager& m) { m.OnInitialized(products); });
  }
  void OnInitializeFailed(const std::string& code) override {
    Post([code](IAPManager& m) { m.OnInitializeFailed(code); });
  }
  void OnPurchaseSucceeded(const sdk::IapPurchase& purchase) override {
    Post([purchase](IAPManager& m) { m.OnPurchased(purchase); });
  }
  void OnPurchaseFailed(const std::string& /*productId*/, const std::string& code) override {
    Post([code](IAPManager& m) { m.OnPurchaseFailed(code); });
  }
  void OnPurchaseDeferred(const std::string& /*productId*/) override {
    Post([](IAPManager& m) { m.OnDeferred(); });
  }
  void OnRestoreFinished(bool success, int count) override {
    Post([success, count](IAPManager& m) { m.OnRestored(success, count); });
  }

 private:
  // The closure shares ownership of the flag, so it can be read even after this listener is gone;
  // the raw manager pointer is used only while the flag is true.
  void Post(std::function<void(IAPManager&)> fn) {
    engine::PostToMainThread([manager = manager_, alive = alive_, fn = std::move(fn)] {
      if (alive->load()) fn(*manager);
    });
  }
  IAPManager* manager_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

IAPManager& IAPManager::Get() {
  if (!Instance()) Instance() = std::make_unique<IAPManager>();
  return *Instance();
}

// Detaches before destroying, since queued answers still hold a raw pointer to the manager.
void IAPManager::ResetForTests() {
  if (Instance() && Instance()->storeListener_) Instance()->storeListener_->Detach();
  Instance().reset();
}

void IAPManager::Init() {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  products_.clear();
  std::vector<sdk::IapProduct> products;
  for (int type = 0; type < ProductTypeCount; ++type) {
    sdk::IapProduct product;
    product.id = ProductId(type);
    product.consumable = type != RemoveAd;
    // A type with no configured id is not registered with the store.
    if (!product.id.empty()) products.push_back(product);
  }
  // After a failed attempt, a late answer to the old listener must not reach the new attempt.
  if (storeListener_) storeListener_->Detach();
  storeListener_ = std::make_shared<StoreListener>(this);
  sdk::InAppPurchaseSdk::Initialize(products, storeListener_);
}

void IAPManager::ForgetListener(const IIAPCallbackListener* listener) {
  if (listener_ == listener) listener_ = nullptr;
}

std::string IAPManager::ProductId(int productType) const {
  if (productType < 0 || productType >= ProductTypeCount) return {};
  return Setting::Instance().ToString(kProductIdKeys[productType]);
}

int IAPManager::TicketAmount(int productType) const {
  if (productType < 0 || productType >= RemoveAd) return 0;
  return Setting::Instance().ToInt(kAmountKeys[productType]);
}

// The pointer refers into products_, so it must not be kept across Init or OnInitialized, which
// replace the contents. Before the store has answered the list is empty and the result is null.
const sdk::IapProduct* IAPManager::Product(int productType) const {
  const std::string id = ProductId(productType);
  for (const sdk::IapProduct& product : products_)
    if (product.id == id) return &product;
  return nullptr;
}

// Gives -1 for an id no type has. An empty id is excluded because it would otherwise match a type
// that has no configured id.
int IAPManager::TypeOf(const std::string& productId) const {
  for (int type = 0; type < ProductTypeCount; ++type)
    if (!productId.empty() && ProductId(type) == productId) return type;
  return -1;
}

bool IAPManager::IsGranted(const std::string& transactionId) {
  const std::vector<std::string> list = GrantedList();
  return std::find(list.begin(), list.end(), transactionId) != list.end();
}

bool IAPManager::RemoveAdPurchased() { return engine::Preferences::GetBool(RemoveAdPurchasedKey, false); }

void IAPManager::BuyIAPProduct(int productType) {
  const std::string id = ProductId(productType);
  if (!initialized_) {
    // There is one slot: a second request before the store is ready replaces the first.
    waitingProduct_ = productType;
    if (!initializing_) Init();
    return;
  }
  if (!Product(productType)) {
    if (listener_) listener_->OnIAPPurchaseFailed("ProductUnavailable");
    return;
  }
  sdk::InAppPurchaseSdk::Purchase(id);
}

void IAPManager::RestoreIAP() {
  if (!initialized_) {
    waitingRestore_ = true;
    if (!initializing_) Init();
    return;
  }
  // Until OnRestored clears this, purchases handed over are granted without a success report for
  // each.
  restoring_ = true;
  sdk::InAppPurchaseSdk::RestorePurchases();
}

void IAPManager::OnInitialized(const std::vector<sdk::IapProduct>& products) {
  initializing_ = false;
  initialized_ = true;
  products_ = products;
  engine::LogInfo("IAPManager: " + std::to_string(products.size()) + " products ready");
  // A request made before the store was ready goes ahead now.
  const int product = std::exchange(waitingProduct_, -1);
  // initialized_ is already true and the slot emptied, so this goes on to the purchase instead of
  // waiting again.
  if (product >= 0) BuyIAPProduct(product);
  if (std::exchange(waitingRestore_, false)) RestoreIAP();
}

void IAPManager::OnInitializeFailed(const std::string& code) {
  initializing_ = false;
  engine::LogWarning("IAPManager: the purchase service did not start: " + code);
  // Read before the slots are cleared. A failure nobody waited for is only logged, and a request
  // the listener makes in its callback is not wiped.
  const bool waited = waitingProduct_ >= 0 || waitingRestore_;
  waitingProduct_ = -1;
  waitingRestore_ = false;
  if (waited && listener_) listener_->OnIAPInitializeFailed(code);
}

// A refused purchase returns early, neither granted nor confirmed.
void IAPManager::OnPurchased(const sdk::IapPurchase& purchase) {
  const int type = TypeOf(purchase.productId);
  if (type < 0 || !sdk::InAppPurchaseSdk::VerifyReceipt(purchase)) {
    engine::LogError("IAPManager: receipt refused for " + purchase.productId + " " + purchase.transactionId);
    if (listener_) listener_->OnPurchaseValidationFailed("InvalidReceipt");
    return;
  }
  if (!IsGranted(purchase.transactionId)) {
    // The record and the grant go to the preferences file in one write.
    std::vector<std::string> list = GrantedList();
    list.push_back(purchase.transactionId);
    std::string text;
    for (const std::string& id : list) text += (text.empty() ? "" : ",") + id;
    engine::Preferences::SetString(GrantedPurchasesKey, text);
    if (type == RemoveAd) {
      // The transaction record was set just before, so the Save below covers both values.
      engine::Preferences::SetBool(RemoveAdPurchasedKey, true);
      engine::Preferences::Save();
    } else {
      vask::util::DataManager::AdjustTicketAmount(TicketAmount(type));
    }
    engine::LogInfo("IAPManager: granted " + purchase.productId + " " + purchase.transactionId);
    if (onGranted_) onGranted_();
  } else {
    engine::LogInfo("IAPManager: " + purchase.transactionId + " was granted before");
  }
  // Reached for an already granted transaction too, so one handed over again is confirmed without
  // a second grant.
  sdk::InAppPurchaseSdk::ConfirmPendingPurchase(purchase.transactionId);
  if (!restoring_ && listener_) listener_->OnPurchaseValidationSucceed();
}

void IAPManager::OnPurchaseFailed(const std::string& code) {
  if (listener_) listener_->OnIAPPurchaseFailed(code);
}

void IAPManager::OnDeferred() {
  if (listener_) listener_->OnIAPPurchaseDeferred();
}

void IAPManager::OnRestored(bool success, int count) {
  restoring_ = false;
  if (listener_) listener_->OnIAPRestored(success, count);
}
