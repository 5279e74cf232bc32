#pragma once
// One queued table read: the file and the row parser that turns its bytes into registered rows.
#include <functional>
#include <string>

#include "data/BinaryReader.h"

struct ReadJobData {
  std::string tableDBPath;
  std::function<void(BinaryReader&)> action;
};
