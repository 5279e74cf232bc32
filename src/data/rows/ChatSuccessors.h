#pragma once
// Which successor entries of a chat row play can take: a two-option Select reads entries 0 and 2 (entry 1 is
// never read); every other kind may take any entry. The lint and the story map share this rule.
#include <cstddef>
#include <cstdint>

#include "data/rows/TagManager.h"

inline bool IsUnreadSuccessor(int32_t nodeType, size_t entry) {
  return nodeType == static_cast<int32_t>(TagManager::Table::Tag::NodeType::Select) && entry == 1;
}
