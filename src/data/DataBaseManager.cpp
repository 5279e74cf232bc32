/*
 * Starts the table loads and answers lookups on the loaded rows. CommDBLoad and ChapterDataLoad
 * share m_callBack and readComplete, so a load begun before the last one completes replaces its
 * callback. A hook passes stored chat rows to IndexMedia, which notes music and background changes
 * by chapter; GetBgm and GetBgImage read those notes. The hook serves one manager at a time, and
 * Release withdraws it.
 */
#include "data/DataBaseManager.h"

#include "config/Define.h"
#include "data/TableLoad.h"
#include "data/rows/TagManager.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

using vask::global::Define;
using Parameter = TagManager::Table::Tag::Parameter;

namespace {
DataBaseManager*& Cached() {
  static DataBaseManager* cached = nullptr;
  return cached;
}
// The manager whose IndexMedia the stored-row hook calls.
DataBaseManager*& HookOwner() {
  static DataBaseManager* owner = nullptr;
  return owner;
}

// Integer division drops the position within the chapter and leaves the chapter number.
int ChapterOf(int32_t id) { return id / Define::CHAPTER_DIGIT_VAR; }

template <class T>
const T* FindOrLog(const RowDictionary<T>& table, int index, std::string_view message) {
  const T* row = table.Find(index);
  if (row == nullptr) engine::LogError(engine::Format(message, index));
  return row;
}
}  // namespace

// The first value for an id wins. Entries keep their order of arrival and are not sorted.
void DataBaseManager::ChapterIndex::Record(int32_t id, const std::string& value) {
  if (ids_.insert(id).second) entries_.emplace_back(id, value);
}

// Gives the value in force at an id: its own, or else the last one before it. With entries 100 "a"
// and 150 "b", id 120 gives "a", 150 gives "b" and 90 gives an empty string. The search stops at
// the first larger id, so entries must have been recorded in ascending order.
std::string DataBaseManager::ChapterIndex::ValueAt(int32_t id) const {
  std::string result;
  for (const auto& [entryId, value] : entries_) {
    if (entryId == id) return value;
    if (entryId > id) break;
    result = value;
  }
  return result;
}

