// The table loader's queue and timing, and the story database over a loaded story. Table files are written
// by the tests into a fresh folder; the frame clock is stepped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "data/DataBaseManager.h"
#include "data/TableLoad.h"
#include "data/rows/TagManager.h"
#include "engine/base/Log.h"
#include "engine/base/TextLimits.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace {

using Parameter = TagManager::Table::Tag::Parameter;
constexpr double kFrame = 0.05;

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ClearMainThreadQueue();
    Table::ResetForTests();
    char pattern[] = "/tmp/tl_data_loaderXXXXXX";
    folder_ = mkdtemp(pattern);
    TableLoad::SetDataFolder(folder_);
    object_ = engine::GameObject::Create("DataBase");
    load_ = object_->AddComponent<TableLoad>();
    db_ = object_->AddComponent<DataBaseManager>();
    db_->Init();
  }
  void TearDown() override {
    engine::SetQueueWaitsForWorkers(false);
    engine::Scene::ResetForTests();
    while (FileRead::InFlight() > 0) std::this_thread::yield();
    engine::ClearMainThreadQueue();
    Table::ResetForTests();
    TableLoad::SetDataFolder({});
    std::system(("rm -rf " + folder_).c_str());
  }

  template <class T, class Row>
  void WriteTable(std::initializer_list<Row> rows) {
    BinaryWriter w;
    for (const Row& row : rows) WriteFields(row, w);
    WriteBytes(std::string(T::TableName()), w.Bytes());
  }
  void WriteBytes(const std::string& table, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((folder_ + "/" + table + ".bytes").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  // One frame, after the worker has handed over every read started so far (bounded: a stuck read fails).
  void Step() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FileRead::InFlight() > 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    ASSERT_EQ(FileRead::InFlight(), 0) << "a file read did not finish";
    engine::Runtime::Step(kFrame);
  }
  // Steps until `done` holds, at most `seconds` of game time; false when it never did.
  template <class F>
  bool StepUntil(F done, double seconds = 10.0) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Step();
    return done();
  }

  static Events Ev(int32_t num) {
    Events e;
    e.num = num;
    e.informationCode = num * 10;
    return e;
  }
  static ChatData Chat(int32_t num, int32_t param1 = 0, const char* value1 = "", int32_t param2 = 0,
                       const char* value2 = "", int32_t param3 = 0, const char* value3 = "") {
    ChatData row;
    row.num = num;
    row.param1 = param1;
    row.value1 = value1;
    row.param2 = param2;
    row.value2 = value2;
    row.param3 = param3;
    row.value3 = value3;
    return row;
  }
  static ChatLanguage Text(int32_t num) {
    ChatLanguage row;
    row.num = num;
    row.eng = "text " + std::to_string(num);
    return row;
  }

  std::string folder_;
  engine::GameObject* object_ = nullptr;
  TableLoad* load_ = nullptr;
  DataBaseManager* db_ = nullptr;
  engine::LogCapture log;
  engine::SceneTestScope scene_;
};

TEST_F(LoaderTest, DataPathIsTheFolderAndASlash) {
  EXPECT_EQ(TableLoad::DATA_PATH(), folder_ + "/");
  TableLoad::SetDataFolder({});
  const std::string& fallback = TableLoad::DATA_PATH();
  EXPECT_EQ(fallback.substr(fallback.size() - 9), "/../data/");
}

