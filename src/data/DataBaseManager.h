#pragma once
// The story database: requests the common and the chapter batch from the TableLoad on the same object and
// relays their completion, indexes the music and background picture in force at each chat id while the
// chat-script rows register, and answers the queries over Table.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/Table.h"
#include "engine/scene/Component.h"

class TableLoad;

class DataBaseManager : public engine::Component {
 public:
  // Chat id -> value, in insertion order (file order), for one chapter.
  class ChapterIndex {
   public:
    // Adds id -> value unless the id is present (an empty value is recorded too).
    void Record(int32_t id, const std::string& value);
    // The value in force at `id`: the entry of `id` itself, else the last entry before the first greater id.
    std::string ValueAt(int32_t id) const;
    const std::vector<std::pair<int32_t, std::string>>& Entries() const { return entries_; }

   private:
    std::vector<std::pair<int32_t, std::string>> entries_;
    std::unordered_set<int32_t> ids_;
  };

  // The instance in the scene, found by type on first use and cached.
  static DataBaseManager* Ins();

  TableLoad* m_tableLoad = nullptr;
  std::function<void()> m_callBack;
  std::map<int, ChapterIndex> chatDataByChapterBgm;
  std::map<int, ChapterIndex> chatDataByChapterBgImage;

  // Takes the TableLoad of this object if none is set, and indexes every chat-script row Table::ChatData
  // takes from then on.
  void Init();

  // Requests the 15 shared tables (as zero-delay calls, run together on the next frame; their files are read
  // from this call on) and calls `obj` once they are read. `languageCode` does not change what is read.
  void CommDBLoad(const std::string& languageCode, std::function<void()> obj);
  // Makes sure the two tables of the chapter are loaded, then calls `myOnCallback` (at once when both
  // registries already hold the chapter's first row). A chapter without tables logs "ChatData{0} is not
  // found" and never calls back. `lang` does not change what is read.
  void ChapterDataLoad(int myChapterID, int lang, std::function<void()> myOnCallback);
  // Adds a new chat id to Table::ChatData and indexes its music and background, as rows read from files are.
  void AddChatData(ChatData&& row);
  // Records the row's music and background picture (first or second command slot) in the chapter indexes.
  void IndexMedia(const ChatData& row);

  std::string GetBgm(int myChatDataIndex) const;
  std::string GetBgImage(int myChatDataIndex) const;

  // Missing keys are logged; GetSourceList then gives a placeholder whose Image is "Images/error", the
  // others nullptr.
  const ::SourceList* GetSourceList(int index) const;
  const ::Character* GetCharacter(int index) const;
  const ::Achievement* GetAchievement(int index) const;
  const ::History* GetHistory(int index) const;
  const ::End* GetEnd(int index) const;
  const ::Prologue* Prologue(int index) const;
  const ::Checkpoint* GetCheckpoint(int index) const;

  // The information lines of a character in table order; nothing (not an empty list) when the table has
  // no row at all.
  std::optional<std::vector<const ::Information*>> GetInformationsByChar(int charIndex) const;
  std::vector<const ::Route*> GetRoutes(int chapter) const;
  // The checkpoints of each route of the chapter, route by route in table order.
  std::vector<const ::Checkpoint*> GetCheckpoints(int chapter) const;

  // The credit roll as rich text.
  std::string LoadCreditTextFromDB() const;

  ~DataBaseManager() override;

 protected:
  void OnDestroy() override;

 private:
  void OnReadComplete();
  bool EnsureTableLoad();
  // Lets go of the stored-row hook and the cached instance when they are this manager's.
  void Release();
};
