/*
 * Carries one language's texts out to a PO file and back into the source tables, and tells when a
 * translation no longer fits its Korean. Export and import build the same list of units from a
 * story, so the key written into msgctxt is the one import looks up. Import parses the PO file,
 * compares its entries with freshly loaded sources, gathers cell edits by file and patches only
 * those cells in the files' bytes. The hashes it stores in the content column are what lint and
 * the next export read to find stale texts, so the hash, the mark syntax and the key format must
 * stay in step.
 */
#include "Translation.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>

#include "LintChecks.h"
#include "Names.h"
#include "Sources.h"
#include "Speakers.h"
#include "Tables.h"
#include "Tsv.h"

namespace fs = std::filesystem;

namespace story {
namespace {

// The opening mark ends in a space and the closing one has none, so the two can't overlap in a
// note that holds both, and the length computed in Parse can't go below zero.
constexpr std::string_view kMarksOpen = "[[tr ", kMarksClose = "]]";

// The language column of a text row by its name, or null.
template <class Row>
auto* Column(Row& row, std::string_view name) {
  using Text = std::conditional_t<std::is_const_v<Row>, const std::string, std::string>;
  // Fields hands over the row's columns one by one, and the pointer goes straight into the row
  // passed in, so it is valid only as long as that row.
  Text* found = nullptr;
  Row::Fields(row, [&](const char* field, auto& value) {
    // The type test has to be a compile-time one: a numeric field's address would not convert to a
    // string pointer. As a result a numeric column's name gives null, as an unknown name does.
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_reference_t<decltype(value)>>, std::string>) {
      // The content column is a string too, but it holds the note and the marks, not a language's
      // text, so it must not be offered as a translation target.
      if (name == field && name != "content") found = &value;
    }
  });
  return found;
}

// The PO header's language for a column.
const char* LocaleOf(std::string_view column) {
  static const std::map<std::string_view, const char*> locales = {
      {"kor", "ko"}, {"eng", "en"}, {"cnt", "zh_TW"}, {"jpn", "ja"}, {"tha", "th"}, {"esp", "es"}, {"rus", "ru"},
      {"ger", "de"}, {"fre", "fr"}, {"tur", "tr"}, {"prt", "pt"}, {"idn", "id"}, {"vnm", "vi"}, {"cns", "zh_CN"}};
  // A column without an entry gives an empty string, which leaves the PO header's Language field
  // blank instead of stopping the export.
  auto it = locales.find(column);
  return it == locales.end() ? "" : it->second;
}

// The time is taken in UTC, which is why the +0000 offset can be a fixed part of the format.
std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M+0000", &utc);
  return buf;
}

