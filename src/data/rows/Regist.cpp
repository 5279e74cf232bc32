// Registration targets of the row classes: each adds itself to the Table member of its own name.
#include <string>
#include <type_traits>

#include "data/Table.h"
#include "data/TableParser.h"
#include "engine/base/Log.h"
#include "engine/base/TextLimits.h"

namespace {

// A text longer than the game shows is cut once, here, so that nothing later lays out or keeps the rest.
[[gnu::cold, gnu::noinline]] void CutTooLongTexts(LocalizedRow& row, std::string_view table) {
  LocalizedRow::Fields(row, [&](const char* column, auto& field) {
    // Fields also passes the int32_t num, which has no size(); the constexpr test drops it at
    // compile time.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      if (field.size() <= engine::kMaxTextBytes) return;
      const size_t was = field.size();
      // A UTF-8 character can take several bytes, so a cut at the bare byte limit could split one;
      // the helper chooses the length instead.
      field.resize(engine::Utf8CutPoint(field, engine::kMaxTextBytes));
      // resize keeps the old capacity, and the row later moves on with its buffers; this asks for
      // the excess back.
      field.shrink_to_fit();
      table_parser::Log(engine::LogLevel::Warning, "id:" + std::to_string(row.num) + " / Table." + std::string(table) +
                                                       " " + column + ": a text of " + std::to_string(was) +
                                                       " bytes, cut to " + std::to_string(field.size()));
    }
  });
}

// Every row of a text table passes here, so only the sizes are looked at until one is too long.
void CutLongTexts(LocalizedRow& row, std::string_view table) {
  bool tooLong = false;
  LocalizedRow::Fields(row, [&tooLong](const char*, const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
      tooLong |= field.size() > engine::kMaxTextBytes;
  });
  // A text of exactly kMaxTextBytes stays whole; one byte more in any column starts the second,
  // changing pass.
  if (tooLong) CutTooLongTexts(row, table);
}

}  // namespace

// Add receives the row as an rvalue, so treat the object as spent once Regist returns.
bool Achievement::Regist() { return Table::Achievement().Add(std::move(*this)); }
bool Character::Regist() { return Table::Character().Add(std::move(*this)); }
bool ChatLanguage::Regist() { return RegistInto(Table::ChatLanguage()); }
bool ChatLanguage::RegistInto(RowDictionary<ChatLanguage>& registry) {
  // Cutting comes first because Add may move the row away. TableName() is static and resolves to
  // ChatLanguage here, so a Chat3KOR row is logged under that name too.
  CutLongTexts(*this, TableName());
  return registry.Add(std::move(*this));
}
bool Checkpoint::Regist() { return Table::Checkpoint().Add(std::move(*this)); }
bool Credit::Regist() { return Table::Credit().Add(std::move(*this)); }
bool End::Regist() { return Table::End().Add(std::move(*this)); }
bool Events::Regist() { return Table::Events().Add(std::move(*this)); }
bool History::Regist() { return Table::History().Add(std::move(*this)); }
bool Information::Regist() { return Table::Information().Add(std::move(*this)); }
bool Language::Regist() {
  CutLongTexts(*this, TableName());
  return Table::Language().Add(std::move(*this));
}
bool Notification::Regist() { return Table::Notification().Add(std::move(*this)); }
bool Prologue::Regist() { return Table::Prologue().Add(std::move(*this)); }
bool Route::Regist() { return Table::Route().Add(std::move(*this)); }
bool SettingValue::Regist() { return Table::SettingValue().Add(std::move(*this)); }
bool SourceList::Regist() { return Table::SourceList().Add(std::move(*this)); }
bool Timeline::Regist() { return Table::Timeline().Add(std::move(*this)); }

namespace {
ChatData::StoredHook& ChatStoredHook() {
  // Built on the first call, so a hook can be set even during static initialisation; it starts
  // empty.
  static ChatData::StoredHook hook;
  return hook;
}
}  // namespace

void ChatData::SetStoredHook(StoredHook hook) { ChatStoredHook() = std::move(hook); }
const ChatData::StoredHook& ChatData::GetStoredHook() { return ChatStoredHook(); }

bool ChatData::Regist() {
  // Kept apart from the row, which is given up to Add before Find needs the key.
  const int32_t id = num;
  auto& table = Table::ChatData();
  if (table.Add(std::move(*this))) {
    // An unset hook tests false and is skipped. The hook gets the stored row, since *this is spent
    // by now.
    if (const auto& hook = ChatStoredHook()) hook(*table.Find(id));
  }
  return true;
}
