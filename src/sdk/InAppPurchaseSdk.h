#pragma once
// Stand-in for the app store's billing library. Like the vendor's, it answers later, on a thread of its
// own, straight into the listener (which must only record or hand over); a purchase stays "unacknowledged"
// until the game confirms it, and the store hands every unacknowledged purchase over again at the next
// initialisation, so a game that stopped between the payment and the grant still grants it. The store's
// own records (owned products, open transactions) live in the stand-in for the life of the process, like a
// store account outliving a restart of the game. Behaviour picks the answers a test wants.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

struct IapProduct {
  std::string id;
  bool consumable = true;
  std::string title;  // from the store, once initialised
  std::string price;  // localised price text, once initialised
};

struct IapPurchase {
  std::string productId;
  std::string transactionId;
  std::string receipt;  // "<productId>|<transactionId>|<signature>"
};

// Every method is called on a store thread.
class IapListener {
 public:
  virtual ~IapListener() = default;
  virtual void OnInitialized(const std::vector<IapProduct>& products) = 0;
  virtual void OnInitializeFailed(const std::string& code) = 0;
  virtual void OnPurchaseSucceeded(const IapPurchase& purchase) = 0;
  // code: "UserCancelled", "PaymentDeclined", "ProductUnavailable", "NotInitialized", "Timeout" ...
  virtual void OnPurchaseFailed(const std::string& productId, const std::string& code) = 0;
  // The payment waits for someone (a parent's approval, a cash payment); success or failure follows later.
  virtual void OnPurchaseDeferred(const std::string& productId) = 0;
  // After a restore, every owned product was handed over again through OnPurchaseSucceeded.
  virtual void OnRestoreFinished(bool success, int productCount) = 0;
};

class InAppPurchaseSdk {
 public:
  enum class Outcome { Success, Cancel, Failure, Pending, NoAnswer };

  struct Behaviour {
    bool initFails = false;
    Outcome outcome = Outcome::Success;
    bool pendingThenFails = false;   // with Pending: the deferred payment is declined in the end
    bool restoreFails = false;
    bool badSignature = false;       // receipts that fail validation
    double initSeconds = 0.6;
    double purchaseSeconds = 1.8;    // the payment sheet and the store's answer
    double pendingSeconds = 6.0;     // from deferred to settled
    double restoreSeconds = 1.5;
    // The store console: price and title per product id.
    std::map<std::string, std::pair<std::string, std::string>> console = {
        {"threadlight.tickets.small", {"10 Tickets", "$0.99"}},
        {"threadlight.tickets.medium", {"35 Tickets", "$2.99"}},
        {"threadlight.tickets.large", {"80 Tickets", "$5.99"}},
        {"threadlight.remove_ads", {"Remove Ads", "$3.99"}},
    };
  };

  static void Initialize(const std::vector<IapProduct>& products, std::shared_ptr<IapListener> listener);
  static bool Initialized();
  static void Purchase(const std::string& productId);
  // Acknowledges (and for a consumable, consumes) a purchase the game has granted.
  static void ConfirmPendingPurchase(const std::string& transactionId);
  static void RestorePurchases();
  // The signature a receipt must carry (the game's validator checks it).
  static bool VerifyReceipt(const IapPurchase& purchase);

  static void SetBehaviour(const Behaviour& behaviour);
  static Behaviour GetBehaviour();
  // Answers scheduled and not yet delivered.
  static int Pending();
  // Transactions paid and not yet acknowledged.
  static std::vector<std::string> OpenTransactions();
  // The game went away: its listener is dropped, the store's records stay (a restart keeps them).
  static void SimulateAppRestart();
  static void ResetForTests();
};

}  // namespace sdk