TEST_F(LoaderTest, CommonBatchCompletesOnceAtLeastOneSecondAfterTheLastParse) {
  WriteTable<Events>({Ev(1), Ev(2)});
  WriteTable<Route>({Route{}});
  WriteBytes("Credit", {});
  int calls = 0;
  double completedAt = -1;
  db_->CommDBLoad("ko", [&] {
    ++calls;
    completedAt = engine::Time::Now();
  });
  EXPECT_EQ(load_->jobs.size(), 0u);  // requested as zero-delay calls, on the next frame
  double lastParse = -1;
  size_t seen = 0;
  for (int i = 0; i < 400 && calls == 0; ++i) {
    Step();
    const size_t now = Table::Events().Count() + Table::Route().Count() + log.Count(" Complete : ");
    if (now != seen) lastParse = engine::Time::Now();
    seen = now;
  }
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(Table::Events().Count(), 2u);
  EXPECT_EQ(log.Count(" Complete : "), 15u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Credit Complete : 0, 0"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "File does not exist : " + folder_ + "/Achievement.bytes, No such file or directory"));
  EXPECT_GE(completedAt - lastParse, 1.0 - 1e-9);
  EXPECT_FALSE(load_->working.Running());
  StepUntil([] { return false; }, 3.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(db_->m_callBack, nullptr);
}

// Each file is read from the moment it is requested; the reader looks one frame after it starts and parses
// every read done by then without a 0.1 s poll, so the batch takes the requests' frame, the look and the
// 1.0 s drain (the reader that polled each file took 15 x 0.1 s more).
TEST_F(LoaderTest, ReadsDoneWhenTheReaderLooksCostNoPoll) {
  WriteTable<Events>({Ev(1), Ev(2)});
  WriteTable<Route>({Route{}});
  // As on a stepped clock: each frame's completions are in before the next frame, however slow the worker.
  engine::SetQueueWaitsForWorkers(true);
  int calls = 0;
  double completedAt = -1;
  const double requestedAt = engine::Time::Now();
  db_->CommDBLoad("ko", [&] {
    ++calls;
    completedAt = engine::Time::Now();
  });
  Step();  // the requests, as zero-delay calls
  EXPECT_EQ(log.Count(" Complete : "), 0u);
  Step();  // the reader's first look
  EXPECT_EQ(log.Count(" Complete : "), 15u);
  EXPECT_EQ(Table::Events().Count(), 2u);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_NEAR(completedAt - requestedAt, 1.0 + 2 * kFrame, 1e-9);
}

// As the entry component asks for them, from inside a frame: the files are read from that frame on, so by
// the end of the next frame, where the zero-delay requests run, every read is done and the reader parses them
// all there; the drain starts a frame earlier than for reads started by the requests themselves.
TEST_F(LoaderTest, SharedTablesAskedForInAFrameAreParsedInTheFrameOfTheirRequests) {
  WriteTable<Events>({Ev(1), Ev(2)});
  WriteTable<Route>({Route{}});
  engine::SetQueueWaitsForWorkers(true);
  int calls = 0;
  double requestedAt = -1, completedAt = -1;
  const int hook = engine::Runtime::AddHook(engine::FramePhase::Dispatch, [&] {
    if (requestedAt >= 0) return;
    requestedAt = engine::Time::Now();
    db_->CommDBLoad("ko", [&] {
      ++calls;
      completedAt = engine::Time::Now();
    });
  });
  Step();  // the ask
  EXPECT_EQ(load_->jobs.size(), 0u);
  EXPECT_EQ(log.Count(" Complete : "), 0u);
  Step();  // the requests and the reader's look
  EXPECT_EQ(log.Count(" Complete : "), 15u);
  EXPECT_EQ(Table::Events().Count(), 2u);
  EXPECT_EQ(Table::Route().Count(), 1u);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_NEAR(completedAt - requestedAt, 1.0 + kFrame, 1e-9);
  // Each read ahead served its one request: asked again, the tables are read again.
  log.Clear();
  load_->Events();
  ASSERT_TRUE(StepUntil([&] { return log.Count(" Complete : ") > 0; }));
  EXPECT_EQ(log.Count("Events : Aleady Exist ID : 1"), 1u);
  engine::Runtime::RemoveHook(hook);
}

TEST_F(LoaderTest, RequestsOverSeveralFramesJoinOneBatch) {
  WriteTable<Events>({Ev(1)});
  WriteTable<Route>({Route{}});
  int calls = 0;
  load_->readComplete = [&] { ++calls; };
  load_->Events();
  const engine::RoutineHandle first = load_->working;
  ASSERT_TRUE(StepUntil([] { return Table::Events().Count() == 1; }));
  StepUntil([] { return false; }, 0.5);  // inside the second after the queue emptied
  load_->Route();
  EXPECT_EQ(load_->working, first);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Table::Route().Count(), 1u);
  // A later request starts a new batch with its own completion.
  load_->Route();
  ASSERT_TRUE(StepUntil([&] { return calls > 1; }));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log.Count("Route : Aleady Exist ID : 0"), 1u);
}