// Eight digits with leading zeros, plus the terminator, fill the nine bytes exactly. A hash of
// 0x1f comes out as "0000001f".
std::string Hex(uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// One text a translator translates: an interface text or a chat row's text.
struct Unit {
  // The speaker is there to help the translator; import cuts it off again, so a speaker renamed
  // since the export does not stop the entry from matching.
  std::string context;  // msgctxt: "<chat id> <speaker>" or "LanguageKOR <num>"
  std::string key;      // the context's first part, which import matches
  // Points into the story the unit was built from, so that story must outlive the unit and its row
  // vectors must not change meanwhile.
  const LocalizedRow* row;
  Where at;
  std::vector<std::string> comments;
};

// Lists the interface texts first, then the chapters' chat texts, leaving out rows without Korean
// because there is nothing to translate from. The where vectors run parallel to the rows, so one
// index serves both.
std::vector<Unit> UnitsOf(const Story& story) {
  std::vector<Unit> units;
  for (size_t i = 0; i < story.language.rows.size(); ++i) {
    const Language& r = story.language.rows[i];
    if (r.kor.empty()) continue;
    const std::string key = "LanguageKOR " + std::to_string(r.num);
    units.push_back({key, key, &r, story.language.where[i], {"interface text" + (r.content.empty() ? "" : ": " + TranslationMarks::Parse(r.content).note)}});
  }
  const Speakers speakers = Speakers::Of(story);
  for (const auto& [n, chapter] : story.chapters) {
    std::map<int, const ChatData*> script;
    // The script is indexed by row number so that a text finds its type and speaker; if a number
    // occurs twice, emplace keeps the first row.
    for (const ChatData& r : chapter.script.rows) script.emplace(r.num, &r);
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i) {
      const ChatLanguage& t = chapter.texts.rows[i];
      auto s = script.find(t.num);
      // A text is left out when no script row has its number, when it has no Korean, or when its
      // row is of a type that does not show text.
      if (s == script.end() || t.kor.empty() || !lint::ShowsText(s->second->type)) continue;
      const ChatData& row = *s->second;
      std::string speaker;
      // A name code without a known name still gives the translator something to go by: code 57
      // becomes "text 57". Code 0 means no speaker, and the context is then the bare row number.
      if (row.nameCode != 0) speaker = speakers.NameOf(row.nameCode).value_or("text " + std::to_string(row.nameCode));
      const std::string key = std::to_string(t.num);
      Unit u{speaker.empty() ? key : key + " " + speaker, key, &t, chapter.texts.where[i], {}};
      std::string what = "chapter " + std::to_string(n) + ", " + NameOf(NameSet::NodeType, row.type);
      if (!speaker.empty()) what += ", speaker: " + speaker;
      u.comments.push_back(what);
      if (const int options = OptionCount(row.type)) {
        u.comments.push_back(std::to_string(options) + " repl" + (options == 1 ? "y" : "ies") + ", split at \"/\": keep the count");
      }
      if (t.kor.find(';') != std::string::npos) u.comments.push_back("\";\" is a line break");
      if (const std::string note = TranslationMarks::Parse(t.content).note; !note.empty()) u.comments.push_back("note: " + note);
      units.push_back(std::move(u));
    }
  }
  return units;
}

// Whether a translation was made from an older Korean text and not edited since.
bool OutOfDate(const LocalizedRow& row, const std::string& column, const std::string& text) {
  // With a mark of A/B the text is stale when the Korean no longer hashes to A while the
  // translation still hashes to B. If the translation changed as well, somebody has edited it
  // since the import, and it is taken as current. A column without a mark is never stale, since
  // nothing is known about its origin.
  const TranslationMarks marks = TranslationMarks::Parse(row.content);
  auto it = marks.languages.find(column);
  return it != marks.languages.end() && it->second.first != TextHash(row.kor) && it->second.second == TextHash(text);
}

// Keeps the whole text on one PO line by escaping the characters that would end the string or the
// line. PoUnquote reverses exactly these five escapes, so a new one has to be added in both.
std::string PoQuote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

struct PoEntry {
  int line = 0;  // where the entry starts
  std::string context, id, str;
  // hasContext separates the PO header, which has an empty msgid and no msgctxt, from an entry
  // whose msgid is merely empty.
  bool hasContext = false, fuzzy = false;
};

class PoError : public std::runtime_error {
 public:
  PoError(const std::string& file, int line, const std::string& what) : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

// Trailing blanks are dropped first, then the quotes are required at both ends. An escape that
// PoQuote does not write is an error rather than passed through, so a text can't come back subtly
// changed.
std::string PoUnquote(std::string_view s, const std::string& file, int line) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') throw PoError(file, line, "expected a quoted string");
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // The last character is the closing quote, so a backslash right before it has nothing to
    // escape. In "ab\" the size is 5 and the backslash is at 3, and 3 + 2 reaches the size.
    if (i + 2 >= s.size()) throw PoError(file, line, "a backslash ends the string");
    switch (s[++i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: throw PoError(file, line, std::string("unknown escape \\") + s[i]);
    }
  }
  return out;
}

