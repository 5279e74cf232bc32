#pragma once
// The single owner of the player's story progress and the facade for saving, loading and options.
// In-memory state (position, characters, background) is written by the save procedure; keyed state (event
// flags, unlock states, notifiers, music history, character-info list) goes to its save file at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SaveFile.h"
#include "state/CharacterData.h"
#include "state/SavedChatData.h"
#include "state/UserGameDataRecords.h"

namespace Manager {
class OptionSetting;
class OpitonSettingWithPlaying;
}  // namespace Manager

namespace vask::util {

class ProgressStep;

class DataManager {
 public:
  // The stored review-request state.
  enum class GameReview { None = 0, More = 1, Done = 9 };

  static constexpr std::string_view AutoSavedGameDataFilePath = "AutoSavedGameData.bytes";
  static constexpr std::string_view CollectibleItemDataFilePath = "CollectableItemData.bytes";
  static constexpr std::string_view PlayerDataFilePath = "PlayerData.bytes";
  // Copies of broken save files kept beside the saves, per main file.
  static constexpr int KeptBrokenCopies = 5;

  // ---- Position in the story ----
  static int Id();
  // Also raises TimeLineChatID when `value` is beyond it.
  static void SetId(int value);
  static int TimeLineChatID();
  static void SetTimeLineChatID(int value);
  static int Chapter();
  // The current row is the first row of its chapter.
  static bool IsChatIdInitiativeId();
  static int Route();
  static void SetRoute(int value);
  static bool SaveDataBrokenAlarm();
  static void SetSaveDataBrokenAlarm(bool value);
  // Saving on focus loss is allowed.
  static bool enableSaveGameData();
  static void SetEnableSaveGameData(bool value);

  // ---- Characters (index: 0-based position in the character list) ----
  static int GetCharacterStat(int index);
  static void SetCharacterStat(int index, int value);
  // Clamps to 0..100; an unlocked character's change is announced with the unclamped delta.
  static void AdjustCharacterStat(int index, int delta);
  static bool GetCharacterState(int index);
  static void SetCharacterState(int index, bool value);
  static void SetCharacterUnLock(int index);
  static void SetCharacterLock(int index);
  static bool GetCharacterLock(int index);
  // Unlocked and not relocked.
  static bool GetCharacterActivate(int index);
  static void ResetCharactersStat();
  // The in-memory list; empty until loaded or ensured.
  static const std::vector<data::CharacterData>& CharacterList();

  // ---- Event flags ----
  static bool GetEventContains(int id);
  static void SetEventContains(int id);
  static void UnsetEventContains(int id);
  static void ResetEventLog();

  // ---- Collection unlock states ----
  static bool GetAchievementState(int id);
  static void SetAchievementState(int id, bool value);
  static bool GetAchievementHintState(int id);
  static void SetAchievementHintState(int id, bool value);
  static bool GetHistoryState(int id);
  static void SetHistoryState(int id, bool value);
  static bool GetHistoryHintState(int id);
  static void SetHistoryHintState(int id, bool value);
  // Answers from the stored data even when everything is unlocked for development.
  static bool GetHistoryDisableState(int id);
  static void SetHistoryDisableState(int id, bool value);
  static bool GetRouteState(int id);
  static void SetRouteState(int id, bool value);
  static bool CheckUnlockRouteByChapter(int chapter);
  static bool AchievementUpdated();
  static void SetAchievementUpdated(bool value);
  static bool HistoryUpdated();
  static void SetHistoryUpdated(bool value);

  // ---- Presentation state ----
  static std::string BackGroundImg();
  static void SetBackGroundImg(const std::string& value);
  static std::string GetBackgroundMusicHistory();
  static void SetBackgroundMusicHistory(const std::string& value);
  static std::vector<int> GetCharacterInfoAddList();
  static void SetCharacterInfoAddList(int id);

  // ---- Whole progress ----
  static void NewGame();
  static void ResetSaveData();