TEST_F(LoaderTest, ChapterLoadReadsBothTablesAndIndexes) {
  // A repeated chat id in the file is neither stored nor indexed.
  WriteTable<ChatData2>({Chat(20000100), Chat(20000110, static_cast<int>(Parameter::BGM), "bgm_night"),
                         Chat(20000110, static_cast<int>(Parameter::BGM), "bgm_repeat")});
  WriteTable<Chat2KOR>({Text(20000100), Text(20000110)});
  int calls = 0;
  db_->ChapterDataLoad(2, 1, [&] { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_EQ(Table::ChatData().Count(), 2u);
  EXPECT_EQ(Table::ChatLanguage().Count(), 2u);
  EXPECT_EQ(db_->GetBgm(20000115), "bgm_night");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, folder_ + "/ChatData2.bytes"));

  // Loaded already: called back at once, nothing read.
  log.Clear();
  db_->ChapterDataLoad(2, 1, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(log.Contains("ChatData2"));

  // Emptied: nothing is found until the chapter batch completes again, and the index stays as it was.
  load_->ClearChatDataTables();
  EXPECT_EQ(Table::ChatData().Find(20000100), nullptr);
  EXPECT_EQ(Table::ChatLanguage().Find(20000100), nullptr);
  db_->ChapterDataLoad(2, 1, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(StepUntil([&] { return calls > 2; }));
  EXPECT_NE(Table::ChatData().Find(20000100), nullptr);
  EXPECT_EQ(db_->chatDataByChapterBgm.at(2).Entries().size(), 1u);
}

// A chapter's tables are parsed by the worker that reads them and taken over where the reader reaches them:
// until then neither their rows nor the parse's lines are there, and then the lines follow the file's own
// line as a parse in place would log them, the rows in file order and the media indexed.
TEST_F(LoaderTest, AChaptersTablesAreParsedApartAndTakenOverWhereTheReaderReachesThem) {
  WriteTable<ChatData2>({Chat(20000100), Chat(20000110, static_cast<int>(Parameter::BGM), "bgm_night"),
                         Chat(20000110), Chat(20000120)});
  ChatLanguage longText = Text(20000110);
  longText.kor = std::string(engine::kMaxTextBytes + 5, 'k');
  WriteTable<Chat2KOR>({Text(20000100), longText, Text(20000100), Text(20000120)});
  engine::SetQueueWaitsForWorkers(true);
  int calls = 0;
  db_->ChapterDataLoad(2, 1, [&] { ++calls; });
  Step();  // the requests: both files are read and parsed on their workers, done by the frame's end
  EXPECT_EQ(Table::ChatData().Count(), 0u);
  EXPECT_EQ(Table::ChatLanguage().Count(), 0u);
  EXPECT_EQ(log.Count(" Complete : "), 0u);
  EXPECT_EQ(log.Count("Aleady Exist"), 0u);
  Step();  // the reader's first look takes both over
  EXPECT_EQ(Table::ChatData().Count(), 3u);
  EXPECT_EQ(Table::ChatLanguage().Count(), 3u);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));

  std::vector<int32_t> order;
  for (const ChatData& row : Table::ChatData()) order.push_back(row.num);
  EXPECT_EQ(order, (std::vector<int32_t>{20000100, 20000110, 20000120}));
  EXPECT_EQ(Table::ChatLanguage().Find(20000110)->kor.size(), engine::kMaxTextBytes);
  EXPECT_EQ(db_->GetBgm(20000125), "bgm_night");
  const std::vector<std::string> expected = {
      folder_ + "/ChatData2.bytes",
      "ChatData2 Complete : 4, ",
      folder_ + "/Chat2KOR.bytes",
      "id:20000110 / Table.ChatLanguage kor: a text of 4101 bytes, cut to 4096",
      "Chat2KOR : Aleady Exist ID : 20000100",
      "Chat2KOR Complete : 4, ",
  };
  std::vector<std::string> seen;
  for (const std::string& line : log.Texts())
    for (const std::string& want : expected)
      if (line.find(want) != std::string::npos) seen.push_back(want);
  EXPECT_EQ(seen, expected);
}

