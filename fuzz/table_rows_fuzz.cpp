// libFuzzer target over the row parsers of every table: the first byte picks the table, the rest is the
// file. Reading must stay inside the bytes, the quick and the checked row readers must agree, and whatever
// rows were read must survive writing and reading again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/Table.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Log.h"

namespace {

// Rows one after another; each row is read by the row reader and again by the checked reader alone, which
// must agree on where the row ends, whether it is whole and what it holds.
template <class T>
std::vector<uint8_t> ParseAndRewrite(const uint8_t* data, size_t size) {
  BinaryWriter out;
  BinaryReader reader(data, size);
  while (reader.HasBytes()) {
    BinaryReader checked = reader;
    T row, alone;
    const bool whole = row.Read(&reader);
    if (whole != ReadFieldsChecked(alone, checked) || reader.Position() != checked.Position()) std::abort();
    if (!whole) break;
    BinaryWriter a, b;
    WriteFields(row, a);
    WriteFields(alone, b);
    if (a.Bytes() != b.Bytes()) std::abort();
    WriteFields(row, out);
  }
  return out.Take();
}

template <class T>
void Check(const uint8_t* data, size_t size) {
  Table::ResetForTests();
  BinaryReader reader(data, size);
  const ParseResult result = ParseRows<T>(reader);
  if (reader.Position() > size) std::abort();
  if (result.broken && reader.Ok()) std::abort();

  // Writing normalises (booleans to 1, padded lengths to their shortest form); after that the bytes must be
  // a fixed point.
  const std::vector<uint8_t> once = ParseAndRewrite<T>(data, size);
  const std::vector<uint8_t> twice = ParseAndRewrite<T>(once.data(), once.size());
  if (once != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::SetConsoleLogging(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const int tables = [] {
    int n = 0;
    ForEachTableType([&n]<class T>() { ++n; });
    return n;
  }();
  const int pick = data[0] % tables;
  int index = 0;
  ForEachTableType([&]<class T>() {
    if (index++ == pick) Check<T>(data + 1, size - 1);
  });
  return 0;
}
