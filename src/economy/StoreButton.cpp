#include "economy/StoreButton.h"

#include <string>

#include "config/Setting.h"
#include "economy/PaidPick.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"

namespace vask::UIExtension {

void StoreButton::Initialize() {
  // The game screen comes up with the save loaded: a paid reply whose charge the last run did not make
  // is charged before the balance shows.
  economy::PaidPick::SettleOpenMark();
  if (!button) button = GetComponent<Button>();
  // The label's own colour is taken once: a later initialisation (each chapter load) may find it mid-pulse.
  if (!initialized_ && button && button->text) m_btn_color = button->text->Color();
  initialized_ = true;
  // The game screen is already active when it initialises the counter, so no enabling refreshes it: a
  // balance below the threshold pulses from the start.
  UpdateUI(false);
}

void StoreButton::OnEnable() {
  if (initialized_) UpdateUI(false);
}

void StoreButton::ShowBalance() {
  if (button && button->text) button->text->SetText(std::to_string(util::DataManager::GetTicketAmount()));
}

void StoreButton::UpdateUI(bool ani) {
  if (!button) button = GetComponent<Button>();
  if (!ani) ShowBalance();
  _animationSequence.Kill();
  if (ani && button) {
    engine::RectTransform& t = button->Transform();
    _animationSequence = engine::Tweens::MakeSequence(this);
    _animationSequence.Append(engine::Tweens::Scale(t, {1.2f, 1.2f}, 0.1f).SetEase(engine::Ease::Linear))
        .AppendCallback([this] { ShowBalance(); })
        .AppendInterval(0.2f)
        .Append(engine::Tweens::Scale(t, {1.0f, 1.0f}, 0.2f).SetEase(engine::Ease::Linear));
  }
  engine::Text* label = button ? button->text : nullptr;
  if (!label) return;
  colorTween_.Kill();
  const int threshold = CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::NOTI_NEED_TICKET_AMOUNT);
  if (util::DataManager::GetTicketAmount() >= threshold) {
    label->SetColor(engine::Color::White());
    return;
  }
  // Always between the label's own colour and red, wherever an earlier pulse stopped.
  label->SetColor(m_btn_color);
  colorTween_ = engine::Tweens::To(this, m_btn_color, engine::Color{1, 0, 0, m_btn_color.a}, 1.5f,
                                   [label](engine::Color c) { label->SetColor(c); })
                    .SetEase(engine::Ease::Linear)
                    .SetDelay(0.5f)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetFrameRate(20);  // a slow colour change looks the same at this rate
}

void StoreButton::DeclareFields(engine::FieldTable<StoreButton>& t) { t.Field("button", &StoreButton::button); }

}  // namespace vask::UIExtension
