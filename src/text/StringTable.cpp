/*
 * Resolves text ids to strings by finding the row in a data table and picking one language column
 * from it. The overloads without a language ask the installed source on every call, so a changed
 * option shows from the next lookup on, while texts already returned keep their content. Lang and
 * ChatLang return new objects with num set to the requested id even when no row is found.
 */
#include "text/StringTable.h"

#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace Manager {

using vask::data::Languages;

namespace {
StringTable::LanguageSource& Source() {
  static StringTable::LanguageSource source;
  return source;
}
}  // namespace

void StringTable::SetLanguageSource(LanguageSource source) { Source() = std::move(source); }

// Calling an empty std::function throws std::bad_function_call, so the source is tested first.
Languages StringTable::CurrentLanguage() { return Source() ? Source()() : Languages::NONE; }

const std::string* StringTable::Column(const LocalizedRow& row, Languages lang) {
  switch (lang) {
    case Languages::KOR: return &row.kor;
    case Languages::ENG: return &row.eng;
    case Languages::JPN: return &row.jpn;
    case Languages::CNT: return &row.cnt;
    case Languages::PRT: return &row.prt;
    case Languages::GER: return &row.ger;
    case Languages::FRE: return &row.fre;
    case Languages::RUS: return &row.rus;
    case Languages::ESP: return &row.esp;
    case Languages::IDN: return &row.idn;
    case Languages::THA: return &row.tha;
    case Languages::VNM: return &row.vnm;
    case Languages::TUR: return &row.tur;
    case Languages::CNS: return &row.cns;
    case Languages::NONE: break;
  }
  // Reached for NONE and for numbers cast to Languages that match no enumerator; Lang and ChatLang
  // both replace the null with the English column.
  return nullptr;
}

Language StringTable::Lang(int myIndex) const { return Lang(myIndex, CurrentLanguage()); }

Language StringTable::Lang(int myIndex, Languages lang) const {
  Language result;
  result.num = myIndex;
  const ::Language* row = Table::Language().Find(myIndex);
  if (row == nullptr) return result;
  const std::string* column = Column(*row, lang);
  if (column == nullptr) {
    engine::LogError(engine::Format("Language code {0} is None !!!!", static_cast<int>(lang)));
    column = &row->eng;
  }
  result.content = *column;
  return result;
}

ChatLanguage StringTable::ChatLang(int myIndex) const { return ChatLang(myIndex, CurrentLanguage()); }

ChatLanguage StringTable::ChatLang(int myIndex, Languages lang) const {
  ChatLanguage result;
  result.num = myIndex;
  const ::ChatLanguage* row = Table::ChatLanguage().Find(myIndex);
  if (row == nullptr) {
    // Unlike Lang, which leaves the content empty, a missing chat row gives visible text, so a
    // caller testing for emptiness will not notice it.
    result.content = engine::Format("id:{0} / Not Contain in Table.ChatLanguage!!", myIndex);
    return result;
  }
  const std::string* column = Column(*row, lang);
  result.content = column != nullptr ? *column : row->eng;
  return result;
}

const ChatData* StringTable::GetChatData(int myIndex) const { return Table::ChatData().Find(myIndex); }

}  // namespace Manager
