#pragma once
// One additional line of a character's profile: its text with an icon once the story unlocks it, a lock
// while it is locked, or nothing at all as the trailing spacer.
#include "engine/scene/Component.h"

class Information;

namespace engine {
class GameObject;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class CharacterInfoAddItem : public engine::Component {
 public:
  engine::Image* m_backImg = nullptr;
  engine::Text* m_text = nullptr;
  engine::Image* m_icon = nullptr;
  engine::GameObject* m_lock = nullptr;

  void Fill(const ::Information& row, bool unlocked);
  void FillBlank();

  static void DeclareFields(engine::FieldTable<CharacterInfoAddItem>& table);
};

}  // namespace vask::UIExtension
