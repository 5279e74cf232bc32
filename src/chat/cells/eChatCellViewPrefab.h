/*
 * Numbers the chat-cell templates 0 to 33 and maps each number to its template's object name, so a
 * variant can be computed by arithmetic and then looked up. The enumerator values double as
 * indices into the name array, so the enum, the count and the array have to change together and in
 * the same order.
 */
#pragma once
// The chat-cell templates by name. Variants come in threes, centre, left, right, so a variant is the first
// value of its group plus the row's position.
#include <array>
#include <string_view>

namespace vask::UIExtension::ChatUIComponentExtension {

// The values are written out because the arithmetic rests on them: group value 16 plus position 2
// is 18, ChatCell_NormalDialog_Right. Blank, the system messages and Space have no position
// variants, so adding one there lands on another template: 31 + 1 is ChatCell_SystemMessage_2.
enum class eChatCellViewPrefab : int {
  ChatCell_Blank = 0,
  ChatCell_Animation_Center = 1, ChatCell_Animation_Left = 2, ChatCell_Animation_Right = 3,
  ChatCell_Artifact_Center = 4, ChatCell_Artifact_Left = 5, ChatCell_Artifact_Right = 6,
  ChatCell_Image_Center = 7, ChatCell_Image_Left = 8, ChatCell_Image_Right = 9,
  ChatCell_Thumbnail_Center = 10, ChatCell_Thumbnail_Left = 11, ChatCell_Thumbnail_Right = 12,
  ChatCell_MonologDialog_Center = 13, ChatCell_MonologDialog_Left = 14, ChatCell_MonologDialog_Right = 15,
  ChatCell_NormalDialog_Center = 16, ChatCell_NormalDialog_Left = 17, ChatCell_NormalDialog_Right = 18,
  ChatCell_Select_1_Center = 19, ChatCell_Select_1_Left = 20, ChatCell_Select_1_Right = 21,
  ChatCell_Select_2_Center = 22, ChatCell_Select_2_Left = 23, ChatCell_Select_2_Right = 24,
  ChatCell_Select_3_Center = 25, ChatCell_Select_3_Left = 26, ChatCell_Select_3_Right = 27,
  ChatCell_Select_4_Center = 28, ChatCell_Select_4_Left = 29, ChatCell_Select_4_Right = 30,
  ChatCell_SystemMessage_1 = 31,
  ChatCell_SystemMessage_2 = 32,
  ChatCell_Space = 33,
};

// One more than the last value, ChatCell_Space. More names than this fail to compile, but fewer
// compile and leave empty names at the end.
inline constexpr int kChatCellViewPrefabCount = 34;

// The enumerators' names, which are also the templates' object names, by value.
inline constexpr std::array<std::string_view, kChatCellViewPrefabCount> kChatCellViewPrefabNames = {
    "ChatCell_Blank",
    "ChatCell_Animation_Center", "ChatCell_Animation_Left", "ChatCell_Animation_Right",
    "ChatCell_Artifact_Center", "ChatCell_Artifact_Left", "ChatCell_Artifact_Right",
    "ChatCell_Image_Center", "ChatCell_Image_Left", "ChatCell_Image_Right",
    "ChatCell_Thumbnail_Center", "ChatCell_Thumbnail_Left", "ChatCell_Thumbnail_Right",
    "ChatCell_MonologDialog_Center", "ChatCell_MonologDialog_Left", "ChatCell_MonologDialog_Right",
    "ChatCell_NormalDialog_Center", "ChatCell_NormalDialog_Left", "ChatCell_NormalDialog_Right",
    "ChatCell_Select_1_Center", "ChatCell_Select_1_Left", "ChatCell_Select_1_Right",
    "ChatCell_Select_2_Center", "ChatCell_Select_2_Left", "ChatCell_Select_2_Right",
    "ChatCell_Select_3_Center", "ChatCell_Select_3_Left", "ChatCell_Select_3_Right",
    "ChatCell_Select_4_Center", "ChatCell_Select_4_Left", "ChatCell_Select_4_Right",
    "ChatCell_SystemMessage_1",
    "ChatCell_SystemMessage_2",
    "ChatCell_Space",
};

// The name of value `value`; empty outside 0..33.
constexpr std::string_view ChatCellViewPrefabName(int value) {
  // The array's operator[] need not check its index, so both bounds are tested first: 33 gives
  // ChatCell_Space, -1 and 34 an empty view.
  return value >= 0 && value < kChatCellViewPrefabCount ? kChatCellViewPrefabNames[value] : std::string_view{};
}
// An enum variable can hold a cast number that has no enumerator, so this goes through the checked
// overload.
constexpr std::string_view ChatCellViewPrefabName(eChatCellViewPrefab value) {
  return ChatCellViewPrefabName(static_cast<int>(value));
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
