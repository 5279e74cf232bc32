#pragma once
// The five tabs of the game screen, in their left-to-right order on screen.
namespace vask::ui {

enum class TabUIType { Achievement = 0, History = 1, Chat = 2, CharacterList = 3, Timeline = 4 };

}  // namespace vask::ui
