/*
 * Plays an app store in memory: requests are answered through SdkClock after a delay, and one
 * mutex guards the shared State. Initialize has to have answered before Purchase can succeed. A
 * successful payment goes through Settle, which records it in open and hands it to the listener;
 * it stays there until ConfirmPendingPurchase erases it, and the next successful Initialize
 * delivers whatever is left. The mutex is released before the listener is called, because a
 * listener may call straight back into methods that lock it.
 */
#include "sdk/InAppPurchaseSdk.h"

#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "sdk/SdkClock.h"

namespace sdk {

namespace {

struct Transaction {
  IapPurchase purchase;
  bool consumable = true;
};

struct State {
  std::mutex mutex;
  InAppPurchaseSdk::Behaviour behaviour;
  std::shared_ptr<IapListener> listener;
  std::map<std::string, IapProduct> products;  // what the game registered, as the store knows it
  bool initialized = false;
  int nextTransaction = 1;
  std::map<std::string, Transaction> open;  // paid, not acknowledged
  std::map<std::string, IapPurchase> owned;  // non-consumables bought, by product id
};

State& S() {
  static State state;
  return state;
}

// Depends on nothing but the two ids, which lets VerifyReceipt compute it again instead of storing
// it.
std::string Signature(const std::string& productId, const std::string& transactionId) {
  // A keyed checksum standing in for the store's signature over the receipt.
  uint64_t h = 1469598103934665603ull;
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would
  // change the result between platforms.
  for (char c : "threadlight-sandbox|" + productId + "|" + transactionId) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return std::to_string(h);
}

// Delivers to the listener of the moment, on a store thread.
void Tell(double seconds, std::function<void(IapListener&)> call) {
  SdkClock::Schedule(seconds, [call = std::move(call)] {
    std::shared_ptr<IapListener> listener;
    {
      std::lock_guard lock(S().mutex);
      listener = S().listener;
    }
    // The local shared_ptr keeps the listener alive through the call even if SimulateAppRestart
    // drops it meanwhile. With no listener the answer is lost.
    if (listener) call(*listener);
  });
}

// Records a payment as an open transaction (and ownership for a non-consumable) and hands it over.
void Settle(const std::string& productId) {
  IapPurchase purchase;
  {
    std::lock_guard lock(S().mutex);
    // The count comes first because operator[] would insert an empty product, and Purchase would
    // then take the id for a known one. An unknown product counts as consumable.
    const bool consumable = S().products.count(productId) ? S().products[productId].consumable : true;
    purchase.productId = productId;
    // The counter starts at 1, so the first id is GPA.1001 and the next GPA.1002.
    purchase.transactionId = "GPA." + std::to_string(1000 + S().nextTransaction++);
    const std::string signature =
        S().behaviour.badSignature ? std::string("forged") : Signature(productId, purchase.transactionId);
    purchase.receipt = productId + "|" + purchase.transactionId + "|" + signature;
    // Recorded before the listener hears of it, so a confirmation made inside OnPurchaseSucceeded
    // finds the entry, and a payment with no listener waits for the next initialisation.
    S().open[purchase.transactionId] = {purchase, consumable};
    if (!consumable) S().owned[productId] = purchase;
  }
  std::shared_ptr<IapListener> listener;
  {
    std::lock_guard lock(S().mutex);
    listener = S().listener;
  }
  if (listener) listener->OnPurchaseSucceeded(purchase);
}

}  // namespace

void InAppPurchaseSdk::Initialize(const std::vector<IapProduct>& products, std::shared_ptr<IapListener> listener) {
  Behaviour b;
  {
    std::lock_guard lock(S().mutex);
    S().listener = std::move(listener);
    b = S().behaviour;
  }
  // The behaviour is copied at the call, so a later SetBehaviour does not alter an answer already
  // on its way.
  Tell(b.initSeconds, [products, b](IapListener& l) {
    if (b.initFails) return l.OnInitializeFailed("PurchasingUnavailable");
    std::vector<IapProduct> known;
    std::vector<IapPurchase> redeliver;
    {
      std::lock_guard lock(S().mutex);
      for (IapProduct product : products) {
        auto it = b.console.find(product.id);
        if (it == b.console.end()) continue;  // the console has no such product: the store leaves it out
        product.title = it->second.first;
        product.price = it->second.second;
        S().products[product.id] = product;
        known.push_back(product);
      }
      S().initialized = true;
      // Copied out because the listener may confirm a purchase while the rest are being handed
      // over, which erases from open.
      for (const auto& [id, t] : S().open) redeliver.push_back(t.purchase);
    }
    if (known.empty()) return l.OnInitializeFailed("NoProductsAvailable");
    l.OnInitialized(known);
    // Purchases the game never acknowledged come again.
    for (const IapPurchase& purchase : redeliver) l.OnPurchaseSucceeded(purchase);
  });
}

bool InAppPurchaseSdk::Initialized() {
  std::lock_guard lock(S().mutex);
  return S().initialized;
}

void InAppPurchaseSdk::Purchase(const std::string& productId) {
  Behaviour b;
  bool known;
  bool initialized;
  {
    std::lock_guard lock(S().mutex);
    b = S().behaviour;
    known = S().products.count(productId) > 0;
    initialized = S().initialized;
  }
  // Products outlive SimulateAppRestart, so a known product alone does not prove that the store is
  // initialised; both are tested.
  if (!initialized || !known) {
    const std::string code = initialized ? "ProductUnavailable" : "PurchasingUnavailable";
    return Tell(0.2, [productId, code](IapListener& l) { l.OnPurchaseFailed(productId, code); });
  }
  switch (b.outcome) {
    case Outcome::Success:
      // Scheduled directly rather than through Tell, which does nothing without a listener: the
      // payment has to be recorded either way. Settle reads badSignature when it runs, not when
      // the purchase was requested.
      SdkClock::Schedule(b.purchaseSeconds, [productId] { Settle(productId); });
      break;
    case Outcome::Cancel:
      Tell(b.purchaseSeconds, [productId](IapListener& l) { l.OnPurchaseFailed(productId, "UserCancelled"); });
      break;
    case Outcome::Failure:
      Tell(b.purchaseSeconds, [productId](IapListener& l) { l.OnPurchaseFailed(productId, "PaymentDeclined"); });
      break;
    // Both answers are scheduled now, with delays from the same moment: by default the deferral
    // comes after 1.8 s and the settlement after 1.8 + 6.0 = 7.8 s.
    case Outcome::Pending:
      Tell(b.purchaseSeconds, [productId](IapListener& l) { l.OnPurchaseDeferred(productId); });
      if (b.pendingThenFails)
        Tell(b.purchaseSeconds + b.pendingSeconds,
             [productId](IapListener& l) { l.OnPurchaseFailed(productId, "PaymentDeclined"); });
      else
        SdkClock::Schedule(b.purchaseSeconds + b.pendingSeconds, [productId] { Settle(productId); });
      break;
    case Outcome::NoAnswer:
      break;  // the store sheet hangs
  }
}

// An unknown or already confirmed id changes nothing. Ownership is kept apart in owned, so a
// confirmed non-consumable can still be restored.
void InAppPurchaseSdk::ConfirmPendingPurchase(const std::string& transactionId) {
  std::lock_guard lock(S().mutex);
  S().open.erase(transactionId);
}

void InAppPurchaseSdk::RestorePurchases() {
  const Behaviour b = GetBehaviour();
  Tell(b.restoreSeconds, [b](IapListener& l) {
    if (b.restoreFails) return l.OnRestoreFinished(false, 0);
    std::vector<IapPurchase> owned;
    {
      std::lock_guard lock(S().mutex);
      // These are the original purchases with their old transaction ids; restoring does not open
      // them again, so the listener can meet an id it has already granted.
      for (const auto& [id, purchase] : S().owned) owned.push_back(purchase);
    }
    for (const IapPurchase& purchase : owned) l.OnPurchaseSucceeded(purchase);
    l.OnRestoreFinished(true, static_cast<int>(owned.size()));
  });
}

// Compares the whole receipt, so a change to either id or to the signature fails. A "forged"
// signature cannot match, since a real one is all digits.
bool InAppPurchaseSdk::VerifyReceipt(const IapPurchase& purchase) {
  return purchase.receipt ==
         purchase.productId + "|" + purchase.transactionId + "|" + Signature(purchase.productId, purchase.transactionId);
}

void InAppPurchaseSdk::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard lock(S().mutex);
  S().behaviour = behaviour;
}

InAppPurchaseSdk::Behaviour InAppPurchaseSdk::GetBehaviour() {
  std::lock_guard lock(S().mutex);
  return S().behaviour;
}

// The clock is shared, so this counts everything scheduled on it, not just store answers.
int InAppPurchaseSdk::Pending() { return SdkClock::Pending(); }

std::vector<std::string> InAppPurchaseSdk::OpenTransactions() {
  std::lock_guard lock(S().mutex);
  std::vector<std::string> ids;
  for (const auto& [id, t] : S().open) ids.push_back(id);
  return ids;
}

void InAppPurchaseSdk::SimulateAppRestart() {
  std::lock_guard lock(S().mutex);
  S().listener.reset();
  S().initialized = false;
}

void InAppPurchaseSdk::ResetForTests() {
  // Has to come before the lock: an answer in flight needs the same mutex and could never finish.
  SdkClock::WaitForPending();
  std::lock_guard lock(S().mutex);
  S().behaviour = Behaviour{};
  S().listener.reset();
  S().products.clear();
  S().initialized = false;
  S().nextTransaction = 1;
  S().open.clear();
  S().owned.clear();
}

}  // namespace sdk
