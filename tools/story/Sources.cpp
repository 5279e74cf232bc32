/*
 * Turns a folder of tab-separated files into a Story and a Story back into such texts. LoadSources
 * reads the shared tables first, since the speakers that chapter rows name are resolved from them,
 * and then splits each chapter line into a script row and a text row. WriteSources joins those
 * pairs again and writes costs and speakers by name where it can. Both directions walk a row class
 * through its Fields, so the order given there ties headers, column plans and cells together. Bad
 * input on loading throws a SourceError with its place.
 */
#include "Sources.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "Codec.h"
#include "Lint.h"
#include "Progress.h"
#include "Speakers.h"
#include "Tsv.h"

namespace fs = std::filesystem;

namespace story {
namespace {

bool IsChoiceKind(int32_t kind) { return OptionCount(kind) > 0; }

// Cost types may be written by name in a choice row's value1; the table holds their numbers.
std::string CostNamesToNumbers(const std::string& value) {
  // Works through the comma-separated pieces and replaces only those that name a cost; everything
  // else, unknown words included, is copied as written.
  std::string out;
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string trimmed = piece;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(trimmed.begin());
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    // A piece made only of digits, signs and spaces is never taken for a name, so " 3" keeps its
    // space and is not rewritten.
    bool isName = !trimmed.empty() && trimmed.find_first_not_of("0123456789+- ") != std::string::npos;
    if (auto v = ParseName(NameSet::TicketCost, trimmed); v && isName) piece = std::to_string(*v);
    out += piece;
    if (comma == std::string::npos) break;
    out += ',';
    start = comma + 1;
  }
  return out;
}

// The reverse, only where the numbers are exactly what CostNamesToNumbers makes (so the round trip holds).
std::string CostNumbersToNames(const std::string& value) {
  if (value.empty()) return value;
  std::string out;
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    std::string piece = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // One unfit piece leaves the whole cell as it was: "1,2" becomes two names, but "1,12" and "1,
    // 2" come back unchanged.
    if (piece.size() != 1 || piece[0] < '0' || piece[0] > '4') return value;
    out += NameOf(NameSet::TicketCost, piece[0] - '0');
    if (comma == std::string::npos) break;
    out += ',';
    start = comma + 1;
  }
  return out;
}

// The header column of each field of a row class, in field order (-1 when the column is left out), and
// the name table each field is written with; worked out once per file, not per row.
struct ColumnPlan {
  // Both lists have one entry per field in the order of Row::Fields, and ReadRowCells steps
  // through them with a single counter.
  std::vector<int> columns;
  std::vector<std::optional<NameSet>> names;
};

// The probe row exists only so that Fields can be walked for its names; its values are never used.
template <class Row>
ColumnPlan PlanColumns(const TsvDocument& doc, std::string_view table) {
  ColumnPlan plan;
  Row probe;
  Row::Fields(probe, [&](const char* name, auto&) {
    plan.columns.push_back(doc.IndexOf(name));
    plan.names.push_back(NamesFor(table, name));
  });
  return plan;
}

// Reads the cells of one row into a row object.
template <class Row>
void ReadRowCells(const TsvDocument& doc, const TsvRow& line, const ColumnPlan& plan, Row& row) {
  // k counts fields, not columns. It moves on before the early return below, or a left-out column
  // would make the later fields use the wrong plan entries.
  size_t k = 0;
  Row::Fields(row, [&](const char* name, auto& field) {
    const int index = plan.columns[k];
    const auto& names = plan.names[k];
    ++k;
    if (index < 0) return;  // a left-out column keeps the default
    // index is a position in the header, so the row's cells must reach as far as the header does.
    const TsvCell& cell = line.cells[index];
    if (auto error = ParseField(cell.text, names, field)) {
      throw SourceError(doc.File(), line.line, cell.column, std::string(name) + ": " + *error);
    }
  });
}

template <class Row>
std::vector<std::string> FieldsOf() {
  return FieldNames<Row>();
}