// Into registries that hold rows already (asked again without emptying them) the rows go as they always did:
// script rows present are skipped silently, text rows present are refused and named.
TEST_F(LoaderTest, AChapterReadAgainWithoutEmptyingKeepsTheFirstRows) {
  WriteTable<ChatData2>({Chat(20000100), Chat(20000110)});
  WriteTable<Chat2KOR>({Text(20000100), Text(20000110)});
  int calls = 0;
  db_->ChapterDataLoad(2, 1, [&] { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  const ChatData* first = Table::ChatData().Find(20000100);
  WriteTable<ChatData2>({Chat(20000100, static_cast<int>(Parameter::BGM), "bgm_later"), Chat(20000130)});
  WriteTable<Chat2KOR>({Text(20000110)});
  log.Clear();
  load_->readComplete = [&] { ++calls; };
  load_->ChatData2();
  load_->Chat2KOR();
  ASSERT_TRUE(StepUntil([&] { return calls > 1; }));
  EXPECT_EQ(Table::ChatData().Find(20000100), first);
  EXPECT_EQ(Table::ChatData().Count(), 3u);
  EXPECT_EQ(Table::ChatLanguage().Count(), 2u);
  EXPECT_EQ(log.Count("Aleady Exist"), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Chat2KOR : Aleady Exist ID : 20000110"));
  EXPECT_EQ(db_->GetBgm(20000100), "");
}

TEST_F(LoaderTest, ChapterWithoutTablesIsReportedAndNeverCallsBack) {
  int calls = 0;
  db_->ChapterDataLoad(17, 0, [&] { ++calls; });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ChatData17 is not found"));
  StepUntil([] { return false; }, 2.0);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(load_->jobs.empty());
  EXPECT_FALSE(load_->working.Running());
  db_->ChapterDataLoad(300, 0, [&] { ++calls; });  // beyond the range of chat ids
  EXPECT_TRUE(log.Contains("ChatData300 is not found"));
  EXPECT_EQ(calls, 0);
}

TEST_F(LoaderTest, MissingChapterFileStillCompletesWithEmptyTables) {
  int calls = 0;
  db_->ChapterDataLoad(5, 0, [&] { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  EXPECT_EQ(Table::ChatData().Count(), 0u);
  EXPECT_EQ(log.Count("File does not exist : "), 2u);
  EXPECT_TRUE(log.Contains("Chat5KOR Complete : 0, 0"));
}

TEST_F(LoaderTest, CallbackMayRequestTheNextBatch) {
  WriteTable<ChatData1>({Chat(10000100)});
  WriteTable<Chat1KOR>({Text(10000100)});
  WriteTable<ChatData3>({Chat(30000100)});
  WriteTable<Chat3KOR>({Text(30000100)});
  int second = 0;
  db_->ChapterDataLoad(1, 0, [&] {
    load_->ClearChatDataTables();
    db_->ChapterDataLoad(3, 0, [&] { ++second; });
  });
  ASSERT_TRUE(StepUntil([&] { return second > 0; }));
  EXPECT_NE(Table::ChatData().Find(30000100), nullptr);
  EXPECT_EQ(Table::ChatData().Find(10000100), nullptr);
}

// Music and background in force at a chat id, built while chat rows register.
TEST_F(LoaderTest, BgmAndBackgroundIndexes) {
  const int bgm = static_cast<int>(Parameter::BGM), bg = static_cast<int>(Parameter::Background);
  for (ChatData row : {Chat(10000100), Chat(10000110, bgm, "bgm_a", bg, "room"), Chat(10000120),
                       Chat(10000130, 0, "", bgm, ""), Chat(10000140, 0, "", 0, "", bgm, "bgm_third"),
                       Chat(10000150, bgm, "bgm_b"), Chat(20000100, bgm, "bgm_two")}) {
    db_->AddChatData(std::move(row));
  }
  const std::tuple<int, const char*, const char*> cases[] = {
      {10000100, "", ""},          // before the first music row
      {10000110, "bgm_a", "room"}, // the row itself
      {10000125, "bgm_a", "room"}, {10000130, "", "room"},  // an empty music value is in force too
      {10000145, "", "room"},      // music in the third column is not indexed
      {10000150, "bgm_b", "room"}, {19999999, "bgm_b", "room"},
      {20000099, "", ""},          // the index is per chapter
      {20000100, "bgm_two", ""},   {90000100, "", ""},
  };
  for (auto [id, music, picture] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(db_->GetBgm(id), music);
    EXPECT_EQ(db_->GetBgImage(id), picture);
  }
  // Registering a present chat id changes neither the table nor the index.
  db_->AddChatData(Chat(10000150, bgm, "other"));
  EXPECT_EQ(db_->GetBgm(10000150), "bgm_b");
  EXPECT_EQ(Table::ChatData().Count(), 7u);
}

TEST_F(LoaderTest, RowQueriesLogAndFallBack) {
  EXPECT_EQ(db_->GetSourceList(42)->Image, "Images/error");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "id:42 / Table.SourceList is none !!"));
  SourceList s;
  s.Num = 42;
  s.Image = "Images/cat";
  Table::SourceList().Add(s);
  EXPECT_EQ(db_->GetSourceList(42)->Image, "Images/cat");

  EXPECT_EQ(db_->GetCharacter(7), nullptr);
  EXPECT_EQ(db_->GetAchievement(7), nullptr);
  EXPECT_EQ(db_->GetHistory(7), nullptr);
  EXPECT_EQ(db_->GetEnd(7), nullptr);
  EXPECT_EQ(db_->GetCheckpoint(7), nullptr);
  EXPECT_EQ(db_->Prologue(7), nullptr);
  for (const char* text : {"id:7 / Table.Character is none !!", "id:7 / Table.Achievement is none !!",
                           "id:7 / Table.History is none !!", "id:7 / Table.End is none !!",
                           "Table.Checkpoint[7] is null !!!!"}) {
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, text)) << text;
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "id:7 / Table.Prologue is none !!"));
  End e;
  e.num = 7;
  e.bgm = "bgm_end";
  Table::End().Add(e);
  ASSERT_NE(db_->GetEnd(7), nullptr);
  EXPECT_EQ(db_->GetEnd(7)->bgm, "bgm_end");
}