  // ---- Save files ----
  static void InitDefualtES3Setting();
  // The settings every file operation uses.
  static const engine::SaveSettings& SaveSettings();
  // Start-up: old-version check, validation with restores, character-info conversion.
  static void InitPlayerData();
  static void LoadGameDataFromAutoSavedGameData();
  // Writes the in-memory state as one step, then rotates the backups.
  static void SaveGameDataToAutoSavedGameData();
  // The save procedure together with the chat player's displayed rows (from the provider below).
  static void TryToSaveUserGameData();
  // The same with the rows given; a null list leaves the stored rows as they are.
  static void TryToSaveUserGameData(const std::vector<data::SavedChatData>* displayedRows);
  // What the provider's rows tell of their own changes: how many entries at the start have not changed since
  // `landed` was last called, which a save that wrote them calls (so it compares only the rest).
  struct RowChanges {
    std::function<std::size_t()> unchangedBefore;
    std::function<void()> landed;
  };
  // The chat player hands over its displayed rows through this.
  static void SetDisplayedRowsProvider(std::function<const std::vector<data::SavedChatData>*()> provider,
                                       RowChanges changes = {});
  // Who hears of a stat change of an unlocked character (its index and the change asked for) and of an
  // achievement that became unlocked: the notification banner, installed by the shell's kit. They are wiring,
  // not progress: ResetForTests keeps them.
  static void SetStatChangedListener(std::function<void(int index, int delta)> listener);
  static void SetAchievementUnlockedListener(std::function<void(int id)> listener);
  // A line the player should read, such as a save that failed.
  static void SetNoticeListener(std::function<void(const std::string& text)> listener);
  static void LoadChatData(std::vector<data::SavedChatData>& list);
  static void SaveChatData(const std::vector<data::SavedChatData>* list);
  static void SaveChatDataWithEmptyData();
  static void Backup();
  // True when at least one of the two main files had a backup to come back from.
  static bool ReStoreByBackup();
  static void ValidationSaveData();
  static void ValidationOldVersionSaveData();

  // ---- A story changed under the save (StoryChange.h) ----
  enum class StoryChangeResume { Unchanged, Resumed, NothingToPlay };
  // At a chapter load, once its rows are read: when the story no longer has the saved row, play goes on at
  // the row ResumeRowAfterStoryChange picks, with the transcript cut to match (TranscriptForResume); position
  // and transcript land as one step without rotating the backups, stats, flags and collections stay, and the
  // player is told in one line. NothingToPlay: the chapter has none of those rows (logged); nothing changes.
  static StoryChangeResume ResumeAfterStoryChange(const std::function<bool(int id)>& rowExists);

  // ---- Durable steps (see ProgressStep.h for steps of your own) ----
  // The position and, when given, the displayed rows as one step, without rotating the backups: what the
  // game writes at each choice, chapter change and outcome, so that a crash loses at most the rows since.
  static engine::SaveStatus SaveProgress(const std::vector<data::SavedChatData>* displayedRows);
  // A jump (a chapter change): the position and an empty transcript as one step, no rotation.
  static engine::SaveStatus SaveJump();
  // An ending, dream or death: optionally every event flag reset, the position and an empty transcript as one
  // step, then the rotation of the save procedure (only when the step landed).
  static engine::SaveStatus SaveOutcome(bool resetEvents);
  // Replaces both main files together (both or neither), keeping a copy ("<file>.replaced-<date-time>") of
  // each file replaced. For a downloaded copy of the saves; the bytes must be save files (else nothing
  // changes). Does not load them: call LoadGameDataFromAutoSavedGameData afterwards.
  static engine::SaveStatus ReplaceBothSaveFiles(const std::vector<std::uint8_t>& autoSaved,
                                                 const std::vector<std::uint8_t>& collectibles);
  // The writes of the in-memory position, added to a batch of "AutoSavedGameData.bytes".
  static void AddPositionTo(engine::SaveFile::Batch& batch);
  // Every save reports here: the first failure after a success is told to the player ("could not save" and
  // the reason); the log gets each one.
  static void NoteSaveResult(const engine::SaveStatus& status);

