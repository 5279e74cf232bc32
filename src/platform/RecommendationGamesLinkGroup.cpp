/*
 * Hides its buttons, loads the promotion list and hands each button the entry at its own index.
 */
#include "platform/RecommendationGamesLinkGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "platform/LinkButton.h"

namespace Fernhollow::RecommendationGamesLink::View {

void RecommendationGamesLinkGroup::DeclareFields(engine::FieldTable<RecommendationGamesLinkGroup>& table) {
  table.Field("linkButtons", &RecommendationGamesLinkGroup::linkButtons);
}

void RecommendationGamesLinkGroup::Start() {
  for (LinkButton* button : linkButtons)
    if (button) button->Owner()->SetActive(false);
  _controller.Load([this] { DoOnLoadComplete(); });
}

void RecommendationGamesLinkGroup::DoOnLoadComplete() {
  const auto& list = _controller.gameLinkData();
  if (!list || !list->enable) return;
  // The shorter list sets the end: with three buttons and two entries the third stays hidden. An
  // unset button still uses up its entry, so the later ones keep their places.
  for (size_t i = 0; i < linkButtons.size() && i < list->datas.size(); ++i)
    if (linkButtons[i]) linkButtons[i]->Init(list->datas[i], list->storeScheme);
}

}  // namespace Fernhollow::RecommendationGamesLink::View
