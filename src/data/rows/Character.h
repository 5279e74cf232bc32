#pragma once
// One character of the story and the texts and pictures of its profile.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Character : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Character"; }

  int32_t num{};
  int32_t type{};  // 0 main, 1 side with stat bar, 3 not listed, other side without stat bar
  int32_t nameCode{};  // text id
  int32_t notiTextID{};  // text id used in notifications
  int32_t profileImageCode{};  // picture id
  int32_t wallpaperImageCode{};  // picture id of the profile background
  int32_t infoTextID{};  // text id of the profile text

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("type", row.type);
    v("nameCode", row.nameCode);
    v("notiTextID", row.notiTextID);
    v("profileImageCode", row.profileImageCode);
    v("wallpaperImageCode", row.wallpaperImageCode);
    v("infoTextID", row.infoTextID);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
