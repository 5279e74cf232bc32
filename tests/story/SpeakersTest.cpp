// Speakers by name: a chapter row's nameCode written as a character's name in any language, the errors
// for a name that matches nobody or several, and decompile writing names back.
#include <gtest/gtest.h>

#include "StoryFixture.h"
#include "story/Commands.h"
#include "story/Sources.h"
#include "story/Tsv.h"

using namespace story;
using namespace story_test;

namespace {

const std::string kChapter = "chapters/chapter1.tsv";

// The fixture with two more characters (not listed, so nothing need unlock them) whose English names are the same.
Files TwoKims() {
  Files src = ValidSources();
  src["tables/LanguageKOR.tsv"] += "1006\tname\t김수\tKim\t金秀\n1007\tname\t김하\tKim\t金哈\n";
  src["tables/Character.tsv"] += "2\t3\t1006\t1006\t1\n3\t3\t1007\t1007\t1\n";
  return src;
}

// The first row's speaker cell (line 3, column 30 of the chapter file) written as `cell`.
Files WithSpeaker(const std::string& cell) {
  Files src = TwoKims();
  Replace(src, kChapter, "10000100\tLeft\tNormalDialog\t1\t1\t", "10000100\tLeft\tNormalDialog\t1\t" + cell + "\t");
  return src;
}

TEST(StorySpeakers, NamesInAnyLanguageReadAsTheirTextId) {
  struct Case {
    std::string cell;
    int textId;
  };
  const Case cases[] = {{"Mina", 1}, {"미나", 1}, {"米娜", 1}, {" mINA ", 1}, {"1", 1}, {"", 0}, {"김수", 1006}, {"金哈", 1007}, {"2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.cell + "'");
    TempDir dir;
    WriteFiles(dir.Path(), WithSpeaker(c.cell));
    const Story story = LoadSources(dir.Path().string());
    EXPECT_EQ(story.chapters.at(1).script.rows.front().nameCode, c.textId);
  }
}

TEST(StorySpeakers, ANameOfNobodyOrOfSeveralIsAnErrorWithTheCandidates) {
  struct Case {
    std::string cell;
    std::string message;
  };
  const Case cases[] = {
      {"Mian", "no character is named 'Mian'; did you mean Mina?"},
      {"미니", "no character is named '미니'; did you mean 미나?"},
      {"Kin", "no character is named 'Kin'; did you mean Kim?"},
      {"Zebedee", "no character is named 'Zebedee'; the characters are Mina, Kim, Kim"},
      {"kim", "'kim' is the name of several characters; did you mean 1006 (character 2, 김수/Kim/金秀) or 1007 (character 3, 김하/Kim/金哈)?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    TempDir dir;
    WriteFiles(dir.Path(), WithSpeaker(c.cell));
    try {
      LoadSources(dir.Path().string());
      ADD_FAILURE() << "read without an error";
    } catch (const SourceError& e) {
      EXPECT_EQ(e.File(), dir / kChapter);
      EXPECT_EQ(e.Line(), 3);
      EXPECT_EQ(e.Column(), 30);
      EXPECT_EQ(e.Message(), "nameCode: " + c.message);
    }
  }
}

TEST(StorySpeakers, DecompileWritesNamesThatReadBackToTheSameTables) {
  TempDir dir;
  Files src = TwoKims();
  // Speakers by id: Mina's, the two Kims' and a text that is no character's name.
  Replace(src, kChapter, "10000130\tCenter\tImage\t0\t0\t", "10000130\tCenter\tImage\t0\t1007\t");
  Replace(src, kChapter, "10000140\tCenter\tAnimation\t0\t0\t", "10000140\tCenter\tAnimation\t0\t1006\t");
  Replace(src, kChapter, "10000150\tCenter\tBlank\t0\t0\t", "10000150\tCenter\tBlank\t0\t2\t");
  WriteFiles(dir.Path() / "src", src);
  ASSERT_EQ(Build(dir / "src", dir / "data", true), 0);
  ASSERT_EQ(Decompile(dir / "data", dir / "back"), 0);

  const TsvDocument doc = TsvDocument::Load(dir / "back/chapters/chapter1.tsv");
  const int nameCode = doc.IndexOf("nameCode");
  std::map<std::string, std::string> speakers;  // num -> speaker cell
  for (const TsvRow& row : doc.Rows()) speakers[std::string(row.cells[0].text)] = std::string(row.cells[nameCode].text);
  // English where it names one character; the Kims share theirs, so their Korean names; a text that is no
  // character's name and no speaker stay numbers.
  EXPECT_EQ(speakers["10000100"], "Mina");
  EXPECT_EQ(speakers["10000130"], "김하");
  EXPECT_EQ(speakers["10000140"], "김수");
  EXPECT_EQ(speakers["10000150"], "2");
  EXPECT_EQ(speakers["10000110"], "0");

  ASSERT_EQ(Build(dir / "back", dir / "data2", true), 0);
  EXPECT_EQ(ReadTree(dir.Path() / "data"), ReadTree(dir.Path() / "data2"));
}

}  // namespace
