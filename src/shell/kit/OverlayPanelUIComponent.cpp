/*
 * Opens and closes a panel by switching its owner object on and off; that active flag is the only
 * record of being open. A real change passes through the subclass hook and then to the host, so
 * repeated calls to Open or Close report no extra focus change.
 */
#include "shell/kit/OverlayPanelUIComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"

namespace vask::ui {
namespace {

std::function<OverlayPanelHost*()>& DefaultHost() {
  static std::function<OverlayPanelHost*()> find;
  return find;
}

}  // namespace

void OverlayPanelUIComponent::SetDefaultHost(std::function<OverlayPanelHost*()> find) { DefaultHost() = std::move(find); }

void OverlayPanelUIComponent::Initialize(OverlayPanelHost* host) {
  host_ = host;
  Owner()->SetActive(false);
  ShowInterfaceLabels(Owner());
  if (!closeButton) return;
  if (auto* button = closeButton->GetComponent<UIExtension::Button>()) {
    button->RemoveAllOnClick();
    button->AddOnClick([this] {
      media::SoundManager::Click();
      Close();
    });
  }
}

OverlayPanelHost* OverlayPanelUIComponent::Host() const {
  // The host given to Initialize wins; otherwise the finder runs at each call, so its answer is
  // never cached here.
  if (host_) return host_;
  return DefaultHost() ? DefaultHost()() : nullptr;
}

bool OverlayPanelUIComponent::IsOpen() const { return Owner()->ActiveSelf(); }

void OverlayPanelUIComponent::Open() {
  // OnOpening runs while the panel is still hidden, so a subclass can fill it before it appears.
  if (IsOpen()) return;
  OnOpening();
  Owner()->SetActive(true);
  if (OverlayPanelHost* host = Host()) host->OnFocusChanged(false);
}

void OverlayPanelUIComponent::Close() {
  if (!IsOpen()) return;
  // Hidden before OnClosed, so IsOpen is already false in the hook and in the host's callback.
  Owner()->SetActive(false);
  OnClosed();
  if (OverlayPanelHost* host = Host()) host->OnFocusChanged(true);
}

void OverlayPanelUIComponent::DeclareFields(engine::FieldTable<OverlayPanelUIComponent>& t) {
  t.Field("closeButton", &OverlayPanelUIComponent::closeButton)
      .Field("titleText", &OverlayPanelUIComponent::titleText);
}

}  // namespace vask::ui
