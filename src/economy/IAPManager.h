#pragma once
// The game's side of the in-app purchase service: it registers the configured products with the store,
// validates what the store reports paid, grants each purchase exactly once and then acknowledges it. The
// grant and its record land in one write of the preferences store ("UserTicketAmount" with
// "GrantedPurchaseTransactions"), so neither a restart nor a restore nor a store that hands a purchase over
// again grants it twice; a purchase paid but not yet granted when the game stopped is granted at the next
// start, when the store hands it over again. Store answers arrive on store threads and are handled on the
// main thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/InAppPurchaseSdk.h"

// What the store panel implements to hear the purchase service's reports (main thread).
class IIAPCallbackListener {
 public:
  virtual ~IIAPCallbackListener() = default;
  virtual void OnIAPInitializeFailed(const std::string& resultCode) = 0;
  virtual void OnIAPPurchaseFailed(const std::string& resultCode) = 0;
  virtual void OnPurchaseValidationSucceed() = 0;
  virtual void OnPurchaseValidationFailed(const std::string& resultCode) = 0;
  virtual void OnIAPRestored(bool result, int productsAmount) = 0;
  // The payment waits for an approval; its grant comes whenever the store settles it.
  virtual void OnIAPPurchaseDeferred() {}
};

class IAPManager {
 public:
  // The product types the store's buttons pass: the three bundles and the removal of adverts.
  enum ProductType { TicketBundle1 = 0, TicketBundle2 = 1, TicketBundle3 = 2, RemoveAd = 3, ProductTypeCount = 4 };

  static constexpr std::string_view GrantedPurchasesKey = "GrantedPurchaseTransactions";
  static constexpr std::string_view RemoveAdPurchasedKey = "RemoveAdPurchased";

  static IAPManager& Get();
  static void ResetForTests();

  // Registers the configured products (once; again after a failure).
  void Init();
  bool Initialized() const { return initialized_; }
  bool Initializing() const { return initializing_; }

  void SetListener(IIAPCallbackListener* listener) { listener_ = listener; }
  void ForgetListener(const IIAPCallbackListener* listener);
  // Called on every grant, so the ticket counter shows it wherever it came from.
  void SetOnGranted(std::function<void()> onGranted) { onGranted_ = std::move(onGranted); }

  // Reports go to the listener. Not initialised: the initialisation is tried again and, failing, reported.
  void BuyIAPProduct(int productType);
  void RestoreIAP();

  // The store's product of a type (its price and title once initialised); null for an unknown type.
  const sdk::IapProduct* Product(int productType) const;
  std::string ProductId(int productType) const;
  // Tickets a product grants (0 for the removal of adverts).
  int TicketAmount(int productType) const;
  static bool IsGranted(const std::string& transactionId);
  static bool RemoveAdPurchased();

 private:
  class StoreListener;
  void OnInitialized(const std::vector<sdk::IapProduct>& products);
  void OnInitializeFailed(const std::string& code);
  void OnPurchased(const sdk::IapPurchase& purchase);
  void OnPurchaseFailed(const std::string& code);
  void OnDeferred();
  void OnRestored(bool success, int count);
  int TypeOf(const std::string& productId) const;

  IIAPCallbackListener* listener_ = nullptr;
  std::function<void()> onGranted_;
  std::shared_ptr<StoreListener> storeListener_;
  std::vector<sdk::IapProduct> products_;
  bool initialized_ = false;
  bool initializing_ = false;
  int waitingProduct_ = -1;  // a purchase asked for before the store was ready
  bool waitingRestore_ = false;
  bool restoring_ = false;
};
