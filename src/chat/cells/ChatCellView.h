#pragma once
// The base of every chat cell: a list cell that shows one transcript entry of the chat player. The cells
// measure themselves when filled and write their height into the entry.
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/ListViewCell.h"

class ChatData;
namespace engine {
class Sprite;
template <class T>
class FieldTable;
}  // namespace engine
namespace vask::ui {
class ChatUIComponent;
}

namespace vask::UIExtension::ChatUIComponentExtension {

class ChatCellView : public engine::ListViewCell {
 public:
  // The chat id shown.
  int id = 0;
  // The chat player.
  vask::ui::ChatUIComponent* Component = nullptr;

  virtual void Initialize(vask::ui::ChatUIComponent* chat) { Component = chat; }
  // Shows chat id `index` and writes the cell's height (the base shows nothing: 0).
  virtual void SetData(int index, float& height) {
    id = index;
    height = 0.0f;
  }
  virtual void SetEventCallBack(std::function<void(int, int)> /*callback*/) {}
  virtual void OnVisibilityChanged() {}

  // Gives the cell's texts the current language's font when it changed since the cell last took it.
  void ApplyLanguageFont();

  // The row of chat id `index`, or null.
  static const ChatData* RowOf(int index);
  // A sprite by its name's last "/" segment: the application's lookup, or the sprite library without one.
  static std::shared_ptr<engine::Sprite> FindSprite(const std::string& name);

  static void DeclareFields(engine::FieldTable<ChatCellView>& table);

 private:
  std::string appliedFont_;
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
