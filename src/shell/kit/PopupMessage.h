#pragma once
// One modal message box: a text and zero, one or two buttons, laid out to fit its text. The caller owns the
// flow: a button's action never closes the popup by itself; the actions end with Dispose().
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "text/IChangeFont.h"

namespace engine {
class GameObject;
class ObjectPool;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class Button;

class PopupMessage : public engine::Component, public Manager::IChangeFont {
 public:
  // Layout values of the template.
  float defaultMessageHeight = 400;
  float contentPadding = 160;
  float contentSpacing = 60;
  float mainTextMaxWidth = 780;
  float buttonTextMaxWidth = 300;
  engine::Vector2 buttonPadding{80, 50};
  engine::GameObject* backgroundImageRect = nullptr;
  engine::Text* mainText = nullptr;
  std::vector<Button*> buttons;

  void Initialize() {}

  // Text only (a waiting message).
  void SetupElement(const std::string& mainString, std::function<void()> myOnCloseCallBack);
  // One button.
  void SetupElement(const std::string& mainString, const std::string& buttonString, std::function<void()> buttonOnClick,
                    std::function<void()> myOnCloseCallBack);
  // Two buttons.
  void SetupElement(const std::string& mainString, const std::string& button1String,
                    std::function<void()> button1OnClick, const std::string& button2String,
                    std::function<void()> button2OnClick, std::function<void()> myOnCloseCallBack);

  // Gives the popup back to its pool (hidden), then runs its close action once. Safe from inside the
  // popup's own button action; a second call does nothing.
  void Dispose();

  void ChangeFont(Manager::FontManager& fontManager) override;

  // The pool the popup goes back to (set by PopupMessageUtility).
  void SetPool(engine::ObjectPool* pool) { pool_ = pool; }
  float BackgroundHeight() const;

  static void DeclareFields(engine::FieldTable<PopupMessage>& table);

 private:
  void SetMainText(const std::string& text);
  // Sets the label and its size; returns the button's size.
  engine::Vector2 SetupButton(Button* button, const std::string& label, std::function<void()> onClick);
  void SetBackgroundHeight(float height);

  std::function<void()> _onCloseCallBack;
  engine::ObjectPool* pool_ = nullptr;
  float textHeight_ = 0;
};

}  // namespace vask::UIExtension
