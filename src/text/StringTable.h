#pragma once
// Text lookups in the current language: every localized row carries one column per language and the column
// is chosen at each lookup.
#include <functional>
#include <string>

#include "data/rows/ChatData.h"
#include "data/rows/ChatLanguage.h"
#include "data/rows/Language.h"
#include "text/Languages.h"

namespace Manager {

class StringTable {
 public:
  // The current language comes from the player's option (DataManager's LanguageSetting), installed here by
  // its owner; without one it is NONE.
  using LanguageSource = std::function<vask::data::Languages()>;
  static void SetLanguageSource(LanguageSource source);
  static vask::data::Languages CurrentLanguage();

  // The column of `lang`, or nullptr for a value outside the table (NONE included).
  static const std::string* Column(const LocalizedRow& row, vask::data::Languages lang);

  // A new row whose content is interface text `myIndex` in the current language; empty when there is no
  // such row. A language outside the table logs "Language code {0} is None !!!!" and uses the English text.
  Language Lang(int myIndex) const;
  Language Lang(int myIndex, vask::data::Languages lang) const;
  // A new row whose content is the chat text of chat id `myIndex`, or "id:{0} / Not Contain in
  // Table.ChatLanguage!!" when there is none. A language outside the table uses English, without a log.
  ChatLanguage ChatLang(int myIndex) const;
  ChatLanguage ChatLang(int myIndex, vask::data::Languages lang) const;
  // The chat-script row of chat id `myIndex`, or nullptr.
  const ChatData* GetChatData(int myIndex) const;
};

}  // namespace Manager
