// Translation through PO files: export, edit, import (only the edited text changes), the PO file as the
// usual tools read it, and lint's out-of-date warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "StoryFixture.h"
#include "story/Commands.h"
#include "story/Lint.h"
#include "story/Sources.h"
#include "story/Translation.h"

using namespace story;
using namespace story_test;
namespace fs = std::filesystem;

namespace {

const std::string kChapter = "chapters/chapter1.tsv";

// The fixture's sources as decompile writes them: every column, the note column among them.
class TranslationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFiles(dir_.Path() / "given", ValidSources());
    ASSERT_EQ(Build(dir_ / "given", dir_ / "data", true), 0);
    ASSERT_EQ(Decompile(dir_ / "data", Src()), 0);
  }
  std::string Src() const { return dir_ / "src"; }
  std::string Po(const std::string& name) const { return dir_ / name; }
  int Export(const std::string& po, const std::string& lang = "eng") { return ExportTranslation(Src(), lang, po, err_); }
  int Import(const std::string& po, const std::string& lang = "") { return ImportTranslation(Src(), po, lang, err_); }
  // Lint's findings about translations, as text.
  std::vector<std::string> Stale() {
    std::vector<std::string> out;
    for (const Finding& f : Lint(LoadSources(Src()), nullptr)) {
      if (f.message.find("out of date") != std::string::npos) out.push_back(fs::path(f.at.file).filename().string() + ":" + std::to_string(f.at.line) + ": " + f.message);
    }
    return out;
  }
  void EditSource(const std::string& rel, const std::string& from, const std::string& to) {
    Files files{{rel, ReadFile(dir_.Path() / "src" / rel)}};
    Replace(files, rel, from, to);
    WriteFiles(dir_.Path() / "src", files);
  }

  TempDir dir_;
  std::ostringstream err_;
};

void EditPo(const std::string& file, const std::string& from, const std::string& to) {
  std::string text = ReadFile(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(TranslationFixture, RoundTripChangesOnlyTheEditedText) {
  // Hand-written touches a rewrite of the whole file would lose: a comment, a blank line, a CRLF line end.
  EditSource(kChapter, "\n10000110\t", "\n# the choice\n\n10000110\t");
  EditSource(kChapter, "\t你好\n", "\t你好\r\n");
  // A first import takes every translation as made from today's Korean: it writes the notes' marks only.
  ASSERT_EQ(Export(Po("first.po")), 0);
  ASSERT_EQ(Import(Po("first.po")), 0) << err_.str();
  const Files marked = ReadTree(Src());

  ASSERT_EQ(Export(Po("eng.po")), 0);
  EditPo(Po("eng.po"), "msgid \"안녕\"\nmsgstr \"Hi\"", "msgid \"안녕\"\nmsgstr \"Hello, \\\"you\\\"\"");
  ASSERT_EQ(Import(Po("eng.po")), 0) << err_.str();
  const Files after = ReadTree(Src());

  ASSERT_EQ(after.size(), marked.size());
  for (const auto& [rel, text] : marked) {
    if (rel != kChapter) {
      EXPECT_EQ(after.at(rel), text) << rel;
    }
  }
  const auto before = Lines(marked.at(kChapter)), now = Lines(after.at(kChapter));
  ASSERT_EQ(before.size(), now.size());
  int changed = 0;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == now[i]) continue;
    ++changed;
    // The English cell and the mark of the row's note; the Korean and Chinese stay.
    std::string expected = before[i];
    expected.replace(expected.find("\tHi\t"), 4, "\tHello, \"you\"\t");
    const size_t mark = expected.find("eng=");
    ASSERT_NE(mark, std::string::npos) << expected;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", TextHash("Hello, \"you\""));
    expected.replace(mark + 13, 8, hex);
    EXPECT_EQ(now[i], expected);
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(LoadSources(Src()).chapters.at(1).texts.rows.front().eng, "Hello, \"you\"");
}

TEST_F(TranslationFixture, PoFileIsReadByTheUsualTools) {
  ASSERT_EQ(Export(Po("eng.po")), 0);
  const std::string po = ReadFile(Po("eng.po"));
  // Row id and speaker as context, the Korean as msgid, the speaker and place as comments.
  EXPECT_NE(po.find("#. chapter 1, NormalDialog, speaker: Mina\n#: " + Src() + "/chapters/chapter1.tsv:3\nmsgctxt \"10000100 Mina\"\nmsgid \"안녕\"\nmsgstr \"Hi\"\n"),
            std::string::npos) << po;
  EXPECT_NE(po.find("#. 2 replies, split at \"/\": keep the count\n"), std::string::npos);
  EXPECT_NE(po.find("msgctxt \"LanguageKOR 1\"\nmsgid \"미나\"\nmsgstr \"Mina\"\n"), std::string::npos);
  ASSERT_EQ(std::system("command -v msgfmt >/dev/null"), 0) << "gettext's msgfmt is missing (scripts/setup installs it)";
  EXPECT_EQ(std::system(("msgfmt --check -o /dev/null '" + Po("eng.po") + "'").c_str()), 0);
  // msgcat breaks long strings over lines; import reads them back the same.
  EditPo(Po("eng.po"), "msgstr \"Hi\"", "msgstr \"Hi there, this is a longer line that a PO editor will wrap\"");
  ASSERT_EQ(std::system(("msgcat --width=30 -o '" + Po("wrapped.po") + "' '" + Po("eng.po") + "'").c_str()), 0);
  EXPECT_NE(ReadFile(Po("wrapped.po")).find("msgstr \"\"\n\""), std::string::npos) << "msgcat did not wrap";
  ASSERT_EQ(Import(Po("wrapped.po")), 0) << err_.str();
  EXPECT_EQ(LoadSources(Src()).chapters.at(1).texts.rows.front().eng, "Hi there, this is a longer line that a PO editor will wrap");
}

