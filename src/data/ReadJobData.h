#pragma once
// One queued table read: the file, the row parser that turns its bytes into registered rows, and the
// asynchronous read of the file, started when the job is queued.
#include <functional>
#include <string>

#include "data/BinaryReader.h"
#include "data/FileRead.h"

struct ReadJobData {
  std::string tableDBPath;
  std::function<void(BinaryReader&)> action;
  FileRead read;
};
