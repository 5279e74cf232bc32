#pragma once
// Translation fit: every text of every language laid out by the game's own text layout in the box the game
// shows it in (the bubble, reply button, popover or name cell of the chat-cell and popover templates under
// Resources/Prefabs), with the language's font. Warns where a line runs past its box by more than the one
// hanging punctuation mark the layout allows (no-break spaces), where a word is wider than its box (the game
// cuts it), and where a text needs more lines than a box of fixed height holds.
#include <string>
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// Needs the Resources folder's Fonts/fonts.json and Prefabs; a place whose template is missing is not checked.
std::vector<Finding> CheckTextFit(const Story& story, const std::string& resourcesRoot);

}  // namespace story