// Refuses a file without a key column and one with a column that no field claims. PlanColumns
// gives an unknown name no notice, so a misspelled column would otherwise leave its field at the
// default in each row.
void CheckHeader(const TsvDocument& doc, const std::set<std::string>& known) {
  if (doc.IndexOf("num") < 0 && doc.IndexOf("Num") < 0) {
    throw SourceError(doc.File(), doc.HeaderLine(), 1, "expected a num column in the header");
  }
  std::string list;
  for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
  for (size_t i = 0; i < doc.Header().size(); ++i) {
    if (!known.count(doc.Header()[i])) {
      // The column of the header cell: count the tabs before it.
      int column = 1;
      // For the header "num", "foo" with foo unknown, this gives 1 + 3 + 1 = 5, the position of
      // the f. Lengths are in bytes.
      for (size_t k = 0; k < i; ++k) column += static_cast<int>(doc.Header()[k].size()) + 1;
      throw SourceError(doc.File(), doc.HeaderLine(), column,
                        "unknown field '" + doc.Header()[i] + "'; expected one of " + list);
    }
  }
}

template <class Row>
void LoadShared(const fs::path& file, Sheet<Row>& sheet, std::string_view rowClass) {
  TsvDocument doc = TsvDocument::Load(file.string());
  auto names = FieldsOf<Row>();
  CheckHeader(doc, std::set<std::string>(names.begin(), names.end()));
  const ColumnPlan plan = PlanColumns<Row>(doc, rowClass);
  for (const TsvRow& line : doc.Rows()) {
    Row row;
    ReadRowCells(doc, line, plan, row);
    // Keeps the file and line beside the row, so that later findings can point to the source.
    sheet.Add(std::move(row), {doc.File(), line.line});
  }
}

// The field index of a field name in a row class's field order.
template <class Row>
size_t FieldIndex(std::string_view field) {
  // A name that is not found gives the number of fields, one past the end of a plan, so callers
  // must pass a name that Fields lists.
  const std::vector<std::string> names = FieldsOf<Row>();
  return static_cast<size_t>(std::find(names.begin(), names.end(), field) - names.begin());
}

// A speaker cell: a text id, or the name of a character.
int32_t ReadSpeaker(const TsvDocument& doc, const TsvRow& line, int index, const Speakers& speakers) {
  const TsvCell& cell = line.cells[index];
  int32_t id = 0;
  // ParseInt32 returns an error or nothing, so nothing means that the cell is a number. Numbers
  // win over names: a character named only with digits cannot be reached by name here.
  if (!ParseInt32(cell.text, std::nullopt, id)) return id;
  std::string name;
  if (auto error = ParseString(cell.text, name)) throw SourceError(doc.File(), line.line, cell.column, "nameCode: " + *error);
  const Speakers::Resolved r = speakers.Resolve(name);
  if (!r.error.empty()) throw SourceError(doc.File(), line.line, cell.column, "nameCode: " + r.error);
  return r.textId;
}

// Each line holds a script row and its texts side by side. It is read twice, once with each
// class's plan, and gives one row to each sheet.
void LoadChapter(const fs::path& file, Chapter& chapter, const Speakers& speakers) {
  TsvDocument doc = TsvDocument::Load(file.string());
  auto script = FieldsOf<ChatData>();
  auto texts = FieldsOf<ChatLanguage>();
  // A header may use the fields of either class; the set merges num, which both of them have.
  std::set<std::string> known(script.begin(), script.end());
  known.insert(texts.begin(), texts.end());
  CheckHeader(doc, known);
  int value1 = doc.IndexOf("value1");
  ColumnPlan scriptPlan = PlanColumns<ChatData>(doc, "ChatData");
  const int speakerColumn = doc.IndexOf("nameCode");
  // With -1, ReadRowCells leaves nameCode at its default instead of parsing a character's name as
  // a plain field. This must happen before the first row is read.
  scriptPlan.columns[FieldIndex<ChatData>("nameCode")] = -1;  // read by ReadSpeaker
  const ColumnPlan textPlan = PlanColumns<ChatLanguage>(doc, "ChatLanguage");
  chapter.script.rows.reserve(doc.Rows().size());
  chapter.texts.rows.reserve(doc.Rows().size());
  for (const TsvRow& line : doc.Rows()) {
    ChatData row;
    ReadRowCells(doc, line, scriptPlan, row);
    if (speakerColumn >= 0) row.nameCode = ReadSpeaker(doc, line, speakerColumn, speakers);
    ChatLanguage text;
    ReadRowCells(doc, line, textPlan, text);
    // Needs row.type, so it waits until the whole script row is read.
    if (IsChoiceKind(row.type) && value1 >= 0) row.value1 = CostNamesToNumbers(row.value1);
    // Both sheets get a row for each line, at the same index and place; WriteSources relies on
    // that pairing.
    chapter.script.Add(std::move(row), {doc.File(), line.line});
    chapter.texts.Add(std::move(text), {doc.File(), line.line});
  }
}