TEST_F(LoaderTest, InformationsByCharacterNothingVersusEmpty) {
  EXPECT_FALSE(db_->GetInformationsByChar(1).has_value());
  for (auto [num, character] : {std::pair{1, 2}, {2, 1}, {3, 2}}) {
    Information row;
    row.num = num;
    row.Character = character;
    Table::Information().Add(row);
  }
  auto lines = db_->GetInformationsByChar(2);
  ASSERT_TRUE(lines.has_value());
  ASSERT_EQ(lines->size(), 2u);
  EXPECT_EQ((*lines)[0]->num, 1);
  EXPECT_EQ((*lines)[1]->num, 3);
  auto none = db_->GetInformationsByChar(9);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST_F(LoaderTest, CheckpointsFollowTheRoutesOfTheChapter) {
  for (auto [num, chapter] : {std::pair{4002, 1}, {4001, 1}, {4100, 2}}) {
    Route r;
    r.num = num;
    r.chapter = chapter;
    Table::Route().Add(r);
  }
  for (auto [num, route] : {std::pair{1, 4001}, {2, 4002}, {3, 4100}, {4, 4001}, {5, 4002}}) {
    Checkpoint c;
    c.num = num;
    c.routeID = route;
    Table::Checkpoint().Add(c);
  }
  std::vector<int> order;
  for (const Checkpoint* c : db_->GetCheckpoints(1)) order.push_back(c->num);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 1, 4}));  // route 4002 comes first in the table
  EXPECT_EQ(db_->GetRoutes(2).size(), 1u);
  EXPECT_TRUE(db_->GetCheckpoints(3).empty());
  EXPECT_TRUE(db_->GetRoutes(3).empty());
}

