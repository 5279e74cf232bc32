#pragma once
// The side a chapter panel of the timeline sits on; END closes the chain.
namespace vask::ui {

enum class TimeLine_Type { LEFT = 0, RIGHT = 1, END = 2, NONE = 3 };

}  // namespace vask::ui
