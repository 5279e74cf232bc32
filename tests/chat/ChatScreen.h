#pragma once
// The chat tab as the game screen holds it, built in code: a list view on a scroll area with the chat
// player on the same object and the four popovers as children. Shared by the tests and the benchmark.
#include "chat/ChatUIComponent.h"
#include "chat/popovers/AnimationPopoverUIComponent.h"
#include "chat/popovers/FocusedChatPopoverUIComponent.h"
#include "chat/popovers/ImagePopoverUIComponent.h"
#include "chat/popovers/MonologPopoverUIComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"

namespace chat_test {

struct ChatScreen {
  engine::GameObject* root = nullptr;
  engine::ScrollRect* scroll = nullptr;
  engine::ListView* list = nullptr;
  vask::ui::ChatUIComponent* chat = nullptr;
};

// A 1080 × `height` chat at the canvas's top-left.
inline ChatScreen BuildChatScreen(float height) {
  ChatScreen s;
  s.root = engine::GameObject::Create("Chat");
  auto& t = s.root->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetSizeDelta({1080, height});
  s.root->AddComponent<engine::Image>();
  s.scroll = s.root->AddComponent<engine::ScrollRect>();
  engine::GameObject* content = engine::GameObject::Create("Content", s.root);
  content->Transform().SetAnchors({0, 0}, {1, 0});
  content->Transform().SetPivot({0, 0});
  content->Transform().SetSizeDelta({0, 0});  // exactly the list's width
  s.scroll->SetContent(content);
  s.list = s.root->AddComponent<engine::ListView>();
  s.chat = s.root->AddComponent<vask::ui::ChatUIComponent>();
  s.chat->focusedChatPopoverUIComponent =
      engine::GameObject::Create("Focused", s.root)->AddComponent<vask::ui::FocusedChatPopoverUIComponent>();
  s.chat->animationPopoverUIComponent =
      engine::GameObject::Create("Animation", s.root)->AddComponent<vask::ui::AnimationPopoverUIComponent>();
  s.chat->imagePopoverUIComponent =
      engine::GameObject::Create("Image", s.root)->AddComponent<vask::ui::ImagePopoverUIComponent>();
  s.chat->monologPopoverUIComponent =
      engine::GameObject::Create("Monolog", s.root)->AddComponent<vask::ui::MonologPopoverUIComponent>();
  return s;
}

}  // namespace chat_test
