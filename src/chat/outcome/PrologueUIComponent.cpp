/*
 * Fills the prologue card from its row between a fade-out and a fade-in, then waits for the tap
 * that runs the caller's action.
 */
#include "chat/outcome/PrologueUIComponent.h"

#include <utility>

#include "chat/outcome/OutcomeRows.h"
#include "chat/popovers/StorySprite.h"
#include "data/rows/Prologue.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "text/StringTable.h"

namespace vask::ui {

void PrologueUIComponent::Show(int dataId, std::function<void()> onInteracted) {
  FadeOut(FadeSeconds, [this, dataId, onInteracted = std::move(onInteracted)] {
    Owner()->SetActive(true);
    // A missing row does not stop the card: it appears without picture or titles and can still be
    // tapped, so the story goes on.
    const ::Prologue* row = FindPrologueRow(dataId);
    if (row && !row->bgm.empty()) media::SoundManager::Music_Play(row->bgm);
    std::shared_ptr<engine::Sprite> sprite = row ? StorySpriteOfPicture(row->imageCode) : nullptr;
    if (image) {
      image->SetSprite(sprite);
      image->SetEnabled(sprite != nullptr);
      // Cover the card: as high as the card, or as wide when that leaves the sides bare.
      const engine::Vector2 card = Transform().Size();
      // On a card of 1080 x 1920, a square picture becomes 1920 x 1920 and stays so. One of 500 x
      // 1000 becomes only 960 wide, so it is sized by width instead, to 1080 x 2160.
      engine::Vector2 box = BoxOfHeight(sprite.get(), card.y);
      if (box.x < card.x) box = BoxOfWidth(sprite.get(), card.x);
      image->Transform().SetSizeDelta(box);
    }
    if (titleText) {
      const std::string title = row ? Manager::StringTable().Lang(row->titleCode).content : std::string();
      const std::string subtitle = row ? Manager::StringTable().Lang(row->subtitleCode).content : std::string();
      titleText->SetText(engine::Format("<size={0}>{1}</size>\n<size={2}>{3}</size>", TitleTextFont, title,
                                        SubtitleTextFont, subtitle));
    }
    auto action = onInteracted;
    onClick = [this, action] {
      // Switched off before the action runs, so a second tap cannot start it again.
      interactable = false;
      SetContinueVisible(false);
      if (action) action();
    };
    ResetInteraction();
    // The delay counts from the end of the fade-in: with the default of 1.5 seconds, taps work 2.5
    // seconds after the fade-in starts.
    FadeIn(FadeSeconds, [this] { EnableInteractionLater(); });
  });
}

void PrologueUIComponent::DeclareFields(engine::FieldTable<PrologueUIComponent>& t) {
  t.Inherit<OutcomeCardUIComponent>()
      .Field("image", &PrologueUIComponent::image)
      .Field("titleText", &PrologueUIComponent::titleText);
}

}  // namespace vask::ui
