#include "economy/PaidPick.h"

#include <random>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/store/Preferences.h"
#include "state/DataManager.h"
#include "state/ProgressStep.h"

namespace vask::economy {

namespace {

using util::DataManager;

int64_t Owner() {
  // A token of this preferences store, so that saves copied in from elsewhere (a cloud load) never charge here.
  int64_t owner = engine::Preferences::GetInt64(PaidPick::OwnerKey, 0);
  if (owner == 0) {
    std::random_device device;
    owner = ((static_cast<int64_t>(device()) << 31) ^ device()) | 1;
    engine::Preferences::SetInt64(PaidPick::OwnerKey, owner);
    // On disk before any mark that names it.
    engine::Preferences::Save();
  }
  return owner;
}

// Balance and the charged serial land in one write of the preferences.
void Charge(const PaidPick::Mark& mark) {
  engine::Preferences::SetInt64(PaidPick::ChargedKey, mark.serial);
  DataManager::AdjustTicketAmount(-mark.cost);
}

}  // namespace

bool PaidPick::ReadMark(Mark& mark) {
  auto read = engine::SaveFile::LoadString(MarkKey, DataManager::AutoSavedGameDataFilePath, "", DataManager::SaveSettings());
  if (!read.Ok() || read.value.empty()) return false;
  std::istringstream in(read.value);
  char c1, c2, c3, c4;
  Mark m;
  if (!(in >> m.serial >> c1 >> m.choiceId >> c2 >> m.index >> c3 >> m.cost >> c4 >> m.owner) || c1 != ',' ||
      c2 != ',' || c3 != ',' || c4 != ',' || m.cost < 0) {
    engine::LogWarning("PaidPick: the mark \"" + read.value + "\" cannot be read; it is ignored");
    return false;
  }
  mark = m;
  return true;
}

void PaidPick::SettleOpenMark() {
  Mark mark;
  if (!ReadMark(mark) || mark.owner != Owner()) return;
  if (mark.serial <= engine::Preferences::GetInt64(ChargedKey, 0)) return;
  engine::LogInfo("PaidPick: charging the pick of " + std::to_string(mark.choiceId) + " made before the game stopped");
  Charge(mark);
}

bool PaidPick::Record(int choiceId, int index, int cost) {
  SettleOpenMark();
  Mark mark;
  mark.serial = engine::Preferences::GetInt64(ChargedKey, 0) + 1;
  Mark previous;
  if (ReadMark(previous) && previous.owner == Owner() && previous.serial >= mark.serial) mark.serial = previous.serial + 1;
  mark.choiceId = choiceId;
  mark.index = index;
  mark.cost = cost;
  mark.owner = Owner();
  std::ostringstream text;
  text << mark.serial << ',' << mark.choiceId << ',' << mark.index << ',' << mark.cost << ',' << mark.owner;
  util::ProgressStep step;
  step.Position();
  step.AutoSave().SaveString(MarkKey, text.str());
  const bool saved = step.Commit().Ok();
  // The chat has moved on in memory: the reply is paid for even when the save failed (the player was told).
  if (!saved) engine::LogError("PaidPick: the pick of " + std::to_string(choiceId) + " could not be saved");
  Charge(mark);
  return saved;
}

}  // namespace vask::economy
