/*
 * Keeps three flags per key in one shared table: held lasts until the release, while down and up
 * last until the next BeginFrame. FromSdlKey and FromName give the KeyCode that KeyDown and KeyUp
 * record, and the getters read the table. BeginFrame has to come before the frame's events, or it
 * would wipe presses that nobody has read yet.
 */
#include "engine/ui/Input.h"

#include <SDL_keycode.h>

#include <string>

namespace engine {

namespace {

// Count stands last in the enum, so its value is the number of slots, None's included.
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct KeyState {
  std::array<bool, kKeys> held{};
  std::array<bool, kKeys> down{};
  std::array<bool, kKeys> up{};
};

KeyState& State() {
  static KeyState state;
  return state;
}

// A value outside the enum's keys lands in slot 0, which keeps the array access in bounds.
size_t Index(KeyCode key) { return static_cast<size_t>(key) < kKeys ? static_cast<size_t>(key) : 0; }

struct Named {
  const char* name;
  KeyCode key;
};

// Several names may lead to one key; the match is exact, including case.
constexpr Named kNames[] = {
    {"Escape", KeyCode::Escape},   {"Back", KeyCode::Escape},       {"Space", KeyCode::Space},
    {"Return", KeyCode::Return},   {"Enter", KeyCode::Return},      {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},         {"Up", KeyCode::UpArrow},        {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow},  {"Right", KeyCode::RightArrow},  {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow}, {"LeftArrow", KeyCode::LeftArrow}, {"RightArrow", KeyCode::RightArrow},
};

}  // namespace

bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && State().down[Index(key)]; }
bool Input::GetKey(KeyCode key) { return key != KeyCode::None && State().held[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && State().up[Index(key)]; }

KeyCode Input::FromSdlKey(int32_t k) {
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  // SDL puts the keypad's 0 after its 9, so 1 to 9 map as a run from Alpha1 and 0 is handled
  // apart.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (k - SDLK_KP_1));
  if (k == SDLK_KP_0) return KeyCode::Alpha0;
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

KeyCode Input::FromName(std::string_view name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.key;
  std::string_view digits = name;
  // "Alpha7" and "7" both leave "7" here. On a name shorter than five characters, substr gives
  // what there is.
  if (digits.substr(0, 5) == "Alpha") digits.remove_prefix(5);
  if (digits.size() == 1 && digits[0] >= '0' && digits[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (digits[0] - '0'));
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    // "F12" gives n = 12 and so F1 + 11; "F0" and "F13" fall through to None.
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
  }
  return KeyCode::None;
}

void Input::KeyDown(KeyCode key) {
  if (key == KeyCode::None) return;
  auto& s = State();
  // Key repeat does not count as another press.
  if (!s.held[Index(key)]) s.down[Index(key)] = true;
  s.held[Index(key)] = true;
}

void Input::KeyUp(KeyCode key) {
  if (key == KeyCode::None) return;
  auto& s = State();
  // A release without a press raises no flag. A press and release within one frame leave both down
  // and up set, so a quick tap is still seen.
  if (s.held[Index(key)]) s.up[Index(key)] = true;
  s.held[Index(key)] = false;
}

void Input::BeginFrame() {
  auto& s = State();
  s.down.fill(false);
  s.up.fill(false);
}

void Input::ResetForTests() { State() = KeyState{}; }

}  // namespace engine
