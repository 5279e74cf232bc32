/*
 * Holds the one installed trace as a plain pointer that is not owned here, so whoever installs a
 * trace must remove it before destroying it.
 */
#include "chat/PlayTrace.h"

namespace vask::chat {

namespace {
PlayTrace*& Installed() {
  static PlayTrace* trace = nullptr;
  return trace;
}
}  // namespace

void InstallPlayTrace(PlayTrace* trace) { Installed() = trace; }
PlayTrace* InstalledPlayTrace() { return Installed(); }

}  // namespace vask::chat
