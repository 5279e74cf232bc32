#pragma once
// How long a text or a name from data may be. The game shows a longer text cut (and logs it once) and refuses a
// longer name; the story tool's lint reports both, so a writer sees them before a player does.
#include <cstddef>
#include <string_view>

namespace engine {

// A message, option list, monologue or interface text: far beyond what a chat bubble or panel shows, small
// enough that laying it out costs little.
constexpr size_t kMaxTextBytes = 4096;
// A picture, clip, sound or background name (a resource path below its folder).
constexpr size_t kMaxNameBytes = 255;

// The longest prefix of `text` of at most `maxBytes` bytes that does not end inside a UTF-8 sequence.
constexpr size_t Utf8CutPoint(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t cut = maxBytes;
  // Back over continuation bytes (10xxxxxx) to the start of the sequence that would be split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace engine