  // ---- Options ----
  static int LanguageSetting();
  static void SetLanguageSetting(int value);
  static float BackgroundMusicVolume();
  static void SetBackgroundMusicVolume(float value);
  static float EffectSoundVolume();
  static void SetEffectSoundVolume(float value);
  static float ChatAppearingSpeed();
  static void SetChatAppearingSpeed(float value);
  static bool DidEndCreditDisplayed();
  static void SetDidEndCreditDisplayed(bool value);
  static int ClearCount();
  static void SetClearCount(int value);
  static int GetGameReviewCheck();
  static void SetGameReviewCheck(int value);
  // Always true: the only reader never takes its other path.
  static bool GetNoticeForceCloseCheckDAY();
  static void SetNoticeForceCloseCheckDAY();
  static void InitLanguageSetting();
  static int GetSystemLanguageSetting();
  // The two option stores; made on first use.
  static Manager::OptionSetting& OptionStore();
  static Manager::OpitonSettingWithPlaying& PlayingOptionStore();

  // ---- Tickets (device preferences, outside the save files) ----
  static constexpr std::string_view UserTicketAmountKey = "UserTicketAmount";
  static constexpr std::string_view TicketManagingAgreementStateKey = "PlayerTicketManagingAgreementState";
  // No balance beyond this is kept or believed.
  static constexpr int MaxTicketAmount = 1000000;
  // "UserTicketAmount", or the configured starting balance while it is absent (reading stores nothing); a
  // stored value outside 0..MaxTicketAmount reads as the nearest end (logged).
  static int GetTicketAmount();
  // Balance + amount, never below 0, stored and saved at once; spending passes a negative amount.
  static void AdjustTicketAmount(int amount);
  // The player accepted the store notice.
  static bool TicketManagingAgreementState();
  static void SetTicketManagingAgreementState(bool value);

  // ---- Cloud copy (DataManagerCloud.cpp) ----
  using GameDataContainer = Fernhollow::API::UserGameData::GameDataContainer;
  // The raw bytes of the two main files, each empty when its file does not exist.
  static GameDataContainer GenerateUploadSaveData();
  // Checks a download before anything changes: the progress must be a save file holding a position, the
  // collections a save file or empty (no collections yet); both must pass the start-up validation. Then both
  // files are replaced in one step, the replaced ones kept as copies beside the saves. An error names what
  // was refused (never its bytes).
  static engine::SaveStatus ApplyDownloadedSaveData(const GameDataContainer& container);
  // The checks alone, nothing written but a scratch file beside the saves.
  static engine::SaveStatus CheckDownloadedSaveData(const GameDataContainer& container);

  // Everything in memory back to a fresh process (the files stay as they are).
  static void ResetForTests();

  struct State;

 private:
  friend class ProgressStep;  // keeps the stored transcript up to date
  static State& S();
  static void EnsureCharacterList();
  static std::vector<data::CharacterData> DefaultCharacterList();
  static bool GetCollectionState(std::string_view pattern, int id, bool honourUnlockAll);
  static void SetCollectionState(std::string_view pattern, int id, bool value);
  static void DoBackupSaveGameDataFile(std::string_view file);
  // The rotation of one main file's generations; nothing when the file is missing or unreadable.
  static std::optional<engine::SaveFile::Generations> BackupRotationOf(std::string_view file);
  // Both main files' rotations, as Backup makes them.
  static std::vector<engine::SaveFile::Generations> BackupRotations();
  static bool DoReStoreSaveGameDataFile(std::string_view file, std::string_view reason);
  // Keeps a copy of a broken main file and removes it (anything that is no regular file is moved aside).
  static void DoSetAsideSaveGameDataFile(std::string_view file);
  // Brings one main file back from its newest good generation; false (the broken file set aside) when none is.
  static bool RestoreAlone(std::string_view file);
  static void DoSave(const std::vector<data::SavedChatData>* displayedRows);
  static void DoConvertCharacterInfo();
  static engine::SaveStatus CommitKeyed(ProgressStep& step);
};

}  // namespace vask::util