TEST_F(TranslationFixture, ChangedKoreanMakesTheTranslationOutOfDateUntilItIsUpdated) {
  ASSERT_EQ(Export(Po("eng.po")), 0);
  ASSERT_EQ(Import(Po("eng.po")), 0);
  EXPECT_TRUE(Stale().empty());

  EditSource(kChapter, "\t안녕\t", "\t안녕하세요\t");
  const std::vector<std::string> stale{"chapter1.tsv:3: row 10000100: the eng text is out of date: the Korean changed after it was translated"};
  EXPECT_EQ(Stale(), stale);
  // The next export marks it fuzzy; an import of the untouched file leaves it out of date.
  ASSERT_EQ(Export(Po("again.po")), 0);
  EXPECT_NE(ReadFile(Po("again.po")).find("#, fuzzy\nmsgctxt \"10000100 Mina\"\nmsgid \"안녕하세요\"\nmsgstr \"Hi\""), std::string::npos);
  ASSERT_EQ(Import(Po("again.po")), 0);
  EXPECT_EQ(Stale(), stale);
  // The translator confirms the same text (fuzzy removed): up to date again.
  EditPo(Po("again.po"), "#, fuzzy\nmsgctxt \"10000100 Mina\"", "msgctxt \"10000100 Mina\"");
  ASSERT_EQ(Import(Po("again.po")), 0);
  EXPECT_TRUE(Stale().empty());
  // A writer who changes the Korean and the English by hand has updated it.
  EditSource(kChapter, "\t안녕하세요\tHi\t", "\t안녕!\tHi!\t");
  EXPECT_TRUE(Stale().empty());
}

TEST_F(TranslationFixture, FaultsAreReportedWithTheirPlace) {
  ASSERT_EQ(Export(Po("eng.po")), 0);
  struct Case {
    const char* name;
    std::string from, to;
    std::string lang;
    int status;
    std::string message;
  };
  const std::string po = Po("case.po");
  // The line of the first row's entry (its msgctxt) in the exported file.
  const std::string exported = ReadFile(Po("eng.po"));
  const auto lineOf = [&](const std::string& text) {
    return std::to_string(1 + std::count(exported.begin(), exported.begin() + static_cast<long>(exported.find(text)), '\n'));
  };
  const std::string entry = lineOf("msgctxt \"10000100 Mina\""), msgstr = lineOf("msgstr \"Hi\"");
  const Case cases[] = {
      {"context_names_no_text", "msgctxt \"10000100 Mina\"", "msgctxt \"10000999 Mina\"", "", 0,
       po + ":" + entry + ": warning: msgctxt '10000999 Mina' names no text of the story; skipped"},
      {"korean_changed_since_export", "msgid \"안녕\"", "msgid \"안녕?\"", "", 0,
       po + ":" + entry + ": warning: the Korean of 10000100 changed since the export; skipped (export again)"},
      {"another_language", "X-Threadlight-Column: eng", "X-Threadlight-Column: eng", "cns", 1,
       "story import-translation: " + po + " holds eng texts, not cns"},
      {"broken_string", "msgstr \"Hi\"", "msgstr \"Hi", "", 1, po + ":" + msgstr + ": expected a quoted string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(Po("eng.po"), po, fs::copy_options::overwrite_existing);
    EditPo(po, c.from, c.to);
    err_.str("");
    int status = 1;
    try {
      status = Import(po, c.lang);
    } catch (const std::exception& e) {
      err_ << e.what() << "\n";
    }
    EXPECT_EQ(status, c.status);
    EXPECT_NE(err_.str().find(c.message + "\n"), std::string::npos) << err_.str();
  }
  err_.str("");
  EXPECT_EQ(Export(Po("kor.po"), "kor"), 1);
  EXPECT_EQ(err_.str(), "story export-translation: 'kor' is not a language column (eng, cns, jpn, ...; kor is the source)\n");
}

TEST(StoryTranslation, MarksStayApartFromTheNote) {
  const TranslationMarks none = TranslationMarks::Parse("a note [[not marks]]");
  EXPECT_EQ(none.note, "a note [[not marks]]");
  EXPECT_TRUE(none.languages.empty());
  TranslationMarks m = TranslationMarks::Parse("chapter opening");
  m.languages["eng"] = {0x1a2b3c4d, 0x5e6f7a8b};
  m.languages["cns"] = {1, 2};
  EXPECT_EQ(m.Text(), "chapter opening [[tr cns=00000001/00000002 eng=1a2b3c4d/5e6f7a8b]]");
  const TranslationMarks back = TranslationMarks::Parse(m.Text());
  EXPECT_EQ(back.note, "chapter opening");
  EXPECT_EQ(back.languages, m.languages);
  EXPECT_EQ(TranslationMarks::Parse("[[tr eng=00000001/00000002]]").note, "");
}

}  // namespace
