#include "core/title/SandGlass.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace vask::ui::Title {

void SandGlass::DeclareFields(engine::FieldTable<SandGlass>& table) { table.Field("icon", &SandGlass::icon); }

void SandGlass::Begin() {
  if (!icon) return;
  pulse_.Kill();
  spin_.Kill();
  Owner()->SetActive(true);
  engine::RectTransform* rect = &icon->Transform();
  rect->SetRotation(0);
  // The icon turns clockwise as seen by the player (rotation grows clockwise on this canvas).
  spin_ = engine::Tweens::To(icon, 0.0f, 360.0f, 1.0f, [rect](float degrees) { rect->SetRotation(degrees); })
              .SetEase(engine::Ease::InOutCubic)
              .SetLoops(-1, engine::LoopType::Restart)
              .SetFrameRate(30)  // a spinner needs no more
              .OnKill([rect] { rect->SetRotation(0); });
}

void SandGlass::End() {
  spin_.Kill(true);
  Owner()->SetActive(false);
  // An icon hidden with this object would pulse unseen and keep the frame loop awake for nothing.
  if (!icon || !icon->Owner()->ActiveInHierarchy()) return;
  engine::Image* image = icon;
  pulse_.Kill();
  pulse_ = engine::Tweens::To(icon, image->Color(), engine::Color{1, 1, 1, 0.5f}, 1.0f,
                              [image](engine::Color c) { image->SetColor(c); })
               .SetEase(engine::Ease::InCubic)
               .SetLoops(-1, engine::LoopType::Yoyo)
               .SetFrameRate(20)  // a slow fade looks the same at this rate
               .OnKill([image] { image->SetColor(engine::Color::White()); });
}

void SandGlass::OnDestroy() {
  spin_.Kill();
  pulse_.Kill();
}

}  // namespace vask::ui::Title
