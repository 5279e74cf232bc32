#pragma once
// The story's text sources: tab-separated tables with a header row, "#" comments and blank lines ignored.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace story {

// A fault in a source file, located to the character (line and column count from 1; columns in characters).
class SourceError : public std::runtime_error {
 public:
  SourceError(std::string file, int line, int column, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  int Column() const { return column_; }
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  int line_;
  int column_;
  std::string message_;
};

struct TsvCell {
  std::string_view text;  // raw, escapes not yet resolved
  int column = 1;         // where the cell starts
};

struct TsvRow {
  int line = 0;
  std::vector<TsvCell> cells;  // as many as the header has columns; missing trailing cells are empty
  size_t given = 0;            // cells the line itself holds (up to the header's count)
};

class TsvDocument {
 public:
  // Splits the text; throws SourceError for a missing header, a duplicate or empty header name, a line with
  // more cells than the header, or text that is not UTF-8.
  static TsvDocument Parse(std::string file, std::string text);
  static TsvDocument Load(const std::string& path);

  const std::string& File() const { return file_; }
  const std::vector<std::string>& Header() const { return header_; }
  int HeaderLine() const { return headerLine_; }
  // Column index of a header name, or -1.
  int IndexOf(std::string_view name) const;
  const std::vector<TsvRow>& Rows() const { return rows_; }
  // The file's bytes, which the cells of the rows point into (a cell's offset is its text's data minus
  // Raw().data(), for the cells a line holds).
  const std::string& Raw() const { return text_; }

  [[noreturn]] void Fail(const TsvRow& row, int index, const std::string& message) const;

 private:
  std::string file_;
  std::string text_;  // owns the bytes the cells point into
  std::vector<std::string> header_;
  int headerLine_ = 0;
  std::vector<TsvRow> rows_;
};

// \t \n \r \\ in a cell; any other backslash is an error (returns the offending offset through `bad`).
std::optional<std::string> Unescape(std::string_view raw, size_t* bad = nullptr);
std::string Escape(std::string_view text);

// Incremental writer of one table: a comment block, a header and rows, with escaped cells.
class TsvWriter {
 public:
  explicit TsvWriter(std::vector<std::string> header, std::string comment = {});
  void AddRow(const std::vector<std::string>& cells);  // cells already in text form, escaped here
  const std::string& Text() const { return text_; }

 private:
  size_t columns_;
  std::string text_;
};

// The code points of a UTF-8 text (the sources are checked to be UTF-8 when read).
std::vector<char32_t> CodePoints(std::string_view text);

// Number of characters (UTF-8 code points) in the first `bytes` bytes of a text, plus one.
int ColumnOf(std::string_view line, size_t bytes);

}  // namespace story