// Reads line by line, with target pointing at the string that a following quoted line continues.
// An entry is stored only when the next one starts, a comment follows it or the file ends, because
// until then more lines may be added to it. Syntax errors throw with file and line.
std::vector<PoEntry> ParsePo(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file + ": cannot read the PO file");
  std::vector<PoEntry> entries;
  PoEntry current;
  // The fuzzy flag stands in a comment above its entry, so it is held here until the msgctxt or
  // msgid that opens the entry takes it and clears it.
  bool open = false, fuzzyNext = false;
  std::string* target = nullptr;
  int lineNo = 0;
  // Target points into current, so it has to be cleared together with it; otherwise a stray quoted
  // line would be added to the fresh entry instead of being refused.
  auto finish = [&] {
    if (open) entries.push_back(current);
    current = PoEntry{};
    open = false;
    target = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view l(line);
    while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
    if (l.empty()) continue;
    if (l.substr(0, 2) == "#~") continue;  // an obsolete entry
    if (l.front() == '#') {
      if (target) finish();
      if (l.substr(0, 2) == "#,") fuzzyNext = fuzzyNext || l.find("fuzzy") != std::string_view::npos;
      continue;
    }
    // Requires a blank after the word, so "msgid_plural" does not pass as "msgid" and gets to the
    // plural error further down. On a match it also strips the word, leaving the quoted string in
    // l.
    auto keyword = [&](std::string_view word) {
      if (l.substr(0, word.size()) != word || l.size() == word.size() || (l[word.size()] != ' ' && l[word.size()] != '\t')) return false;
      l.remove_prefix(word.size() + 1);
      return true;
    };
    if (keyword("msgctxt")) {
      finish();
      open = true;
      current.line = lineNo;
      current.fuzzy = fuzzyNext;
      fuzzyNext = false;
      current.hasContext = true;
      current.context = PoUnquote(l, file, lineNo);
      target = &current.context;
    } else if (keyword("msgid")) {
      // A msgid belongs to the open entry only if it comes straight after that entry's msgctxt. In
      // any other case it starts an entry without context, which is how the header is read.
      if (!open || !current.id.empty() || target != &current.context) {
        finish();
        open = true;
        current.line = lineNo;
        current.fuzzy = fuzzyNext;
        fuzzyNext = false;
      }
      current.id = PoUnquote(l, file, lineNo);
      target = &current.id;
    } else if (keyword("msgstr")) {
      if (!open) throw PoError(file, lineNo, "msgstr without a msgid");
      current.str = PoUnquote(l, file, lineNo);
      target = &current.str;
    } else if (l.front() == '"') {
      if (!target) throw PoError(file, lineNo, "a string outside an entry");
      *target += PoUnquote(l, file, lineNo);
    } else if (l.substr(0, 12) == "msgid_plural" || l.substr(0, 7) == "msgstr[") {
      throw PoError(file, lineNo, "plural forms are not used by the story");
    } else {
      throw PoError(file, lineNo, "expected msgctxt, msgid, msgstr, a string or a comment");
    }
  }
  finish();
  return entries;
}

// The value of a header field ("X-Threadlight-Column: eng").
std::string HeaderField(const std::vector<PoEntry>& entries, std::string_view field) {
  // Only entries with an empty msgid and no context count as a header. The first line with the
  // field name, a colon and something after it wins, and spaces around the value are dropped.
  for (const PoEntry& e : entries) {
    if (!e.id.empty() || e.hasContext) continue;
    std::istringstream lines(e.str);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() > field.size() + 1 && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':') {
        std::string value = line.substr(field.size() + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        return value;
      }
    }
  }
  return {};
}

// A cell to rewrite in a source file: the row's line, the header column, the new (unescaped) text.
struct CellEdit {
  int line;
  std::string column;
  std::string text;
};

