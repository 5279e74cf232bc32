/*
 * Builds the advert card from its template, counts it down frame by frame and reports the outcome
 * to AdMediationSdk. Open wires the buttons and records the card as current; Update then runs the
 * countdown and calls CardFinished when it ends. Close passes finished_ on as the
 * watched-to-the-end flag, so a skip and a late close share one path and differ only in that
 * value.
 */
#include "sdk/HouseAdvertCard.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "sdk/AdMediationSdk.h"

namespace sdk {

namespace {
HouseAdvertCard* current = nullptr;
}

HouseAdvertCard* HouseAdvertCard::Open(const std::string& placementId, float seconds) {
  auto& registry = engine::ComponentRegistry::Get();
  // Names the game has already registered are left alone; both types are in place before the
  // template is built.
  if (!registry.Find("HouseAdvertCard")) registry.Register<HouseAdvertCard>("HouseAdvertCard");
  if (!registry.Find("Button")) registry.Register<engine::Button>("Button");
  auto advert = engine::LoadTemplateCached(kTemplate);
  engine::SceneLoadResult built = advert ? advert->Build(nullptr) : engine::SceneLoadResult{};
  if (!built.root) {
    engine::LogError("AdMediationSdk: the advert card cannot be built " + built.error);
    return nullptr;
  }
  auto* card = built.root->GetComponent<HouseAdvertCard>();
  if (!card) {
    engine::LogError(std::string("AdMediationSdk: ") + kTemplate + " has no HouseAdvertCard");
    engine::Destroy(built.root);
    return nullptr;
  }
  card->placementId_ = placementId;
  // Zero or negative seconds become 0, so the first Update ends the countdown.
  card->remaining_ = seconds > 0 ? seconds : 0;
  if (card->closeButton) {
    card->closeButton->Owner()->SetActive(false);
    card->closeButton->AddOnClick([card] { card->Close(); });
  }
  if (card->skipButton) card->skipButton->AddOnClick([card] { card->Close(); });
  if (card->clickArea) card->clickArea->AddOnClick([card] { AdMediationSdk::CardClicked(card->placementId_); });
  card->ShowRemaining();
  // The check holds a raw pointer to the card, so OnDestroy has to remove it.
  card->activity_ = engine::Runtime::AddActivityCheck([card] { return !card->finished_; });
  current = card;
  return card;
}

HouseAdvertCard* HouseAdvertCard::Current() { return current; }

void HouseAdvertCard::ShowRemaining() {
  // Rounds up: 14.2 s left shows 15, and the text changes only when the whole number does.
  // shownSeconds_ starts at -1, so the first call always differs.
  const int seconds = static_cast<int>(std::ceil(remaining_));
  if (seconds == shownSeconds_ || !countdownText) return;
  shownSeconds_ = seconds;
  countdownText->SetText(engine::Format("Reward in {0} s", seconds));
}

void HouseAdvertCard::Update() {
  if (finished_ || closed_) return;
  // Unscaled: the advert plays in real time whatever the game's own time scale.
  remaining_ -= engine::Time::UnscaledDeltaTime();
  if (remaining_ > 0) {
    ShowRemaining();
    return;
  }
  remaining_ = 0;
  finished_ = true;
  if (countdownText) countdownText->SetText("Reward earned");
  if (skipButton) skipButton->Owner()->SetActive(false);
  if (closeButton) closeButton->Owner()->SetActive(true);
  AdMediationSdk::CardFinished(placementId_);
}

void HouseAdvertCard::Close() {
  // A second tap before the object is gone must not report another close.
  if (closed_) return;
  closed_ = true;
  AdMediationSdk::CardClosed(placementId_, finished_);
  if (current == this) current = nullptr;
  engine::Destroy(Owner());
}

void HouseAdvertCard::OnDestroy() {
  engine::Runtime::RemoveActivityCheck(activity_);
  // Covers a card destroyed without Close; the comparison leaves a newer current card in place.
  if (current == this) current = nullptr;
}

void HouseAdvertCard::DeclareFields(engine::FieldTable<HouseAdvertCard>& t) {
  t.Field("countdownText", &HouseAdvertCard::countdownText)
      .Field("closeButton", &HouseAdvertCard::closeButton)
      .Field("skipButton", &HouseAdvertCard::skipButton)
      .Field("clickArea", &HouseAdvertCard::clickArea);
}

}  // namespace sdk