// chapter<N>.tsv -> N, or 0.
int ChapterNumber(const std::string& fileName) {
  // "chapter" and ".tsv" take 7 + 4 = 11 characters, so a longer name has something between them:
  // chapter12.tsv has 13, which leaves the 2 characters "12".
  if (fileName.rfind("chapter", 0) != 0 || fileName.size() <= 11 || fileName.substr(fileName.size() - 4) != ".tsv") return 0;
  std::string digits = fileName.substr(7, fileName.size() - 11);
  // Without the rule against a leading zero, chapter07.tsv and chapter7.tsv would both load as
  // chapter 7. Three digits or more also give 0.
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos || digits[0] == '0') return 0;
  return std::stoi(digits);
}

// Header and cells both follow the order of Row::Fields, so they line up without any lookup.
template <class Row>
std::string SheetText(const Sheet<Row>& sheet, std::string_view table, const std::string& comment) {
  TsvWriter writer(FieldsOf<Row>(), comment);
  for (const Row& row : sheet.rows) {
    std::vector<std::string> cells;
    Row::Fields(row, [&](const char* name, const auto& field) { cells.push_back(FormatField(field, NamesFor(table, name))); });
    writer.AddRow(cells);
  }
  return writer.Text();
}

}  // namespace

// Accepts the source folder itself or its parent. The story subfolder is taken only if neither
// tables nor chapters lies directly in dir; otherwise dir comes back unchanged, even when it does
// not exist.
std::string SourcesRoot(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(fs::path(dir) / "tables", ec) && !fs::is_directory(fs::path(dir) / "chapters", ec) &&
      fs::is_directory(fs::path(dir) / "story", ec)) {
    return (fs::path(dir) / "story").string();
  }
  return dir;
}

// Order matters: shared tables, then a search for stray files, then the chapters. The first error
// throws, so no partly read story is returned.
Story LoadSources(const std::string& dirIn, std::vector<std::string>* notes, Progress* progress) {
  const fs::path dir = SourcesRoot(dirIn);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw SourceError(dir.string(), 1, 1, "expected a folder of story sources");
  Story story;
  story.ForEachShared([&](auto& sheet) {
    using Row = typename std::remove_reference_t<decltype(sheet)>::RowType;
    fs::path file = dir / "tables" / (sheet.name + ".tsv");
    // A missing table is not an error: its sheet stays empty, and a note is left if the caller
    // asked for notes.
    if (fs::is_regular_file(file, ec)) {
      LoadShared<Row>(file, sheet, sheet.name);
    } else if (notes) {
      notes->push_back(file.string() + ": no source; the table " + sheet.name + " stays empty");
    }
  });
  // The loop above asks only for the names it knows, so a misspelled table file would go
  // unnoticed; this pass finds files that no sheet claims.
  if (fs::is_directory(dir / "tables", ec)) {
    for (const auto& e : fs::directory_iterator(dir / "tables")) {
      if (e.path().extension() != ".tsv" || e.path().filename().string()[0] == '.') continue;  // editors' lock files
      bool known = false;
      story.ForEachShared([&](auto& sheet) { known = known || e.path().stem() == sheet.name; });
      if (!known) throw SourceError(e.path().string(), 1, 1, "expected the name of a shared table (Achievement, Character, ... Timeline)");
    }
  }
  if (fs::is_directory(dir / "chapters", ec)) {
    // Must follow the shared tables, since the story holds nothing to resolve names from before
    // they are read.
    const Speakers speakers = Speakers::Of(story);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir / "chapters")) {
      if (e.path().extension() == ".tsv" && e.path().filename().string()[0] != '.') files.push_back(e.path());
    }
    // Gives a fixed order, by name and not by number: chapter10.tsv comes before chapter2.tsv.
    // Each chapter is still stored under its own number.
    std::sort(files.begin(), files.end());
    if (progress) progress->SetTotal(files.size());
    for (const fs::path& f : files) {
      int n = ChapterNumber(f.filename().string());
      if (!IsChapterNumber(n)) {
        throw SourceError(f.string(), 1, 1, "expected a chapter file named chapter1.tsv to chapter16.tsv (or chapter99.tsv)");
      }
      Chapter& chapter = story.chapters[n];
      chapter.number = n;
      chapter.script.name = "ChatData" + std::to_string(n);
      chapter.texts.name = "Chat" + std::to_string(n) + "KOR";
      // f must stay a reference into files, because its address gives its index. That is also the
      // number of files already done, so the first step reports 0.
      if (progress) progress->Step(f.filename().string(), static_cast<size_t>(&f - files.data()));
      LoadChapter(f, chapter, speakers);
    }
  }
  return story;
}

