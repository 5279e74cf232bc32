#pragma once
// story lint's check that every character of a text can be drawn: by the font the Resources' font
// configuration gives that language, or by one of its fallback faces (the colour emoji).
#include <string>
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// Warnings for texts with characters no font covers; nothing when the Resources have no font
// configuration. Opens the installed fonts through the game's font library.
std::vector<Finding> CheckFontCoverage(const Story& story, const std::string& resourcesRoot);

}  // namespace story
