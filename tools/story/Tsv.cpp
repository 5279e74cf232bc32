/*
 * Reads tab-separated tables into rows of cells that are views into the document's own text, and
 * writes such tables. Parse checks the UTF-8, takes the first line that is neither blank nor a
 * comment as the header, and pads later rows to its width; errors carry line and character column.
 * Cells stay escaped as they are in the file, so a reader passes them through Unescape, while
 * TsvWriter escapes for itself.
 */
#include "Tsv.h"
#include "engine/base/LimitedRead.h"

#include <fstream>
#include <sstream>

namespace story {

// The base class is built before the members, so the message still sees the file name before it is
// moved into file_.
SourceError::SourceError(std::string file, int line, int column, const std::string& message)
    : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message),
      file_(std::move(file)), line_(line), column_(column), message_(message) {}

// Expects valid UTF-8 and does not check it; a sequence cut off at the end only stops early. The
// mask keeps the lead byte's payload, 0x0F for three bytes: EA B0 80 gives 0xA, then 0x2B0, then
// U+AC00.
std::vector<char32_t> CodePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// Counts from 1 and skips continuation bytes, so a three-byte Korean letter is one column. For a
// whole cell the result is its character count plus one, which Parse relies on.
int ColumnOf(std::string_view line, size_t bytes) {
  int column = 1;
  for (size_t i = 0; i < bytes && i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

namespace {

// Offset of the first byte that breaks UTF-8, or npos.
size_t FindBadUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence that runs past the end counts as broken at its lead byte, which also keeps the
    // loop below within the text.
    if (len == 0 || i + len > s.size()) return i;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return i;
    }
    if (len == 2 && c < 0xC2) return i;  // overlong
    i += len;
  }
  return std::string_view::npos;
}

}  // namespace

TsvDocument TsvDocument::Parse(std::string file, std::string text) {
  TsvDocument doc;
  doc.file_ = std::move(file);
  doc.text_ = std::move(text);
  // The view is taken after the text has moved into the document, since the cells must point into
  // the document's copy and not into the parameter.
  std::string_view all(doc.text_);
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);  // spreadsheets like to add a BOM
  int lineNo = 0;
  bool haveHeader = false;
  while (!all.empty()) {
    size_t end = all.find('\n');
    std::string_view line = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (size_t bad = FindBadUtf8(line); bad != std::string_view::npos) {
      throw SourceError(doc.file_, lineNo, ColumnOf(line, bad), "expected UTF-8 text");
    }
    // Skipped lines have been counted already, so the line numbers in rows and errors match what
    // an editor shows.
    if (line.empty() || line[0] == '#') continue;
    if (line.find_first_not_of('\t') == std::string_view::npos) continue;  // an empty spreadsheet row
    std::vector<TsvCell> cells;
    cells.reserve(doc.header_.empty() ? 16 : doc.header_.size());
    size_t start = 0;
    int column = 1;  // counted as we go: a column is a character, not a byte
    while (true) {
      size_t tab = line.find('\t', start);
      std::string_view cell = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      cells.push_back({cell, column});
      if (tab == std::string_view::npos) break;
      // For "ab", a tab and "c", ColumnOf gives 3 for the first cell, so "c" gets column 1 + 3 =
      // 4.
      column += ColumnOf(cell, cell.size());  // the cell's characters, plus one for the tab
      start = tab + 1;
    }
    if (!haveHeader) {
      haveHeader = true;
      doc.headerLine_ = lineNo;
      for (const TsvCell& c : cells) {
        std::string name(c.text);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        if (name.empty()) throw SourceError(doc.file_, lineNo, c.column, "expected a field name in the header");
        // The header is filled as it is read, so this lookup sees only the names to the left.
        if (doc.IndexOf(name) >= 0) {
          throw SourceError(doc.file_, lineNo, c.column, "field '" + name + "' is named twice in the header");
        }
        doc.header_.push_back(name);
      }
      continue;
    }
    if (cells.size() > doc.header_.size()) {
      // Trailing empty cells are what spreadsheets write; anything else is a misplaced value.
      for (size_t i = doc.header_.size(); i < cells.size(); ++i) {
        if (!cells[i].text.empty()) {
          throw SourceError(doc.file_, lineNo, cells[i].column,
                            "expected at most " + std::to_string(doc.header_.size()) + " cells (the header's)");
        }
      }
      cells.resize(doc.header_.size());
    }
    // Remembers how many cells the file really has before padding; EditedText needs it to tell an
    // empty cell from one that is not there.
    const size_t given = cells.size();
    // Points just past the row's last character, so an error about a padded cell shows where the
    // value would have to be added.
    int endColumn = cells.back().column + ColumnOf(cells.back().text, cells.back().text.size()) - 1;
    while (cells.size() < doc.header_.size()) cells.push_back({std::string_view(), endColumn});
    doc.rows_.push_back({lineNo, std::move(cells), given});
  }
  if (!haveHeader) throw SourceError(doc.file_, lineNo == 0 ? 1 : lineNo, 1, "expected a header row");
  return doc;
}

TsvDocument TsvDocument::Load(const std::string& path) {
  std::string error;
  auto text = engine::ReadLimitedText(path, engine::kMaxTextFileBytes, error);
  if (!text) throw SourceError(path, 1, 1, "cannot read the file: " + error);
  return Parse(path, *text);
}

int TsvDocument::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < header_.size(); ++i) {
    if (header_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Always throws. An index outside the row, such as the -1 from IndexOf, is reported at column 1.
void TsvDocument::Fail(const TsvRow& row, int index, const std::string& message) const {
  int column = index >= 0 && index < static_cast<int>(row.cells.size()) ? row.cells[index].column : 1;
  throw SourceError(file_, row.line, column, message);
}

std::optional<std::string> Unescape(std::string_view raw, size_t* bad) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);  // the usual case, one copy
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A backslash at the very end gets a zero byte as its successor, which falls into the default
    // case and is refused like an unknown escape. The position reported is that of the backslash.
    char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
    switch (next) {
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case '\\': out.push_back('\\'); break;
      default:
        if (bad) *bad = i;
        return std::nullopt;
    }
    ++i;
  }
  return out;
}

// Keeps a value inside one cell and on one line; Unescape turns the result back into the same
// text.
std::string Escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// The comment lines start with "#", so Parse skips them and still finds the header. An empty
// comment adds no line.
TsvWriter::TsvWriter(std::vector<std::string> header, std::string comment) : columns_(header.size()) {
  std::istringstream lines(comment);
  for (std::string line; std::getline(lines, line);) text_ += "# " + line + "\n";
  for (size_t i = 0; i < header.size(); ++i) text_ += (i ? "\t" : "") + header[i];
  text_ += "\n";
}

// Writes exactly as many cells as the header has: missing ones come out empty, and those beyond
// the header are not written.
void TsvWriter::AddRow(const std::vector<std::string>& cells) {
  for (size_t i = 0; i < columns_; ++i) {
    if (i) text_ += '\t';
    if (i < cells.size()) text_ += Escape(cells[i]);
  }
  text_ += '\n';
}

}  // namespace story
