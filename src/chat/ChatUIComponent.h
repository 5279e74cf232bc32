#pragma once
// The chat tab's content, the player of the chat script: it shows one row after another (waiting each row's
// delay, which a tap skips), lets the script's interpreter choose successors and apply the commands' effects
// on the game state, does the commands' screen work (music, background, fades, page breaks, outcome screens),
// stops at choices and animations, defers while paused, and keeps the transcript that the chat list shows
// and the game saves.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/ChatScript.h"
#include "chat/ChatListLayout.h"
#include "chat/ChatTranscript.h"
#include "chat/DataManagerChatState.h"
#include "chat/LoopGuard.h"
#include "chat/interp/ChatInterpreter.h"
#include "engine/scene/Routine.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PointerEvents.h"
#include "shell/kit/TabUIComponent.h"
#include "state/SavedChatData.h"

namespace engine {
class Image;
class ScrollRect;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class FocusedChatPopoverUIComponent;
class AnimationPopoverUIComponent;
class ImagePopoverUIComponent;
class MonologPopoverUIComponent;
class PopoverUIComponent;

enum class eChatUIState { NONE = 0, INIT = 1, ProcessChatData = 2, ContinueToNextId = 3, ProcessCommand = 4 };

enum class ePopoverUI {
  NONE = 0, BLANK = 1, SELECT = 2, CHAT_CELL = 3, focusedChatPopoverUIComponent = 4,
  animationPopoverUIComponent = 5, imagePopoverUIComponent = 6, monologPopoverUIComponent = 7,
};

class ChatUIComponent : public TabUIComponent,
                        public engine::ListViewDataSource,
                        public engine::IPointerClickHandler {
 public:
  using NodeType = chat::NodeType;
  using Command = chat::Command;
  using Parameter = chat::Parameter;
  using SavedChatData = data::SavedChatData;

  static constexpr float minimumTimeToSkip = 0.5f;
  static constexpr float DOUBLE_CLICK_DELTA = 0.3f;
  static constexpr float SCROLLED_THRESHOLD = 25.0f;
  static constexpr float _defaultScrollerBottomPadding = chat::ChatListLayout::DefaultBottomPadding;
  static constexpr float m_defaultScrollerTopPadding = 130.0f;

  // Where a successor in another chapter goes (AppMain::ResetChatDataPoc) and where a death leads (the
  // scene manager's MoveToDeathScene). A handler set here takes their place (tests, tools).
  static void SetResetChatDataPoc(std::function<void(int)> handler);
  static void SetMoveToDeathScene(std::function<void(int)> handler);
  // Where play goes when the story can go no further from a row (a successor that names no row, a row
  // that leads nowhere without an outcome, rows that go round without a wait): AppMain saves and shows the
  // title.
  static void SetStoryDeadEnd(std::function<void()> handler);
  static void ResetChatDataPoc(int id);
  static void MoveToDeathScene(int id);

  ChatUIComponent();
  ~ChatUIComponent() override;

  // ---- Tab content ----
  void Initialize() override;
  void OnComponentAppears() override;
  void OnComponentDisappears() override;

  // Beginning of play and restore after a chapter load: Initialize, the saved transcript, autosave, the
  // music, row display from the current id, the background of the current id.
  void BeginPlay();

  // ---- Playback ----
  engine::Routine ProcessChatData(bool skipDelay);
  // The plain continuation (also when an animation ends) and the one after the player picked an option.
  engine::Routine ContinueToNextId();
  engine::Routine ContinueToNextId(int selectIndex);
  void Play_Pause_Toggle(bool setPlay);
  bool IsRunningOn() const { return m_isRunningOn; }
  void SetOnRunning();

  void SetBackGroundImg(const std::string& imgFileName);
  void DoInitBackGround();

  // ---- Transcript ----
  void AddSaveChatDataList(SavedChatData entry);
  int ChatDataLastIndex() const { return static_cast<int>(m_SaveChatDataList.size()) - 1; }
  std::vector<SavedChatData>& SaveChatDataList() { return m_SaveChatDataList.Entries(); }
  const std::vector<SavedChatData>& SaveChatDataList() const { return m_SaveChatDataList.Entries(); }

  // ---- The list ----
  engine::ListView* GetScroller() const { return scroller; }
  void CellClear();
  void ResizeScrollRect(bool snapToBottom);
  void SnapToTop(bool lastCell);
  // A name cell (portrait and name) goes above the message of `index` (a chat id).
  bool CheckNameCellIsRequired(int index) const;
  // Scroll size minus scroll position is beyond SCROLLED_THRESHOLD.
  bool IsScrolled() const;

  // The cell template of a transcript entry, as a value of eChatCellViewPrefab; -1 when its row is missing.
  static int CellTemplateOf(const SavedChatData& entry);

  // engine::ListViewDataSource
  int GetNumberOfCells(engine::ListView& list) override;
  float GetCellViewSize(engine::ListView& list, int dataIndex) override;
  void GetCellViewSizes(engine::ListView& list, std::span<float> sizes) override;
  engine::ListViewCell* GetCellView(engine::ListView& list, int dataIndex, int cellIndex) override;
  void OnCellViewVisibilityChanged(engine::ListViewCell& cell);
  void OnChatCellCB(int id, int flag);

  void OnPointerClick(engine::PointerEventData& event) override;
  void OnscrollerScrolled(engine::ListView& list, engine::Vector2 normalized, float position);

  // ---- State the commands and tests read ----
  eChatUIState State() const { return m_state; }
  ePopoverUI PopoverUI() const { return m_popoverUI; }
  void SetPopoverUIComponent(ePopoverUI tap, int data_index, bool snapToBottom, bool scrollLock);
  void LockScroll();
  // The skippable wait: `delay` seconds or until a tap; at least one frame.
  engine::Routine WaitForSeconds(float delay);
  // The script's rules over the game state (successors, conditions, the commands' state effects).
  chat::ChatInterpreter& Interpreter() { return interpreter_; }
  // One command: its effect on the state, then its screen work, to its end (at least one frame, a fade its
  // fade, a page break its wait).
  engine::Routine RunCommand(Command kind, Parameter parameter, std::string value);
  bool IsFading() const { return _isFadding; }
  void SetFading(bool on) { _isFadding = on; }
  bool IsSnaptoTopPoc() const { return _isSnaptoTopPoc; }
  void SetSnaptoTopPoc(bool on) { _isSnaptoTopPoc = on; }
  bool ContinuationDeferred() const { return _continuousChatDataProcessRequired; }

  // ---- Layout references (designer fields) ----
  engine::ScrollRect* m_scrollRect = nullptr;
  engine::ListView* scroller = nullptr;
  engine::Image* backgroundImage = nullptr;
  FocusedChatPopoverUIComponent* focusedChatPopoverUIComponent = nullptr;
  AnimationPopoverUIComponent* animationPopoverUIComponent = nullptr;
  ImagePopoverUIComponent* imagePopoverUIComponent = nullptr;
  MonologPopoverUIComponent* monologPopoverUIComponent = nullptr;

  static void DeclareFields(engine::FieldTable<ChatUIComponent>& table);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine ContinueToRandNextId();
  // The first step of both continuations: when paused, defers (a resume starts the same continuation) and
  // answers nothing; otherwise the row of the current id.
  std::optional<ChatData> BeginContinuation(bool random);
  // The successor and the next step after a row's commands ran.
  void MoveOn(int nextId, bool chapterCheckOnly);
  // One error line, then the dead-end handler: the chain stops at the current row.
  void DeadEnd(const std::string& line);
  engine::Routine RunProcess(int slot, const ChatData& row);
  // The screen's half of a command whose state half the interpreter applied.
  engine::Routine PerformEffect(chat::CommandEffect effect);
  engine::Routine Fade(chat::CommandEffect effect);
  engine::Routine PageBreak();
  // Whether the bottom padding changed.
  bool TakeBackPadding();
  void StartDisplay(bool skipDelay);
  bool LastEntryVisible() const;
  std::vector<PopoverUIComponent*> Popovers() const;
  void ClosePopoversExcept(const PopoverUIComponent* keep);

  eChatUIState m_state = eChatUIState::NONE;
  ePopoverUI m_popoverUI = ePopoverUI::NONE;
  bool m_isRunningOn = true;
  chat::ChatTranscript m_SaveChatDataList;
  float _timerOriginal = 0;
  float _timer = 0;
  double m_last_click_time = -1000.0;
  bool _continuousChatDataProcessRequired = false;
  // Which continuation a pause deferred: a Random row draws again on resume.
  bool _deferredRandom = false;
  bool _click_skip = false;
  bool _isSnaptoTopPoc = false;
  bool _isFadding = false;  // the field's name is the one the system fixes; its accessors are spelled right
  bool layingOut_ = false;  // the scrolling of an own layout is no player scrolling
  bool cellHeightMoved_ = false;  // a cell made since ResizeScrollRect began measured its entry anew
  bool providesRows_ = false;
  chat::DataManagerChatState state_;
  chat::ChatInterpreter interpreter_;
  chat::LoopGuard loopGuard_;
  bool handedOver_ = false;  // a command of the row handed play to an outcome screen or an interlude
};

}  // namespace vask::ui