TEST_F(LoaderTest, CreditRollShowsTypesZeroToTwo) {
  int num = 0;
  for (auto [type, content] : {std::pair{0, "Story"}, {1, "Kim"}, {2, "Thanks"}, {5, "hidden"}}) {
    Credit c;
    c.num = ++num;
    c.type = type;
    c.content = content;
    Table::Credit().Add(c);
  }
  EXPECT_EQ(db_->LoadCreditTextFromDB(),
            "\n<size=50><color=#808080ff>Story</color></size>\n"
            "<size=><color=#808080ff>Kim</color></size>\n"
            "<size=60><b><color=#ffffffff>Thanks</color></b></size>\n");
}

TEST_F(LoaderTest, InsFindsTheManagerInTheScene) {
  EXPECT_EQ(DataBaseManager::Ins(), db_);
  engine::Destroy(object_);
  engine::Scene::FlushDestroyed();
  EXPECT_EQ(DataBaseManager::Ins(), nullptr);
}

// The hook that indexes stored chat rows calls one manager; it must never outlive that manager.
TEST_F(LoaderTest, TheStoredRowHookGoesWithItsManager) {
  const int bgm = static_cast<int>(Parameter::BGM);
  // A second manager takes the hook over; the first one going leaves it with the second.
  DataBaseManager* second = engine::GameObject::Create("Second")->AddComponent<DataBaseManager>();
  second->Init();
  engine::Destroy(object_);
  engine::Scene::FlushDestroyed();
  BinaryWriter w;
  WriteFields(Chat(10000100, bgm, "bgm_a"), w);
  BinaryReader reader(w.Bytes());
  ParseRows<ChatData1>(reader);
  EXPECT_EQ(second->GetBgm(10000100), "bgm_a");

  // A manager on an inactive object never wakes, so it gets no OnDestroy; its hook goes all the same.
  engine::GameObject* idle = engine::GameObject::Create("Idle");
  idle->SetActive(false);
  idle->AddComponent<DataBaseManager>()->Init();
  EXPECT_TRUE(ChatData::GetStoredHook());
  engine::Destroy(idle);
  engine::Scene::FlushDestroyed();
  EXPECT_FALSE(ChatData::GetStoredHook());
}

TEST_F(LoaderTest, EntryPointsExistForChaptersOneToSixteen) {
  EXPECT_TRUE(TableLoad::FindEntryPoint("ChatData1"));
  EXPECT_TRUE(TableLoad::FindEntryPoint("Chat16KOR"));
  EXPECT_TRUE(TableLoad::FindEntryPoint("SettingValue"));
  EXPECT_FALSE(TableLoad::FindEntryPoint("ChatData17"));
  EXPECT_FALSE(TableLoad::FindEntryPoint("Chat0KOR"));
  EXPECT_FALSE(TableLoad::FindEntryPoint("Tag"));
}

}  // namespace