// A source file's bytes with only the given cells rewritten; every other byte stays as it was.
std::string EditedText(const std::string& file, const std::vector<CellEdit>& edits) {
  // Loads the file anew and finds the rows by line number, so the edits must come from sources
  // read from the same state of the file. It writes nothing itself; a missing column, row or cell
  // throws.
  const TsvDocument doc = TsvDocument::Load(file);
  std::map<size_t, std::pair<size_t, std::string>, std::greater<>> replace;  // offset -> (length, bytes), last first
  for (const CellEdit& e : edits) {
    const int index = doc.IndexOf(e.column);
    if (index < 0) throw std::runtime_error(file + ": no " + e.column + " column in the header; add it to take the translation");
    const TsvRow* row = nullptr;
    for (const TsvRow& r : doc.Rows()) {
      if (r.line == e.line) row = &r;
    }
    if (!row) throw std::runtime_error(file + ":" + std::to_string(e.line) + ": the row is gone; read the sources again");
    const std::string bytes = Escape(e.text);
    // Cells past the given count were only padded on by the parser and have no bytes in the file,
    // so there is no offset at which to replace them.
    if (static_cast<size_t>(index) >= row->given) {
      throw std::runtime_error(file + ":" + std::to_string(e.line) + ": the row has fewer cells than the header; write it as wide as the header first");
    }
    const TsvCell& cell = row->cells[index];
    // The cell is a view into the document's text, so the pointer difference is its byte offset. A
    // second edit of the same cell replaces the first.
    replace[static_cast<size_t>(cell.text.data() - doc.Raw().data())] = {cell.text.size(), bytes};
  }
  std::string text = doc.Raw();
  // The map is ordered from the highest offset down, so a replacement that changes the length
  // moves only bytes that are already done, and the offsets still to come hold.
  for (const auto& [offset, change] : replace) text.replace(offset, change.first, change.second);
  return text;
}

void WriteFile(const std::string& file, const std::string& text) {
  // The new text goes to a file next to the target and is renamed over it only after a successful
  // flush, so a failed write leaves the old file as it was. The inner block closes the stream
  // before the rename.
  const std::string temp = file + ".import";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error(temp + ": cannot write");
  }
  fs::rename(temp, file);
}

}  // namespace

// The bytes are taken as unsigned because a signed char would extend its sign over the upper bits
// for Korean text and give another hash. The results are stored in the sources: with a changed
// function the old marks would match no text, and OutOfDate would quietly stop reporting them.
uint32_t TextHash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

TranslationMarks TranslationMarks::Parse(std::string_view content) {
  TranslationMarks marks;
  // Searches from the end and demands the closing mark as the very last characters, so brackets
  // elsewhere in a hand-written note stay part of the note.
  const size_t open = content.rfind(kMarksOpen);
  if (open == std::string_view::npos || content.size() < kMarksClose.size() ||
      content.substr(content.size() - kMarksClose.size()) != kMarksClose) {
    marks.note = content;
    return marks;
  }
  std::istringstream items(std::string(content.substr(open + kMarksOpen.size(), content.size() - kMarksClose.size() - open - kMarksOpen.size())));
  for (std::string item; items >> item;) {
    // In "eng=1a2b3c4d/5e6f7a8b" the equals sign is at 3 and the slash at 12, which gives the
    // column, eight hex digits for the Korean and the rest for the translation. Items without this
    // shape are passed over.
    const size_t eq = item.find('='), slash = item.find('/');
    if (eq == std::string::npos || slash == std::string::npos || slash < eq) continue;
    try {
      marks.languages[item.substr(0, eq)] = {static_cast<uint32_t>(std::stoul(item.substr(eq + 1, slash - eq - 1), nullptr, 16)),
                                             static_cast<uint32_t>(std::stoul(item.substr(slash + 1), nullptr, 16))};
    } catch (const std::exception&) {
      // a mark someone broke by hand tells nothing
    }
  }
  std::string_view note = content.substr(0, open);
  // Takes off the one space that Text puts between note and marks, so that reading and writing a
  // note repeatedly does not make it grow.
  if (!note.empty() && note.back() == ' ') note.remove_suffix(1);
  marks.note = note;
  return marks;
}

// Without marks the note comes back bare, with no empty brackets. The map keeps the columns
// sorted, so the same marks give the same text whatever order they were added in.
std::string TranslationMarks::Text() const {
  if (languages.empty()) return note;
  std::string out = note + (note.empty() ? "" : " ") + std::string(kMarksOpen);
  bool first = true;
  for (const auto& [column, hashes] : languages) {
    out += (first ? "" : " ") + column + "=" + Hex(hashes.first) + "/" + Hex(hashes.second);
    first = false;
  }
  return out + std::string(kMarksClose);
}

