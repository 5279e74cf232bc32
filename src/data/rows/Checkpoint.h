#pragma once
// A restart point of a route: where play resumes and the stats, events and locks it prescribes.
#include <cstdint>
#include <vector>
#include <string_view>

#include "data/rows/BReader.h"

class Checkpoint : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Checkpoint"; }

  int32_t num{};
  int32_t routeID{};  // key of the Route
  int32_t resetID{};  // chat id at which play restarts
  int32_t titleID{};  // text id
  int32_t char1{};
  int32_t stat1{};
  int32_t char2{};
  int32_t stat2{};
  int32_t char3{};
  int32_t stat3{};
  int32_t char4{};
  int32_t stat4{};
  int32_t char5{};
  int32_t stat5{};
  int32_t char6{};
  int32_t stat6{};
  int32_t char7{};
  int32_t stat7{};
  int32_t char8{};
  int32_t stat8{};
  std::vector<uint32_t> events{};  // events that hold after the restart
  std::vector<uint32_t> charaterDisable{};  // characters locked again on restart (the table's field name, as spelled)
  std::vector<uint32_t> historyDisable{};  // history entries disabled on restart

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("routeID", row.routeID);
    v("resetID", row.resetID);
    v("titleID", row.titleID);
    v("char1", row.char1);
    v("stat1", row.stat1);
    v("char2", row.char2);
    v("stat2", row.stat2);
    v("char3", row.char3);
    v("stat3", row.stat3);
    v("char4", row.char4);
    v("stat4", row.stat4);
    v("char5", row.char5);
    v("stat5", row.stat5);
    v("char6", row.char6);
    v("stat6", row.stat6);
    v("char7", row.char7);
    v("stat7", row.stat7);
    v("char8", row.char8);
    v("stat8", row.stat8);
    v("events", row.events);
    v("charaterDisable", row.charaterDisable);
    v("historyDisable", row.historyDisable);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
