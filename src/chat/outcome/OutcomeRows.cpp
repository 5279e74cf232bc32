/*
 * Looks up End and Prologue rows by id, in the database if there is one and otherwise in the
 * static tables.
 */
#include "chat/outcome/OutcomeRows.h"

#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::ui {

// The database's answer is final: a null from it is returned without trying the table.
const ::End* FindEndRow(int id) {
  if (DataBaseManager* database = DataBaseManager::Ins()) return database->GetEnd(id);
  const ::End* row = Table::End().Find(id);
  if (!row) engine::LogError(engine::Format("id:{0} / Table.End is none !!", id));
  return row;
}

// Callers must handle null; PrologueUIComponent::Show then leaves picture and title empty.
const ::Prologue* FindPrologueRow(int id) {
  if (DataBaseManager* database = DataBaseManager::Ins()) return database->Prologue(id);
  const ::Prologue* row = Table::Prologue().Find(id);
  if (!row) engine::LogWarning(engine::Format("id:{0} / Table.Prologue is none !!", id));
  return row;
}

}  // namespace vask::ui