bool IsTranslationColumn(std::string_view column) {
  LocalizedRow probe;
  return column != "kor" && Column(probe, column) != nullptr;
}

// Goes by the marks in a row, not by its columns, so translations that were never imported give no
// warning. A mark naming an unknown column is skipped.
void LintTranslations(const Story& story, std::vector<Finding>& findings) {
  auto check = [&](const LocalizedRow& row, const Where& at, const std::string& what) {
    for (const auto& [column, hashes] : TranslationMarks::Parse(row.content).languages) {
      const std::string* text = Column(row, column);
      if (text && OutOfDate(row, column, *text)) {
        findings.push_back({Finding::Level::Warning, at, what + ": the " + column + " text is out of date: the Korean changed after it was translated"});
      }
    }
  };
  for (size_t i = 0; i < story.language.rows.size(); ++i) check(story.language.rows[i], story.language.where[i], "interface text " + std::to_string(story.language.rows[i].num));
  for (const auto& [n, chapter] : story.chapters) {
    for (size_t i = 0; i < chapter.texts.rows.size(); ++i) check(chapter.texts.rows[i], chapter.texts.where[i], "row " + std::to_string(chapter.texts.rows[i].num));
  }
}

// Returns 1 for an unknown column or a failed write, otherwise 0; the messages go to err. The PO
// text is built in memory first, so the output file is not truncated until the story has been
// loaded and laid out.
int ExportTranslation(const std::string& path, const std::string& language, const std::string& poFile, std::ostream& err) {
  if (!IsTranslationColumn(language)) {
    err << "story export-translation: '" << language << "' is not a language column (eng, cns, jpn, ...; kor is the source)\n";
    return 1;
  }
  std::vector<Finding> problems;
  const Story story = IsDataFolder(path) ? LoadTables(path, &problems) : LoadSources(path);
  for (const Finding& p : problems) err << p.Text() << "\n";
  std::ostringstream po;
  po << "# Threadlight story texts in " << language << " (written by story export-translation)\n"
     << "msgid \"\"\nmsgstr \"\"\n"
     << "\"Project-Id-Version: Threadlight story\\n\"\n"
     << "\"Report-Msgid-Bugs-To: \\n\"\n"
     << "\"PO-Revision-Date: " << Now() << "\\n\"\n"
     << "\"Last-Translator: \\n\"\n"
     << "\"Language-Team: \\n\"\n"
     << "\"Language: " << LocaleOf(language) << "\\n\"\n"
     << "\"MIME-Version: 1.0\\n\"\n"
     << "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
     << "\"Content-Transfer-Encoding: 8bit\\n\"\n"
     << "\"X-Threadlight-Column: " << language << "\\n\"\n";
  size_t count = 0, untranslated = 0, stale = 0;
  for (const Unit& u : UnitsOf(story)) {
    // Can't be null, because the column name passed IsTranslationColumn above.
    const std::string& text = *Column(*u.row, language);
    po << "\n";
    for (const std::string& c : u.comments) po << "#. " << c << "\n";
    po << "#: " << u.at.file << ":" << u.at.line << "\n";
    // Stale texts go out with their old translation but flagged fuzzy, and import skips them until
    // the translator clears the flag. The flag has to stand before msgctxt, as ParsePo gives it to
    // the entry that follows.
    if (!text.empty() && OutOfDate(*u.row, language, text)) {
      po << "#, fuzzy\n";
      ++stale;
    }
    po << "msgctxt " << PoQuote(u.context) << "\nmsgid " << PoQuote(u.row->kor) << "\nmsgstr " << PoQuote(text) << "\n";
    ++count;
    if (text.empty()) ++untranslated;
  }
  std::ofstream out(poFile, std::ios::binary | std::ios::trunc);
  out << po.str();
  if (!out.flush()) {
    err << "story export-translation: cannot write " << poFile << "\n";
    return 1;
  }
  err << "story export-translation: " << count << " texts into " << poFile << " (" << untranslated << " untranslated, " << stale
      << " out of date, marked fuzzy)\n";
  return 0;
}