DataBaseManager* DataBaseManager::Ins() {
  DataBaseManager*& cached = Cached();
  if (cached == nullptr || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<DataBaseManager>(true);
  return cached;
}

void DataBaseManager::Init() {
  if (m_tableLoad == nullptr) m_tableLoad = GetComponent<TableLoad>();
  // The hook captures this, so it must be withdrawn before the manager goes; HookOwner tells
  // Release whether the hook is still its own.
  ChatData::SetStoredHook([this](const ChatData& row) { IndexMedia(row); });
  HookOwner() = this;
}

// A manager that never woke up gets no OnDestroy, and another one may have taken the hook over since: the
// hook goes with the manager it calls, however that manager goes.
void DataBaseManager::Release() {
  if (HookOwner() == this) {
    ChatData::SetStoredHook({});
    HookOwner() = nullptr;
  }
  if (Cached() == this) Cached() = nullptr;
}

void DataBaseManager::OnDestroy() { Release(); }

DataBaseManager::~DataBaseManager() { Release(); }

// Runs Init late when a load is asked for first. On false the callers give up, and their callback
// is not called.
bool DataBaseManager::EnsureTableLoad() {
  if (m_tableLoad == nullptr) Init();
  if (m_tableLoad == nullptr) engine::LogError("DataBaseManager : no TableLoad on its object; nothing is read");
  return m_tableLoad != nullptr;
}

void DataBaseManager::CommDBLoad(const std::string& /*languageCode*/, std::function<void()> obj) {
  if (!EnsureTableLoad()) return;
  m_callBack = std::move(obj);
  m_tableLoad->readComplete = [this] { OnReadComplete(); };
  // The files are read from now on, while the requests wait for their frame.
  CommonTableTypes::ForEach([this]<class T>() {
    m_tableLoad->ReadAhead<T>();
    Invoke(0.0, [this] { m_tableLoad->Read<T>(); });
  });
}

void DataBaseManager::ChapterDataLoad(int myChapterID, int /*lang*/, std::function<void()> myOnCallback) {
  // One row stands for the whole chapter: if both tables hold it, nothing is read and the callback
  // runs before the return. The key is computed in 64 bits so that a large chapter number cannot
  // overflow, and one outside the int32 range counts as not loaded.
  const int64_t key = static_cast<int64_t>(myChapterID) * Define::CHAPTER_DIGIT_VAR + 100;
  if (key >= INT32_MIN && key <= INT32_MAX && Table::ChatData().ContainsKey(static_cast<int32_t>(key)) &&
      Table::ChatLanguage().ContainsKey(static_cast<int32_t>(key))) {
    if (myOnCallback) myOnCallback();
    return;
  }
  if (!EnsureTableLoad()) return;
  m_callBack = std::move(myOnCallback);
  m_tableLoad->readComplete = [this] { OnReadComplete(); };
  // Chapter 3 looks for "ChatData3" and "Chat3KOR". Both are found before either is queued, so a
  // missing one does not leave half a chapter loading.
  auto script = TableLoad::FindEntryPoint("ChatData" + std::to_string(myChapterID));
  if (!script) {
    engine::LogError(engine::Format("ChatData{0} is not found", myChapterID));
    return;
  }
  auto text = TableLoad::FindEntryPoint("Chat" + std::to_string(myChapterID) + "KOR");
  if (!text) {
    engine::LogError(engine::Format("Chat{0}{1} is not found", myChapterID, "KOR"));
    return;
  }
  Invoke(0.0, [this, script] { script(*m_tableLoad); });
  Invoke(0.0, [this, text] { text(*m_tableLoad); });
}

void DataBaseManager::OnReadComplete() {
  // Cleared before the call so that a batch requested from inside the callback keeps its own.
  auto callback = std::move(m_callBack);
  // A moved-from std::function has no guaranteed state, so it is emptied explicitly.
  m_callBack = nullptr;
  if (callback) callback();
}

void DataBaseManager::AddChatData(ChatData&& row) {
  if (Table::ChatData().ContainsKey(row.num)) return;
  // Indexed first, because the move into the table may take the row's texts with it.
  IndexMedia(row);
  Table::ChatData().Add(std::move(row));
}

void DataBaseManager::IndexMedia(const ChatData& row) {
  const int32_t id = row.num;
  const int chapter = ChapterOf(id);
  const auto bgm = static_cast<int32_t>(Parameter::BGM);
  const auto background = static_cast<int32_t>(Parameter::Background);
  // Each param names what the value of the same number holds. One row can set both music and
  // picture; if both params name the same kind, value1 counts.
  const RowText* music = row.param1 == bgm ? &row.value1 : row.param2 == bgm ? &row.value2 : nullptr;
  const RowText* picture =
      row.param1 == background ? &row.value1 : row.param2 == background ? &row.value2 : nullptr;
  if (music != nullptr) chatDataByChapterBgm[chapter].Record(id, *music);
  if (picture != nullptr) chatDataByChapterBgImage[chapter].Record(id, *picture);
}

// A chapter does not inherit from the one before it: with no entry at or before the id, the answer
// is empty.
std::string DataBaseManager::GetBgm(int myChatDataIndex) const {
  auto it = chatDataByChapterBgm.find(ChapterOf(myChatDataIndex));
  return it == chatDataByChapterBgm.end() ? std::string() : it->second.ValueAt(myChatDataIndex);
}

std::string DataBaseManager::GetBgImage(int myChatDataIndex) const {
  auto it = chatDataByChapterBgImage.find(ChapterOf(myChatDataIndex));
  return it == chatDataByChapterBgImage.end() ? std::string() : it->second.ValueAt(myChatDataIndex);
}

// Unlike the other row getters this does not return null: an unknown index is logged and answered
// with a shared error picture.
const ::SourceList* DataBaseManager::GetSourceList(int index) const {
  static const ::SourceList placeholder = [] {
    ::SourceList row;
    row.Image = "Images/error";
    return row;
  }();
  const ::SourceList* row = FindOrLog(Table::SourceList(), index, "id:{0} / Table.SourceList is none !!");
  return row != nullptr ? row : &placeholder;
}

const ::Character* DataBaseManager::GetCharacter(int index) const {
  return FindOrLog(Table::Character(), index, "id:{0} / Table.Character is none !!");
}

const ::Achievement* DataBaseManager::GetAchievement(int index) const {
  return FindOrLog(Table::Achievement(), index, "id:{0} / Table.Achievement is none !!");
}

const ::History* DataBaseManager::GetHistory(int index) const {
  return FindOrLog(Table::History(), index, "id:{0} / Table.History is none !!");
}

const ::End* DataBaseManager::GetEnd(int index) const {
  return FindOrLog(Table::End(), index, "id:{0} / Table.End is none !!");
}

// A missing prologue is logged as a warning, not an error.
const ::Prologue* DataBaseManager::Prologue(int index) const {
  const ::Prologue* row = Table::Prologue().Find(index);
  if (row == nullptr) engine::LogWarning(engine::Format("id:{0} / Table.Prologue is none !!", index));
  return row;
}

const ::Checkpoint* DataBaseManager::GetCheckpoint(int index) const {
  return FindOrLog(Table::Checkpoint(), index, "Table.Checkpoint[{0}] is null !!!!");
}

// No value means that the table itself is empty; an empty list means that it has rows but none for
// this character. The pointers lead to the table's own rows, not to copies.
std::optional<std::vector<const ::Information*>> DataBaseManager::GetInformationsByChar(int charIndex) const {
  if (Table::Information().Empty()) return std::nullopt;
  std::vector<const ::Information*> lines;
  for (const ::Information& row : Table::Information()) {
    if (row.Character == charIndex) lines.push_back(&row);
  }
  return lines;
}

std::vector<const ::Route*> DataBaseManager::GetRoutes(int chapter) const {
  std::vector<const ::Route*> routes;
  for (const ::Route& row : Table::Route()) {
    if (row.chapter == chapter) routes.push_back(&row);
  }
  return routes;
}

// The result is grouped by route, in the order GetRoutes gives, and within a route follows the
// checkpoint table. The whole checkpoint table is walked once per route.
std::vector<const ::Checkpoint*> DataBaseManager::GetCheckpoints(int chapter) const {
  std::vector<const ::Checkpoint*> checkpoints;
  for (const ::Route* route : GetRoutes(chapter)) {
    for (const ::Checkpoint& row : Table::Checkpoint()) {
      if (row.routeID == route->num) checkpoints.push_back(&row);
    }
  }
  return checkpoints;
}

std::string DataBaseManager::LoadCreditTextFromDB() const {
  std::string text;
  for (const ::Credit& row : Table::Credit()) {
    switch (row.type) {
      // The leading line break sets this kind of row apart from what precedes it.
      case 0: text += "\n<size=50><color=#808080ff>" + row.content + "</color></size>\n"; break;
      case 1: text += "<size=><color=#808080ff>" + row.content + "</color></size>\n"; break;
      case 2: text += "<size=60><b><color=#ffffffff>" + row.content + "</color></b></size>\n"; break;
      // Rows of any other type add nothing to the text.
      default: break;
    }
  }
  return text;
}
