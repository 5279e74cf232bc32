#pragma once
// The layout shared by the interface texts (Language) and the chat texts (ChatLanguage): a key, a reference
// column never shown, then one column per language.
#include <cstdint>
#include <string>

#include "data/rows/BReader.h"

class LocalizedRow : public BReader {
 public:
  int32_t num{};
  std::string content{};
  std::string kor{};  // Korean
  std::string eng{};  // English
  std::string cnt{};  // Traditional Chinese
  std::string jpn{};  // Japanese
  std::string tha{};  // Thai
  std::string esp{};  // Spanish
  std::string rus{};  // Russian
  std::string ger{};  // German
  std::string fre{};  // French
  std::string tur{};  // Turkish
  std::string prt{};  // Portuguese
  std::string idn{};  // Indonesian
  std::string vnm{};  // Vietnamese
  std::string cns{};  // Simplified Chinese

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("content", row.content);
    v("kor", row.kor);
    v("eng", row.eng);
    v("cnt", row.cnt);
    v("jpn", row.jpn);
    v("tha", row.tha);
    v("esp", row.esp);
    v("rus", row.rus);
    v("ger", row.ger);
    v("fre", row.fre);
    v("tur", row.tur);
    v("prt", row.prt);
    v("idn", row.idn);
    v("vnm", row.vnm);
    v("cns", row.cns);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  int32_t NUM() const override { return num; }
};