// Returns the texts keyed by relative path and writes nothing to disk. Throws if a chapter's
// script and texts do not pair up row by row.
std::map<std::string, std::string> WriteSources(const Story& story) {
  std::map<std::string, std::string> files;
  story.ForEachShared([&](const auto& sheet) {
    files["tables/" + sheet.name + ".tsv"] = SheetText(sheet, sheet.name, "Table " + sheet.name + " (written by story decompile)");
  });
  const Speakers speakers = Speakers::Of(story);
  for (const auto& [n, chapter] : story.chapters) {
    // The loop below uses one index for both sheets, so equal sizes must be settled first.
    if (chapter.script.rows.size() != chapter.texts.rows.size()) {
      throw std::runtime_error(chapter.script.name + " has " + std::to_string(chapter.script.rows.size()) + " rows but " +
                               chapter.texts.name + " has " + std::to_string(chapter.texts.rows.size()) +
                               "; a chapter file holds them in pairs");
    }
    std::vector<std::string> header = FieldsOf<ChatData>();
    for (const std::string& f : FieldsOf<ChatLanguage>()) {
      // num is written once, from the script row. The cell loop below skips it in the same way; if
      // the two differed, the text cells would shift against the header.
      if (f != "num") header.push_back(f);
    }
    TsvWriter writer(header, "Chapter " + std::to_string(n) + ": " + chapter.script.name + " and " + chapter.texts.name +
                                 " (written by story decompile)");
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      const ChatData& row = chapter.script.rows[i];
      const ChatLanguage& text = chapter.texts.rows[i];
      // Equal sizes do not prove that rows match, and only the script's num is written, so a
      // differing text num would be lost.
      if (row.num != text.num) {
        throw std::runtime_error(chapter.texts.name + " row " + std::to_string(i + 1) + " has num " + std::to_string(text.num) +
                                 " where " + chapter.script.name + " has " + std::to_string(row.num) +
                                 "; a chapter file holds them in pairs");
      }
      std::vector<std::string> cells;
      ChatData::Fields(row, [&](const char* name, const auto& field) {
        std::string cell = FormatField(field, NamesFor("ChatData", name));
        // Mirrors LoadChapter, which turns cost names back into numbers for choice kinds only;
        // names written for another kind would stay words on reading.
        if (std::string_view(name) == "value1" && IsChoiceKind(row.type)) cell = CostNumbersToNames(cell);
        if (std::string_view(name) == "nameCode" && row.nameCode != 0) {
          // A text id without a speaker name stays a number, which ReadSpeaker also accepts.
          if (auto speaker = speakers.NameOf(row.nameCode)) cell = *speaker;
        }
        cells.push_back(std::move(cell));
      });
      ChatLanguage::Fields(text, [&](const char* name, const auto& field) {
        if (std::string_view(name) != "num") cells.push_back(FormatField(field, std::nullopt));
      });
      writer.AddRow(cells);
    }
    files["chapters/chapter" + std::to_string(n) + ".tsv"] = writer.Text();
  }
  return files;
}

}  // namespace story