int ImportTranslation(const std::string& sourcesDir, const std::string& poFile, const std::string& languageGiven, std::ostream& err) {
  if (IsDataFolder(sourcesDir)) {
    err << "story import-translation: " << sourcesDir << " is a data folder; translations go into the sources\n";
    return 1;
  }
  const std::vector<PoEntry> entries = ParsePo(poFile);
  const std::string column = HeaderField(entries, "X-Threadlight-Column");
  // The language given by the caller must agree with the header if both are there, so that one
  // language's file can't land in another's column. If both are empty, the column check below
  // refuses.
  std::string language = languageGiven.empty() ? column : languageGiven;
  if (!column.empty() && !languageGiven.empty() && column != languageGiven) {
    err << "story import-translation: " << poFile << " holds " << column << " texts, not " << languageGiven << "\n";
    return 1;
  }
  if (!IsTranslationColumn(language)) {
    err << "story import-translation: '" << language << "' is not a language column; give --lang\n";
    return 1;
  }
  const Story story = LoadSources(sourcesDir);
  std::map<std::string, const Unit*> byKey;
  const std::vector<Unit> units = UnitsOf(story);
  // The map points into units, which therefore must not be changed from here on. For a repeated
  // key the first unit is kept.
  for (const Unit& u : units) byKey.emplace(u.key, &u);

  std::map<std::string, std::vector<CellEdit>> edits;  // by file
  size_t changed = 0, confirmed = 0, skipped = 0;
  for (const PoEntry& e : entries) {
    if (e.id.empty() && !e.hasContext) continue;  // the header
    if (e.fuzzy || e.str.empty()) {
      ++skipped;
      continue;
    }
    // Cuts the context back to its key. "1005 Name" ends at the first space and gives "1005"; for
    // "LanguageKOR 12" the search starts after the 12-character prefix, finds no space and keeps
    // the whole.
    const std::string key = e.context.substr(0, e.context.find(' ', e.context.rfind("LanguageKOR ", 0) == 0 ? 12 : 0));
    auto it = byKey.find(key);
    if (it == byKey.end()) {
      err << poFile << ":" << e.line << ": warning: msgctxt '" << e.context << "' names no text of the story; skipped\n";
      ++skipped;
      continue;
    }
    const Unit& u = *it->second;
    // The translation was made from the msgid, so if the sources now hold other Korean, importing
    // it would record a hash of a text the translator never saw.
    if (u.row->kor != e.id) {
      err << poFile << ":" << e.line << ": warning: the Korean of " << u.key << " changed since the export; skipped (export again)\n";
      ++skipped;
      continue;
    }
    const std::string& current = *Column(*u.row, language);
    TranslationMarks marks = TranslationMarks::Parse(u.row->content);
    const std::pair<uint32_t, uint32_t> hashes{TextHash(u.row->kor), TextHash(e.str)};
    const bool marked = marks.languages.count(language) && marks.languages[language] == hashes;
    // Text and mark both match already, so importing the same file twice writes nothing the second
    // time.
    if (current == e.str && marked) continue;
    marks.languages[language] = hashes;
    auto& fileEdits = edits[u.at.file];
    if (current != e.str) {
      fileEdits.push_back({u.at.line, language, e.str});
      ++changed;
    } else {
      // The text is unchanged but its mark is missing or old, as when a translator clears the
      // fuzzy flag and keeps the wording. Rewriting the mark alone ends the stale warning.
      ++confirmed;
    }
    // The marks were parsed from the row's own note, so those of the other languages and the
    // note's wording are written back with the new one.
    fileEdits.push_back({u.at.line, "content", marks.Text()});
  }
  // Every file's edits are worked out before any file is written, so a refusal leaves all of them as they were.
  std::map<std::string, std::string> texts;
  for (const auto& [file, list] : edits) texts[file] = EditedText(file, list);
  for (const auto& [file, text] : texts) WriteFile(file, text);
  err << "story import-translation: " << changed << " " << language << " texts changed, " << confirmed << " confirmed as up to date, "
      << skipped << " entries skipped (fuzzy, empty or unmatched)\n";
  return 0;
}

}  // namespace story
