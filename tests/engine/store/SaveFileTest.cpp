/*
 * Tests a key/value save file built on SQLite, through the library's static calls and, where a
 * test needs to see or damage what is stored, through SQLite or plain file writes. The fixture
 * redirects the global default settings to a temporary folder, so calls without a settings
 * argument work there. Databases stay open between calls; CloseAll makes the next call read from
 * disk, and it comes before a save file is opened with SQLite directly. The tests go from round
 * trips and batches over broken and encrypted files to journals left by a crash, lists stored by
 * row and the rotation of backup generations.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <limits>

#include "TempDir.h"
#include "engine/base/Log.h"
#include "engine/store/SaveFile.h"

using engine::SaveError;
using engine::SaveFile;
using engine::SaveRecord;
using engine::SaveSettings;

namespace {

constexpr const char* kFile = "AutoSavedGameData.bytes";

// Swaps the process-wide default settings for fresh ones that point at `dir`, and puts the old
// ones back afterwards. A test may thus change encryption or password in the defaults without
// affecting the next test.
class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SaveSettings::Default();
    SaveSettings::Default() = SaveSettings{};
    SaveSettings::Default().folder = dir.path;
  }
  void TearDown() override {
    // Close first: the open databases belong to files in `dir`, which is destroyed with the
    // fixture after TearDown.
    SaveFile::CloseAll();
    SaveSettings::Default() = saved_;
  }
  std::string PathOf(const std::string& name) const { return dir / name; }

  TempDir dir;

 private:
  SaveSettings saved_;
};

std::vector<SaveRecord> ChatRows() {
  return {SaveRecord{{"id", 10000100}, {"height", 120.5f}, {"isNameCell", true}},
          SaveRecord{{"id", 10000101}, {"height", 0.0f}, {"isNameCell", false}}};
}

std::vector<SaveRecord> Characters() {
  return {SaveRecord{{"stat", -3}, {"isUnlocked", true}, {"relocked", false}},
          SaveRecord{{"stat", std::numeric_limits<std::int32_t>::max()}, {"isUnlocked", false}, {"relocked", true}}};
}

// Every value type written and read back, first through the open database, then after closing it.
void ExpectRoundTrips() {
  const std::string unicode = "한국어 简体中文 繁體 😀 \"quotes\" \\ \n";
  // The length is given because the constructor from a literal alone would stop at the NUL and
  // yield just "a".
  const std::string withNul("a\0b", 3);
  const std::vector<std::int32_t> ints = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int32_t>::max(), 10000100};
  const SaveRecord mixed{{"big", std::int64_t{-9000000000000}}, {"name", std::string("名前")}, {"f", -0.25f}};

  // Save and check are separate so that each check can run twice. Fallbacks differ from the stored
  // value where a missing key could pass unnoticed: Off holds false and is loaded with true.
  // NegZero looks at the sign bit because -0.0f == 0.0f is true, and Height holds the smallest
  // normal float.
  struct Case {
    std::string key;
    std::function<engine::SaveStatus()> save;
    std::function<bool()> check;
  } cases[] = {
      {"ChatID", [] { return SaveFile::SaveInt("ChatID", 10000100, kFile); },
       [] { return SaveFile::LoadInt("ChatID", kFile).value == 10000100; }},
      {"Min", [] { return SaveFile::SaveInt("Min", std::numeric_limits<std::int32_t>::min(), kFile); },
       [] { return SaveFile::LoadInt("Min", kFile, 7).value == std::numeric_limits<std::int32_t>::min(); }},
      {"Flag", [] { return SaveFile::SaveBool("Flag", true, kFile); },
       [] { return SaveFile::LoadBool("Flag", kFile, false).value; }},
      {"Off", [] { return SaveFile::SaveBool("Off", false, kFile); },
       [] { return !SaveFile::LoadBool("Off", kFile, true).value; }},
      {"Height", [] { return SaveFile::SaveFloat("Height", 1.17549435e-38f, kFile); },
       [] { return SaveFile::LoadFloat("Height", kFile).value == 1.17549435e-38f; }},
      {"NegZero", [] { return SaveFile::SaveFloat("NegZero", -0.0f, kFile); },
       [] { return std::signbit(SaveFile::LoadFloat("NegZero", kFile, 1).value); }},
      {"Text", [&] { return SaveFile::SaveString("Text", unicode, kFile); },
       [&] { return SaveFile::LoadString("Text", kFile).value == unicode; }},
      {"Nul", [&] { return SaveFile::SaveString("Nul", withNul, kFile); },
       [&] { return SaveFile::LoadString("Nul", kFile).value == withNul; }},
      {"Empty", [] { return SaveFile::SaveString("Empty", "", kFile); },
       [] { return SaveFile::LoadString("Empty", kFile, "fallback").value.empty(); }},
      {"CharacterInfoAddList", [&] { return SaveFile::SaveIntList("CharacterInfoAddList", ints, kFile); },
       [&] { return SaveFile::LoadIntList("CharacterInfoAddList", kFile).value == ints; }},
      {"NoInts", [] { return SaveFile::SaveIntList("NoInts", {}, kFile); },
       [] {
         // Empty is a value of its own: with {1, 2} as fallback, a stored empty list must come
         // back Ok and empty, not as the fallback.
         auto r = SaveFile::LoadIntList("NoInts", kFile, {1, 2});
         return r.Ok() && r.value.empty();
       }},
      {"ChatDataList", [] { return SaveFile::SaveRecordList("ChatDataList", ChatRows(), kFile); },
       [] { return SaveFile::LoadRecordList("ChatDataList", kFile).value == ChatRows(); }},
      {"CharactersData", [] { return SaveFile::SaveRecordList("CharactersData", Characters(), kFile); },
       [] { return SaveFile::LoadRecordList("CharactersData", kFile).value == Characters(); }},
      {"NoRecords", [] { return SaveFile::SaveRecordList("NoRecords", {}, kFile); },
       [] {
         auto r = SaveFile::LoadRecordList("NoRecords", kFile, ChatRows());
         return r.Ok() && r.value.empty();
       }},
      {"Mixed", [&] { return SaveFile::SaveRecordList("Mixed", {mixed, SaveRecord{}}, kFile); },
       [&] { return SaveFile::LoadRecordList("Mixed", kFile).value == std::vector<SaveRecord>{mixed, SaveRecord{}}; }},
      {"유니코드 키", [] { return SaveFile::SaveInt("유니코드 키", 5, kFile); },
       [] { return SaveFile::LoadInt("유니코드 키", kFile).value == 5; }},
  };
  for (auto& c : cases) {
    auto status = c.save();
    EXPECT_TRUE(status.Ok()) << c.key << ": " << status.message;
    EXPECT_TRUE(c.check()) << c.key << " (open)";
  }
  // Drops the open databases, so the checks that follow have to read what reached the disk.
  SaveFile::CloseAll();
  for (auto& c : cases) EXPECT_TRUE(c.check()) << c.key << " (reopened)";
}

}  // namespace

TEST_F(SaveFileTest, EveryTypeRoundTrips) { ExpectRoundTrips(); }

TEST_F(SaveFileTest, EveryTypeRoundTripsEncrypted) {
  SaveSettings::Default().encrypt = true;
  SaveSettings::Default().password = "correct horse battery staple";
  ExpectRoundTrips();
}

TEST_F(SaveFileTest, RecordFieldsKeepOrderAndTypes) {
  SaveRecord r{{"id", 7}, {"height", 2.5f}};
  // Replaces id where it stands: the count below is 3, not 4, and id keeps index 0 with the new
  // value 8.
  r.Set("id", 8).Set("isNameCell", true);
  ASSERT_EQ(r.Fields().size(), 3u);
  EXPECT_EQ(r.Fields()[0].first, "id");
  EXPECT_EQ(r.GetInt("id"), 8);
  EXPECT_EQ(r.GetInt("height", -1), -1);  // a float is not an int
  EXPECT_FLOAT_EQ(r.GetFloat("height"), 2.5f);
  EXPECT_TRUE(r.GetBool("isNameCell"));
  EXPECT_EQ(r.GetString("missing", "x"), "x");
}

TEST_F(SaveFileTest, MissingKeysAndFilesGiveTheDefaultAndSaySo) {
  auto noFile = SaveFile::LoadInt("ChatID", kFile, 10000100);
  EXPECT_EQ(noFile.value, 10000100);
  EXPECT_TRUE(noFile.IsMissing());
  EXPECT_FALSE(noFile.status.message.empty());
  // A missing file answers a probe with a successful false, while loading from it or listing its
  // keys reports Missing. Deleting a key there succeeds too, having nothing to do.
  auto exists = SaveFile::KeyExists("ChatID", kFile);
  EXPECT_TRUE(exists.Ok());
  EXPECT_FALSE(exists.value);
  EXPECT_TRUE(SaveFile::GetKeys(kFile).IsMissing());
  EXPECT_TRUE(SaveFile::DeleteKey("ChatID", kFile).Ok());
  EXPECT_FALSE(SaveFile::FileExists(kFile)) << "reads must not create the file";

  ASSERT_TRUE(SaveFile::SaveInt("RouteId", 4000, kFile).Ok());
  auto noKey = SaveFile::LoadString("BackGroundImg", kFile, "default");
  EXPECT_EQ(noKey.value, "default");
  EXPECT_TRUE(noKey.IsMissing());
  EXPECT_NE(noKey.status.message.find("BackGroundImg"), std::string::npos);
}

TEST_F(SaveFileTest, AKeyOfAnotherTypeIsAFailureWithTheDefault) {
  ASSERT_TRUE(SaveFile::SaveBool("Achievement_3_State", true, kFile).Ok());
  engine::LogCapture log;
  // A bool is not read as an int; the caller gets its fallback of 42, an error that is not
  // Missing, and a logged warning that names the key.
  auto r = SaveFile::LoadInt("Achievement_3_State", kFile, 42);
  EXPECT_EQ(r.value, 42);
  EXPECT_EQ(r.status.error, SaveError::WrongType);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Achievement_3_State"));
  // Overwriting with another type is allowed.
  ASSERT_TRUE(SaveFile::SaveInt("Achievement_3_State", 1, kFile).Ok());
  EXPECT_EQ(SaveFile::LoadInt("Achievement_3_State", kFile).value, 1);
}

TEST_F(SaveFileTest, KeysCanBeListedOverwrittenAndDeleted) {
  for (const char* key : {"RouteId", "ChatID", "EventsData_12"}) ASSERT_TRUE(SaveFile::SaveInt(key, 1, kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 2, kFile).Ok());
  // Listed in sorted order, not in the order written (RouteId, ChatID, EventsData_12), and ChatID
  // appears once though it was saved twice.
  EXPECT_EQ(SaveFile::GetKeys(kFile).value, (std::vector<std::string>{"ChatID", "EventsData_12", "RouteId"}));
  EXPECT_EQ(SaveFile::LoadInt("ChatID", kFile).value, 2);

  ASSERT_TRUE(SaveFile::DeleteKey("EventsData_12", kFile).Ok());
  ASSERT_TRUE(SaveFile::DeleteKey("NeverThere", kFile).Ok());
  EXPECT_FALSE(SaveFile::KeyExists("EventsData_12", kFile).value);
  EXPECT_TRUE(SaveFile::KeyExists("ChatID", kFile).value);
  EXPECT_EQ(SaveFile::GetKeys(kFile).value, (std::vector<std::string>{"ChatID", "RouteId"}));
}

TEST_F(SaveFileTest, BatchLandsWholeOnCommitAndNotAtAllWhenDropped) {
  {
    // Leaves scope without Commit, which has to discard both values; not even an empty file may be
    // created.
    SaveFile::Batch dropped(kFile);
    dropped.SaveInt("ChatID", 1).SaveInt("RouteId", 2);
  }
  EXPECT_FALSE(SaveFile::FileExists(kFile));

  ASSERT_TRUE(SaveFile::SaveInt("EventsData_1", 1, kFile).Ok());
  SaveFile::Batch batch(kFile);
  batch.SaveInt("ChatID", 10000200)
      .SaveInt("TimeLineChatID", 10000200)
      .SaveRecordList("CharactersData", Characters())
      .SaveString("BackGroundImg", "bg_3")
      .DeleteKey("EventsData_1");
  EXPECT_FALSE(SaveFile::KeyExists("ChatID", kFile).value) << "nothing is written before Commit";
  ASSERT_TRUE(batch.Commit().Ok());
  EXPECT_TRUE(batch.Empty());
  SaveFile::CloseAll();
  EXPECT_EQ(SaveFile::LoadInt("TimeLineChatID", kFile).value, 10000200);
  EXPECT_EQ(SaveFile::LoadRecordList("CharactersData", kFile).value, Characters());
  EXPECT_EQ(SaveFile::LoadString("BackGroundImg", kFile).value, "bg_3");
  EXPECT_FALSE(SaveFile::KeyExists("EventsData_1", kFile).value);
}

TEST_F(SaveFileTest, CopyRenameDeleteAndExists) {
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 1, kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 99, "AutoSavedGameData.bak1").Ok());  // open, about to be replaced

  ASSERT_TRUE(SaveFile::CopyFile(kFile, "AutoSavedGameData.bak1").Ok());
  // Must be 1 and not 99: the target was already open when it was replaced, so an answer from the
  // old database would show here.
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "AutoSavedGameData.bak1").value, 1);
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 2, kFile).Ok());
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "AutoSavedGameData.bak1").value, 1) << "a copy is independent";

  ASSERT_TRUE(SaveFile::RenameFile("AutoSavedGameData.bak1", "AutoSavedGameData.bak2").Ok());
  EXPECT_FALSE(SaveFile::FileExists("AutoSavedGameData.bak1"));
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "AutoSavedGameData.bak2").value, 1);

  // Renaming over an existing file replaces it.
  ASSERT_TRUE(SaveFile::RenameFile("AutoSavedGameData.bak2", kFile).Ok());
  EXPECT_EQ(SaveFile::LoadInt("ChatID", kFile).value, 1);

  ASSERT_TRUE(SaveFile::DeleteFile(kFile).Ok());
  EXPECT_FALSE(SaveFile::FileExists(kFile));
  EXPECT_TRUE(SaveFile::LoadInt("ChatID", kFile).IsMissing());
  EXPECT_TRUE(SaveFile::DeleteFile(kFile).Ok()) << "deleting a missing file succeeds";
  EXPECT_EQ(SaveFile::CopyFile(kFile, "x.bytes").error, SaveError::Missing);
  EXPECT_EQ(SaveFile::RenameFile(kFile, "x.bytes").error, SaveError::Missing);

  // A new file where a deleted one was starts empty.
  ASSERT_TRUE(SaveFile::SaveInt("RouteId", 4000, kFile).Ok());
  // ChatID must not return: it would if something of the deleted file, such as its journal, were
  // picked up by the new one.
  EXPECT_EQ(SaveFile::GetKeys(kFile).value, std::vector<std::string>{"RouteId"});
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) {
    std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    EXPECT_EQ(name.find(".new"), std::string::npos) << name;
  }
}

TEST_F(SaveFileTest, RawBytesOutAreSelfContainedAndInReplaceTheFile) {
  ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", ChatRows(), kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 10000101, kFile).Ok());
  // Two commits precede this while the database is open, so the bytes must also include what may
  // still be in its journal. Writing them into a folder of their own, with no journal beside them,
  // proves it.
  auto out = SaveFile::LoadRawBytes(kFile);
  ASSERT_TRUE(out.Ok()) << out.status.message;

  // The bytes alone, in a folder of their own, are the whole database.
  TempDir elsewhere;
  WriteBytes(elsewhere / "copy.bytes", std::vector<char>(out.value.begin(), out.value.end()));
  SaveSettings other;
  other.folder = elsewhere.path;
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "copy.bytes", 0, other).value, 10000101);
  EXPECT_EQ(SaveFile::LoadRecordList("ChatDataList", "copy.bytes", {}, other).value, ChatRows());

  // In: over a file that is open with other contents.
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 5, "CollectableItemData.bytes").Ok());
  ASSERT_TRUE(SaveFile::SaveRawBytes(out.value, "CollectableItemData.bytes").Ok());
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "CollectableItemData.bytes").value, 10000101);
  EXPECT_EQ(SaveFile::LoadRawBytes("CollectableItemData.bytes").value, out.value);
  EXPECT_TRUE(SaveFile::LoadRawBytes("none.bytes").IsMissing());
}

TEST_F(SaveFileTest, AFileReplacedBehindTheLibraryIsReadAfresh) {
  // Another file, larger, to put in place of the open one.
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 2, "other.bytes").Ok());
  // Makes 51 keys together with ChatID and about 15000 bytes of text, so the replacement is larger
  // than the small file it is put over.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(SaveFile::SaveString("k" + std::to_string(i), std::string(300, 'x'), "other.bytes").Ok());
  auto bytes = SaveFile::LoadRawBytes("other.bytes").value;
  const std::vector<char> other(bytes.begin(), bytes.end());

  // Two ways another program may replace a file: removing it first yields a new file at the path,
  // while writing straight over it keeps the old one. A check that watches just the file's
  // identity would miss the second.
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "overwritten in place" : "replaced by a new file");
    ASSERT_TRUE(SaveFile::DeleteFile(kFile).Ok());
    // Open, with commits still in its journal.
    for (int v = 0; v < 5; ++v) ASSERT_TRUE(SaveFile::SaveInt("ChatID", 1, kFile).Ok());
    // A key that `other` lacks: finding it later would mean that the old content or its journal
    // was mixed into the new file.
    ASSERT_TRUE(SaveFile::SaveString("BackGroundImg", "mine", kFile).Ok());
    EXPECT_EQ(SaveFile::LoadInt("ChatID", kFile).value, 1);
    if (!inPlace) std::filesystem::remove(PathOf(kFile));
    WriteBytes(PathOf(kFile), other);
    auto read = SaveFile::LoadInt("ChatID", kFile);
    EXPECT_TRUE(read.Ok()) << read.status.message;
    EXPECT_EQ(read.value, 2);
    EXPECT_FALSE(SaveFile::KeyExists("BackGroundImg", kFile).value) << "the old journal must not be replayed";
    EXPECT_EQ(SaveFile::GetKeys(kFile).value.size(), 51u);
  }
}

TEST_F(SaveFileTest, NamesOutsideTheFolderAreRefused) {
  engine::LogCapture log;
  // A path upwards, an absolute path, an empty name and a backslash. Each is refused with Io on
  // saving, fails to load, and counts as not existing.
  for (const char* name : {"../escape.bytes", "/tmp/abs.bytes", "", "a\\b"}) {
    EXPECT_EQ(SaveFile::SaveInt("k", 1, name).error, SaveError::Io) << name;
    EXPECT_FALSE(SaveFile::LoadInt("k", name).Ok()) << name;
    EXPECT_FALSE(SaveFile::FileExists(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path).parent_path() / "escape.bytes"));
  EXPECT_TRUE(log.Contains("refused name"));
}

// ---- broken files ----

namespace {

// Pseudo-random bytes from a linear congruential generator with a fixed start, so the same garbage
// comes out on each run. The arithmetic is unsigned, so overflow wraps; the shift skips the low
// bits, which repeat with short periods.
std::vector<char> Garbage(std::size_t size) {
  std::vector<char> bytes(size);
  unsigned x = 12345;
  for (char& c : bytes) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

// Makes a valid SQLite file that has a ChatID in it but not the tables of a save file. SQLite
// opens it without complaint, so the library must look at more than whether the open succeeds.
void MakeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE kv(k TEXT, v BLOB); INSERT INTO kv VALUES('ChatID', 5);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Expects an existing, broken file. Loads must fail with NotASaveFile and still hand back the
// fallback, here 77; the message and an Error line in the log must name the file. KeyExists fails
// too, unlike for a missing file, where it is a successful false. The attempted save must be
// refused and the file must still be there afterwards.
void ExpectEveryOperationFails(const std::string& file, const std::string& what) {
  engine::LogCapture log;
  auto i = SaveFile::LoadInt("ChatID", file, 77);
  EXPECT_EQ(i.status.error, SaveError::NotASaveFile) << what << ": " << i.status.message;
  EXPECT_EQ(i.value, 77) << what;
  EXPECT_NE(i.status.message.find(file), std::string::npos) << what << ": " << i.status.message;
  auto list = SaveFile::LoadRecordList("ChatDataList", file);
  EXPECT_EQ(list.status.error, SaveError::NotASaveFile) << what;
  auto exists = SaveFile::KeyExists("CharacterInfoAddList", file);
  EXPECT_FALSE(exists.Ok()) << what;
  EXPECT_FALSE(SaveFile::GetKeys(file).Ok()) << what;
  EXPECT_FALSE(SaveFile::SaveInt("ChatID", 1, file).Ok()) << what << ": a broken file is not written over";
  EXPECT_TRUE(SaveFile::FileExists(file)) << what;
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, file)) << what;
}

}  // namespace

TEST_F(SaveFileTest, BrokenFilesFailEveryReadWithAMessage) {
  // A healthy file with enough rows to fill several pages, to cut at several points.
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 1, kFile).Ok());
  std::vector<SaveRecord> rows;
  // 20 lists of 400 records push the file past eight pages of 4096 bytes, which the assertion
  // below confirms, so each cut further down falls inside real data.
  for (int i = 0; i < 400; ++i) rows.push_back(SaveRecord{{"id", i}, {"height", 1.0f * i}, {"isNameCell", i % 2 == 0}});
  for (int k = 0; k < 20; ++k) ASSERT_TRUE(SaveFile::SaveRecordList("rows" + std::to_string(k), rows, kFile).Ok());
  auto healthy = SaveFile::LoadRawBytes(kFile).value;
  ASSERT_GT(healthy.size(), 8u * 4096);
  std::vector<char> good(healthy.begin(), healthy.end());

  // Each `make` writes one kind of damage to the path it is given. Header only stops after the 100
  // bytes of SQLite's file header; the three cases after it keep a whole first page, whose header
  // records more pages than the file still has.
  struct Case {
    std::string what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"garbage", [](const std::string& p) { WriteBytes(p, Garbage(10000)); }},
      {"zero length", [](const std::string& p) { WriteBytes(p, {}); }},
      {"header only", [&](const std::string& p) { WriteBytes(p, {good.begin(), good.begin() + 100}); }},
      {"first page", [&](const std::string& p) { WriteBytes(p, {good.begin(), good.begin() + 4096}); }},
      {"half", [&](const std::string& p) { WriteBytes(p, {good.begin(), good.begin() + good.size() / 2}); }},
      {"last page gone", [&](const std::string& p) { WriteBytes(p, {good.begin(), good.end() - 4096}); }},
      {"garbled body", [&](const std::string& p) {
         // Starts at byte 8192, leaving the first two pages whole, and inverts one byte in seven
         // from there. The header still looks right, so the damage has to be found by looking
         // beyond the start of the file.
         auto bytes = good;
         for (std::size_t i = 4096 * 2; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(~bytes[i]);
         WriteBytes(p, bytes);
       }},
      {"text file", [](const std::string& p) { WriteBytes(p, {'{', '}', '\n'}); }},
      {"another database", [](const std::string& p) { MakeForeignDatabase(p); }},
  };
  for (const auto& c : cases) {
    // The pointer difference is the case's index: broken-0 is the garbage, broken-1 the zero
    // length file, broken-2 the bare header. The lines after the loop rely on these names.
    std::string name = "broken-" + std::to_string(&c - cases) + ".bytes";
    c.make(PathOf(name));
    ExpectEveryOperationFails(name, c.what);
  }
  // The broken files can still be moved aside and replaced, as the restore from backups does.
  ASSERT_TRUE(SaveFile::DeleteFile("broken-0.bytes").Ok());
  ASSERT_TRUE(SaveFile::CopyFile(kFile, "broken-1.bytes").Ok());
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "broken-1.bytes").value, 1);
  ASSERT_TRUE(SaveFile::RenameFile(kFile, "broken-2.bytes").Ok());
  EXPECT_EQ(SaveFile::LoadRecordList("rows3", "broken-2.bytes").value, rows);
}

TEST_F(SaveFileTest, AFileThatTurnsBrokenWhileOpenIsNoticed) {
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 1, kFile).Ok());
  EXPECT_TRUE(SaveFile::LoadInt("ChatID", kFile).Ok());
  // The database is open and has just answered correctly when its file is overwritten; later calls
  // must notice this and not answer 1 from what they hold in memory.
  WriteBytes(PathOf(kFile), Garbage(5000));
  ExpectEveryOperationFails(kFile, "overwritten in place");
}

// ---- encryption ----

TEST_F(SaveFileTest, EncryptedValuesNeedTheRightPasswordWhichIsNeverLogged) {
  const std::string password = "s3cr3t-pa55word-17";
  SaveSettings secret;
  secret.folder = dir.path;
  secret.encrypt = true;
  secret.password = password;
  engine::LogCapture log;
  ASSERT_TRUE(SaveFile::SaveString("BackGroundImg", "plaintext-marker-xyz", kFile, secret).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 10000100, kFile, secret).Ok());
  // Closed first, so that the commits are in the main file and not just in the journal when its
  // bytes are searched.
  SaveFile::CloseAll();
  auto bytes = ReadBytes(PathOf(kFile));
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("plaintext-marker-xyz"),
                        std::end("plaintext-marker-xyz") - 1),
            bytes.end())
      << "the value is not stored in the clear";

  EXPECT_EQ(SaveFile::LoadString("BackGroundImg", kFile, {}, secret).value, "plaintext-marker-xyz");

  // A wrong password and none at all give the same Decrypt error with the fallback of -1, not a
  // garbled number.
  SaveSettings wrong = secret;
  wrong.password = "not-it";
  auto bad = SaveFile::LoadInt("ChatID", kFile, -1, wrong);
  EXPECT_EQ(bad.status.error, SaveError::Decrypt);
  EXPECT_EQ(bad.value, -1);
  auto none = SaveFile::LoadInt("ChatID", kFile, -1);  // the default settings have no password
  EXPECT_EQ(none.status.error, SaveError::Decrypt);
  EXPECT_TRUE(SaveFile::KeyExists("ChatID", kFile).value) << "a key can be probed without the password";

  // The raw bytes carry everything needed to decrypt them elsewhere with the same password.
  auto raw = SaveFile::LoadRawBytes(kFile, secret);
  ASSERT_TRUE(SaveFile::SaveRawBytes(raw.value, "moved.bytes", secret).Ok());
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "moved.bytes", 0, secret).value, 10000100);

  // A value moved under another key is refused, not decrypted.
  {
    sqlite3* db = nullptr;
    SaveFile::CloseAll();
    ASSERT_EQ(sqlite3_open(PathOf(kFile).c_str(), &db), SQLITE_OK);
    // Renames the key in the table and leaves the value's bytes alone. The load with the right
    // password must still fail, so an encrypted value has to be bound to the key it was saved
    // under.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE tl_values SET key='Stolen' WHERE key='ChatID'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_EQ(SaveFile::LoadInt("Stolen", kFile, 0, secret).status.error, SaveError::Decrypt);

  // Without this, an empty log would let the loop below pass while checking nothing.
  ASSERT_GT(log.Count(""), 0u) << "the failures above were logged";
  for (const auto& line : log.Texts()) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

TEST_F(SaveFileTest, DamagedValuesAreFailuresNotCrashes) {
  ASSERT_TRUE(SaveFile::SaveIntList("ints", {1, 2, 3}, kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveRecordList("rows", ChatRows(), kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveBool("flag", true, kFile).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("int", 1, kFile).Ok());
  SaveFile::CloseAll();
  // The damage is done with SQLite itself, so the database stays well formed and just the values
  // are wrong; a check of the file's structure cannot catch this. In the rows statement substr
  // counts from 1, so position 5 keeps everything after the first four bytes.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(PathOf(kFile).c_str(), &db), SQLITE_OK);
  // Counts that promise more than the value holds, a cut value, a bool that is neither 0 nor 1.
  const char* damage[] = {
      "UPDATE tl_values SET value = x'ffffffff01000000' WHERE key = 'ints'",
      "UPDATE tl_values SET value = x'ffffff7f' || substr(value, 5) WHERE key = 'rows'",
      "UPDATE tl_values SET value = x'02' WHERE key = 'flag'",
      "UPDATE tl_values SET value = x'0100' WHERE key = 'int'",
  };
  for (const char* sql : damage) ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);

  EXPECT_EQ(SaveFile::LoadIntList("ints", kFile, {9}).status.error, SaveError::NotASaveFile);
  // The fallback comes back whole, not a list filled in part before the damage was found.
  EXPECT_EQ(SaveFile::LoadIntList("ints", kFile, {9}).value, std::vector<std::int32_t>{9});
  EXPECT_EQ(SaveFile::LoadRecordList("rows", kFile).status.error, SaveError::NotASaveFile);
  EXPECT_EQ(SaveFile::LoadBool("flag", kFile).status.error, SaveError::NotASaveFile);
  EXPECT_EQ(SaveFile::LoadInt("int", kFile, 5).value, 5);
}

TEST_F(SaveFileTest, AJournalLeftByACrashIsFoldedIntoCopiesRenamesAndRawBytes) {
  // A child commits `value`, then dies without closing: the commit lives only in the journal beside the file.
  auto crashAfterWriting = [&](int value) {
    // SQLite connections must not be carried into a child process, so none may be open at the
    // fork.
    SaveFile::CloseAll();
    pid_t pid = ::fork();
    // _exit ends the child at once, without destructors or CloseAll, so SQLite gets no chance to
    // fold the journal into the file. The exit code tells the parent whether the save succeeded.
    if (pid == 0) _exit(SaveFile::SaveInt("ChatID", value, kFile).Ok() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // True when the child ran, exited by itself with 0 and left a -wal file. The last part
    // matters: without a journal on disk the steps below would prove nothing.
    return pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::filesystem::exists(PathOf(kFile) + "-wal");
  };
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 1, kFile).Ok());
  ASSERT_TRUE(crashAfterWriting(2));

  // The 2 is in the journal here, so a copy of the main file alone would give the older 1.
  ASSERT_TRUE(SaveFile::CopyFile(kFile, "AutoSavedGameData.bak1").Ok());
  SaveFile::CloseAll();
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "AutoSavedGameData.bak1").value, 2);
  auto raw = SaveFile::LoadRawBytes(kFile);
  TempDir elsewhere;
  WriteBytes(elsewhere / "x.bytes", std::vector<char>(raw.value.begin(), raw.value.end()));
  SaveSettings other;
  other.folder = elsewhere.path;
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "x.bytes", 0, other).value, 2);

  // Makes a fresh journal for the rename. If it were left behind, the renamed file would lack the
  // 3, and the journal would lie beside whatever file next takes the old name.
  ASSERT_TRUE(crashAfterWriting(3));
  ASSERT_TRUE(SaveFile::RenameFile(kFile, "AutoSavedGameData.bak2").Ok());
  SaveFile::CloseAll();
  EXPECT_FALSE(std::filesystem::exists(PathOf(kFile) + "-wal")) << "the journal went with its file";
  EXPECT_EQ(SaveFile::LoadInt("ChatID", "AutoSavedGameData.bak2").value, 3);
}

namespace {

// Builds `count` records with consecutive ids: Entries(100, 3) has the ids 100, 101, 102, the
// heights 10, 11, 12 and isNameCell true, false, true. Equal arguments give equal lists, so a test
// can rebuild what it expects.
std::vector<SaveRecord> Entries(int first, int count) {
  std::vector<SaveRecord> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back(SaveRecord{{"id", first + i}, {"height", 10.0f + static_cast<float>(i)}, {"isNameCell", i % 2 == 0}});
  return rows;
}

// One value of the file read with SQLite itself; -1 when there is none.
std::int64_t Query(const std::string& path, const std::string& sql) {
  // Closes the library's databases first, so SQLite reads a settled file and the library has to
  // reopen it afterwards.
  SaveFile::CloseAll();
  sqlite3* db = nullptr;
  std::int64_t value = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    // The statement is stepped once, so a single row is read. A failed open, bad SQL and an empty
    // result all leave the -1.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

}  // namespace

TEST_F(SaveFileTest, ARowsListWritesOnlyItsTailReadsWholeAndMigratesAnOlderList) {
  for (bool encrypt : {false, true}) {
    SCOPED_TRACE(encrypt ? "encrypted" : "plain");
    SaveFile::DeleteFile(kFile);
    SaveSettings::Default().encrypt = encrypt;
    SaveSettings::Default().password = "pw";
    const std::string path = PathOf(kFile);
    auto Load = [] { return SaveFile::LoadRecordList("ChatDataList", kFile).value; };
    // Keeps the first `keep` stored rows and puts `tail` after them, dropping the other old rows;
    // the status of the commit comes back so that refusals can be checked.
    auto Rows = [](std::size_t keep, const std::vector<SaveRecord>& tail) {
      return SaveFile::Batch(kFile).SaveRecordRows("ChatDataList", keep, tail).Commit();
    };
    auto Concat = [](std::vector<SaveRecord> a, const std::vector<SaveRecord>& b) {
      a.insert(a.end(), b.begin(), b.end());
      return a;
    };

    // A list as older versions wrote it: one value, a version 1 file. It is read as it is; a write that
    // would keep some of it refuses, since it holds no rows.
    ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", Entries(100, 3), kFile).Ok());
    EXPECT_EQ(Query(path, "SELECT value FROM tl_meta WHERE name = 'version'"), 1);
    EXPECT_FALSE(SaveFile::RecordRowIs("ChatDataList", 0, Entries(100, 1)[0], kFile));
    // Refused as WrongType because the list is stored as one value; the load after it shows that
    // the refused write left all three entries.
    EXPECT_EQ(Rows(2, Entries(500, 1)).error, SaveError::WrongType);
    EXPECT_EQ(Load(), Entries(100, 3));

    // Migrated by a whole write; the file says it needs a reader that knows rows.
    ASSERT_TRUE(Rows(0, Entries(100, 3)).Ok());
    EXPECT_EQ(Query(path, "SELECT value FROM tl_meta WHERE name = 'version'"), 2);
    EXPECT_EQ(Load(), Entries(100, 3));
    EXPECT_TRUE(SaveFile::RecordRowIs("ChatDataList", 2, Entries(100, 3)[2], kFile));
    EXPECT_FALSE(SaveFile::RecordRowIs("ChatDataList", 2, Entries(100, 3)[1], kFile));
    // The second argument is an index from 0, so 2 is the last of three rows and 3 is past the
    // end, which gives false.
    EXPECT_FALSE(SaveFile::RecordRowIs("ChatDataList", 3, Entries(100, 3)[2], kFile));

    // Two kept, the third replaced and two more: the kept rows are not rewritten.
    const std::int64_t tagOfSecond = Query(path, "SELECT tag FROM tl_rows WHERE seq = 1");
    // Rows 100 and 101 stay, and 102 makes way for 700, 701 and 702: five in all. The unchanged
    // tag of seq 1, the second row, shows that it was not written again.
    ASSERT_TRUE(Rows(2, Entries(700, 3)).Ok());
    EXPECT_EQ(Load(), Concat(Entries(100, 2), Entries(700, 3)));
    EXPECT_EQ(Query(path, "SELECT tag FROM tl_rows WHERE seq = 1"), tagOfSecond);
    EXPECT_EQ(Query(path, "SELECT count(*) FROM tl_rows"), 5);

    // Keeping more than is stored writes nothing; a shorter tail cuts the list.
    EXPECT_EQ(Rows(6, Entries(900, 1)).error, SaveError::WrongType);
    ASSERT_TRUE(Rows(1, {}).Ok());
    EXPECT_EQ(Load(), Entries(100, 1));
    ASSERT_TRUE(Rows(0, {}).Ok());
    EXPECT_TRUE(Load().empty());

    // Any other value of the key, or its deletion, takes the rows with it.
    ASSERT_TRUE(Rows(0, Entries(100, 4)).Ok());
    ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", Entries(300, 2), kFile).Ok());
    EXPECT_EQ(Load(), Entries(300, 2));
    // The four old rows must be gone from the table, or they would linger there unseen behind the
    // single value.
    EXPECT_EQ(Query(path, "SELECT count(*) FROM tl_rows"), 0);
    ASSERT_TRUE(Rows(0, Entries(100, 4)).Ok());
    ASSERT_TRUE(SaveFile::DeleteKey("ChatDataList", kFile).Ok());
    EXPECT_TRUE(SaveFile::LoadRecordList("ChatDataList", kFile).IsMissing());
    EXPECT_EQ(Query(path, "SELECT count(*) FROM tl_rows"), 0);

    // A row gone or moved is a damaged value, never a shorter list.
    ASSERT_TRUE(Rows(0, Entries(100, 4)).Ok());
    ASSERT_TRUE(SaveFile::KeyExists("ChatDataList", kFile).value);
    // RETURNING makes the deletion yield a row, which Query can read. It removes the second of
    // four rows, leaving seq 0, 2 and 3: a gap the load has to report.
    Query(path, "DELETE FROM tl_rows WHERE seq = 1 RETURNING 1");
    EXPECT_EQ(SaveFile::LoadRecordList("ChatDataList", kFile).status.error, SaveError::NotASaveFile);
  }
}

namespace {

// Everything a reader sees in a file: each key with its value as text.
std::map<std::string, std::string> Contents(const std::string& file, const SaveSettings& settings = SaveSettings::Default()) {
  std::map<std::string, std::string> seen;
  for (const std::string& key : SaveFile::GetKeys(file, settings).value) {
    std::string text;
    // Tries the types in turn; a load of the wrong type is a failure, not a conversion, so the
    // first one that is Ok gives the type. Lists show each record's id and height; isNameCell is
    // left out.
    if (auto i = SaveFile::LoadInt(key, file, 0, settings); i.Ok()) text = "int " + std::to_string(i.value);
    else if (auto l = SaveFile::LoadRecordList(key, file, {}, settings); l.Ok()) {
      text = "list";
      for (const SaveRecord& r : l.value)
        text += " " + std::to_string(r.GetInt("id")) + "/" + std::to_string(r.GetFloat("height"));
    } else if (auto st = SaveFile::LoadString(key, file, {}, settings); st.Ok()) text = "string " + st.value;
    else text = "other";
    seen[key] = text;
  }
  return seen;
}

// Identifies the file behind a name, so a test can tell a renamed file from a new one with equal
// contents. 0 stands for a missing file.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST_F(SaveFileTest, RotatedGenerationsHoldTheFileAsItWasAtEachRotation) {
  for (bool encrypt : {false, true}) {
    SCOPED_TRACE(encrypt ? "encrypted" : "plain");
    for (const char* name : {"A.bytes", "A.bak1", "A.bak2", "A.bak3"}) SaveFile::DeleteFile(name);
    SaveSettings::Default().encrypt = encrypt;
    SaveSettings::Default().password = "pw";
    // The names run from newest to oldest: a rotation puts the current contents in bak1, the
    // former bak1 in bak2 and the former bak2 in bak3.
    const SaveFile::Generations generations{"A.bytes", {"A.bak1", "A.bak2", "A.bak3"}};
    // Each step changes the file the way play does, then rotates.
    const std::vector<std::function<void(SaveFile::Batch&)>> steps = {
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, Entries(100, 30)).SaveInt("ChatID", 1).SaveInt("flag_1", 1); },
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 30, Entries(130, 5)).SaveInt("ChatID", 2); },
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 20, Entries(900, 2)).DeleteKey("flag_1"); },
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 22, Entries(902, 1)).SaveString("bg", "night"); },
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, {}).SaveInt("ChatID", 5); },  // a jump
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, Entries(500, 3)).SaveRecordRows("other", 0, Entries(1, 2)); },
        [](SaveFile::Batch& b) { b.SaveRecordList("list", Entries(600, 2)).DeleteKey("other"); },  // one value again
        [](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, Entries(700, 4)); },
    };
    std::vector<std::map<std::string, std::string>> history;
    // The keep counts in the steps follow the list's length: 30 rows, then 35, then 20 kept plus 2
    // is 22, which the fourth step keeps whole to reach 23. A step that changes one length must
    // adjust the keeps after it.
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      SaveFile::Batch batch("A.bytes");
      steps[i](batch);
      ASSERT_TRUE(batch.Commit().Ok());
      history.push_back(Contents("A.bytes"));
      // Taken before the rotation. It is 0 for the first three steps, when bak3 does not exist
      // yet; from the fourth on, the file that was bak3 must turn up as bak1.
      const ino_t oldest = InodeOf(PathOf("A.bak3"));
      ASSERT_TRUE(SaveFile::RotateGenerations({generations}).Ok());
      // With three generations the one that goes becomes the newest, brought up to date.
      if (oldest != 0) {
        EXPECT_EQ(InodeOf(PathOf("A.bak1")), oldest);
      }
      // After step 4, for example, five contents are recorded: bak1 must equal the one of step 4,
      // bak2 that of step 3 and bak3 that of step 2. The second bound covers the first rotations,
      // when fewer than three generations exist.
      for (std::size_t g = 1; g <= 3 && g <= history.size(); ++g)
        EXPECT_EQ(Contents("A.bak" + std::to_string(g)), history[history.size() - g]) << "bak" << g;
      EXPECT_FALSE(std::filesystem::exists(PathOf("A.bak1.next")));
    }
    SaveFile::CloseAll();
    for (std::size_t g = 1; g <= 3; ++g)
      EXPECT_EQ(Contents("A.bak" + std::to_string(g)), history[history.size() - g]) << "bak" << g << " reopened";

    // An oldest generation that is no save file is not built on: the newest is a whole copy.
    ASSERT_TRUE(SaveFile::SaveRawBytes({'n', 'o', 'p', 'e'}, "A.bak3").Ok());
    // The file has not changed since the last rotation, so bak1 must equal the last recorded
    // contents although the oldest generation was unusable.
    ASSERT_TRUE(SaveFile::RotateGenerations({generations}).Ok());
    EXPECT_EQ(Contents("A.bak1"), history.back());
  }
}

namespace {

// What a rotation may not change in a generation it leaves alone.
std::string StampText(const std::string& path) {
  // Inode, size and times in one string. The change time moves when a file is written, and the
  // inode differs when another file takes the name, so equal strings are taken as an untouched
  // file. A missing file has a text of its own and can be compared like the rest.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "missing";
  return std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_nsec) +
         "/" + std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

}  // namespace

TEST_F(SaveFileTest, AFileUnchangedSinceEveryGenerationWasMadeFromItIsNotRotatedAgain) {
  const SaveFile::Generations generations{"A.bytes", {"A.bak1", "A.bak2", "A.bak3"}};
  enum Op { Write, Rotate, RemoveBak2, Restart };
  struct Step {
    Op op;
    bool leftAlone = false;  // Rotate: every generation's file untouched
  };
  // A model of what each generation must hold: the contents of the file at each of the last three rotations.
  const std::vector<Step> steps = {
      {Write}, {Rotate}, {Rotate}, {Rotate},            // the first rotations fill the generations
      {Rotate, true}, {Rotate, true},                   // then every generation already holds the file
      {Write}, {Rotate}, {Rotate}, {Rotate}, {Rotate, true},
      {RemoveBak2}, {Rotate}, {Rotate}, {Rotate}, {Rotate, true},  // a generation gone behind its back
      {Write}, {Rotate}, {Write}, {Rotate}, {Rotate},   // changes in between start the count again
      {Restart}, {Rotate}, {Rotate}, {Rotate}, {Rotate, true},     // a new process knows nothing of them
  };
  int version = 0;
  // Newest first, and empty where no file exists. Removing bak2 turns {2, 2, 2} into {2, none, 2};
  // the next rotation gives {2, 2, none} and the one after it fills the last place again.
  std::vector<std::optional<int>> model(3);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Step& step = steps[i];
    if (step.op == Write) {
      ++version;
      ASSERT_TRUE(SaveFile::Batch("A.bytes").SaveInt("version", version).SaveRecordRows("list", 0, Entries(version, 3)).Commit().Ok());
    } else if (step.op == RemoveBak2) {
      ASSERT_TRUE(std::filesystem::remove(PathOf("A.bak2")));
      model[1].reset();
    } else if (step.op == Restart) {
      SaveFile::CloseAll();
    } else {
      std::vector<std::string> before;
      for (const std::string& name : generations.names) before.push_back(StampText(PathOf(name)));
      ASSERT_TRUE(SaveFile::RotateGenerations({generations}).Ok());
      // Shifts the model even when the rotation is expected to do nothing: then all three hold the
      // same version, and shifting changes nothing either.
      model = {version, model[0], model[1]};
      std::vector<std::string> after;
      for (const std::string& name : generations.names) after.push_back(StampText(PathOf(name)));
      if (step.leftAlone) {
        EXPECT_EQ(after, before);
      } else {
        // A rotation that does work must at least put a different or rewritten file at bak1.
        EXPECT_NE(after[0], before[0]);
      }
    }
  }
  // Read only now: opening a generation is a change of its own.
  for (std::size_t g = 0; g < 3; ++g) {
    const std::string name = generations.names[g];
    ASSERT_EQ(std::filesystem::exists(PathOf(name)), model[g].has_value()) << name;
    if (!model[g]) continue;
    EXPECT_EQ(SaveFile::LoadInt("version", name).value, *model[g]) << name;
    EXPECT_EQ(SaveFile::LoadRecordList("list", name).value.size(), 3u) << name;
  }
  // Four writes give version 4. Near the end the model runs {3, 2, 2}, {4, 3, 2}, {4, 4, 3}, and
  // the first rotation after the restart makes it {4, 4, 4}.
  EXPECT_EQ(model, (std::vector<std::optional<int>>{4, 4, 4}));
}

TEST_F(SaveFileTest, GenerationsKeptOpenAcrossRotationsHoldTheFileAsItWasAtEachRotation) {
  // Rotations in a row with nothing else looking at the generations, the way play saves: each generation is
  // brought up to date from what changed since it was made. Their bytes are read from copies only, which
  // leaves them as they are; the steps in between use them or change them as other code and programs do.
  for (bool encrypt : {false, true}) {
    SCOPED_TRACE(encrypt ? "encrypted" : "plain");
    for (const char* name : {"A.bytes", "A.bak1", "A.bak2", "A.bak3"}) SaveFile::DeleteFile(name);
    SaveSettings::Default().encrypt = encrypt;
    SaveSettings::Default().password = "pw";
    TempDir side;
    SaveSettings look = SaveSettings::Default();
    // Same encryption and password, other folder: copies of the generations are opened here, so
    // the checks within the steps do not open the originals.
    look.folder = side.path;
    const SaveFile::Generations generations{"A.bytes", {"A.bak1", "A.bak2", "A.bak3"}};
    using Edit = std::function<void(SaveFile::Batch&)>;
    // What is done between a commit and the next rotation: reading a generation, overwriting it,
    // putting another file in its place, or closing everything. Each could make what the library
    // remembers about the generations outdated.
    enum Other { None, ReadBak2, PeekBak3, OverwriteBak3, ReplaceBak2, Restart };
    struct Step {
      Edit edit;
      Other other = None;
    };
    int next = 1000;
    auto append = [&next](int count) {
      return [&next, count](SaveFile::Batch& b) {
        // Read when the edit runs, not when the steps are built, so the whole current list is
        // kept. With `next` at 1000, append(2) adds the ids 1000 and 1001, saves ChatID 1000 and
        // leaves `next` at 1002.
        const auto had = SaveFile::LoadRecordList("list", "A.bytes").value.size();
        b.SaveRecordRows("list", had, Entries(next, count)).SaveInt("ChatID", next);
        next += count;
      };
    };
    const std::vector<Step> steps = {
        {[](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, Entries(100, 30)).SaveInt("ChatID", 1).SaveInt("flag_1", 1); }},
        {append(2)}, {append(1)}, {append(3)}, {append(1)}, {append(1)},  // every generation kept by now
        {[](SaveFile::Batch& b) { b.SaveRecordRows("list", 10, Entries(900, 2)).DeleteKey("flag_1"); }},  // taken back
        {[](SaveFile::Batch& b) { b.SaveString("bg", "night").SaveInt("ChatID", 1); }},  // the same value again
        {append(1)},
        {[](SaveFile::Batch& b) { b.SaveRecordRows("other", 0, Entries(1, 4)).SaveInt("flag_2", 2); }},
        {[](SaveFile::Batch& b) { b.SaveRecordList("other", Entries(7, 1)); }},  // one value again
        {append(1), ReadBak2}, {append(1)}, {append(1)}, {append(1)},
        {append(2), PeekBak3}, {append(1)}, {append(1)}, {append(1)},
        {append(1), OverwriteBak3}, {append(1)}, {append(1)}, {append(1)},
        {append(1), ReplaceBak2}, {append(1)}, {append(1)}, {append(1)},
        {[](SaveFile::Batch& b) { b.SaveRecordRows("list", 0, {}).DeleteKey("other"); }},  // a jump
        {append(2)}, {append(1), Restart}, {append(1)}, {append(1)}, {append(1)}, {append(1)},
    };
    std::vector<std::optional<std::map<std::string, std::string>>> model(3);  // bak1, bak2, bak3
    for (std::size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      const Step& step = steps[i];
      SaveFile::Batch batch("A.bytes");
      step.edit(batch);
      ASSERT_TRUE(batch.Commit().Ok());
      switch (step.other) {
        case None: break;
        case ReadBak2: EXPECT_NE(SaveFile::LoadInt("ChatID", "A.bak2").value, 0); break;
        case PeekBak3: EXPECT_NE(SaveFile::PeekInt("ChatID", "A.bak3").value, 0); break;
        case OverwriteBak3:  // the same file given other contents
          std::filesystem::copy_file(PathOf("A.bak1"), PathOf("A.bak3"), std::filesystem::copy_options::overwrite_existing);
          // The rotation that follows drops this entry from the model. What the step really checks
          // is the new bak1: if it were built on the overwritten file as though that still had its
          // remembered contents, bak1 would come out wrong.
          model[2] = model[0];
          break;
        case ReplaceBak2:  // another file put in its place
          std::filesystem::copy_file(PathOf("A.bak3"), PathOf("A.bak2.new"));
          // Renaming over bak2 puts a different file behind the name. Unlike the overwritten bak3,
          // this content outlives the rotation and must turn up as bak3.
          std::filesystem::rename(PathOf("A.bak2.new"), PathOf("A.bak2"));
          model[1] = model[2];
          break;
        case Restart: SaveFile::CloseAll(); break;
      }
      ASSERT_TRUE(SaveFile::RotateGenerations({generations}).Ok());
      model = {Contents("A.bytes"), model[0], model[1]};
      for (std::size_t g = 0; g < 3; ++g) {
        const std::string name = generations.names[g];
        ASSERT_EQ(std::filesystem::exists(PathOf(name)), model[g].has_value()) << name;
        if (!model[g]) continue;
        const std::string copy = "step" + std::to_string(i) + "." + name;
        // Copies the main file alone: a change left in a journal beside the generation would be
        // absent from the copy and fail the comparison.
        std::filesystem::copy_file(PathOf(name), side / copy);
        EXPECT_EQ(Contents(copy, look), *model[g]) << name;
      }
      for (const char* leftover : {"A.bak1.next", "A.bak1-wal", "A.bak2-wal", "A.bak3-wal", "A.bak1-journal"})
        EXPECT_FALSE(std::filesystem::exists(PathOf(leftover))) << leftover;
    }
    SaveFile::CloseAll();
    // Now the generations themselves are opened, after CloseAll, to confirm that they also read
    // correctly in place.
    for (std::size_t g = 0; g < 3; ++g) EXPECT_EQ(Contents(generations.names[g]), *model[g]) << "reopened";
  }
}
