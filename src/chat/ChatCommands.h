#pragma once
// The script's command kinds: each tests a condition that chooses a row's successor and runs an effect on
// the player's state, the music, the background, the screen fade or the chat page. They hold no state.
#include <string>

#include "chat/ChatUIComponent.h"

namespace vask::chat {

// The enumerator's name, or its number for a value outside the vocabulary.
std::string CommandName(Command kind);

}  // namespace vask::chat

namespace vask::ui {

// Processes that change nothing still last one frame.
class ChatUIComponent::Command_None : public ChatUIComponent::ICommand {
 public:
  bool Condition(Parameter param, const std::string& value) override;
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};

class ChatUIComponent::Command_Contains : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};

class ChatUIComponent::Command_Insert : public ChatUIComponent::Command_None {};

// Stat comparisons over a pair: character A against the number B (Character) or the stat of character B
// (CharToChar).
class ChatUIComponent::Command_Is : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};
class ChatUIComponent::Command_Bigger : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};
class ChatUIComponent::Command_BiggerOrEqual : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};
class ChatUIComponent::Command_Less : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};
class ChatUIComponent::Command_LessOrEqual : public ChatUIComponent::Command_None {
 public:
  bool Condition(Parameter param, const std::string& value) override;
};

class ChatUIComponent::Command_Disable : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Unlock : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Show : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Set : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Play : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Stop : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Add : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
class ChatUIComponent::Command_Sub : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
// A fade of the whole screen lasting the row's delay; a fade-out leaves the screen covered and the chat
// unscrollable until a fade-in completes.
class ChatUIComponent::Command_Transite : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};
// A page break: the next messages begin at the top of an empty view.
class ChatUIComponent::Command_SnapToTop : public ChatUIComponent::Command_None {
 public:
  engine::Routine Process(ChatUIComponent* context, Parameter parameter, std::string value) override;
};

}  // namespace vask::ui
