/*
 * Plays the chat script row by row on a list view. BeginPlay restores the transcript and starts
 * ProcessChatData, which carries out the display steps of the current row; a Continue step starts
 * a routine that picks the successor, runs the row's command slots and hands over to MoveOn, which
 * starts the next row. A choice breaks this circle until ContinueToNextId(int) receives the reply.
 * DataManager::Id() names the current row throughout. Pausing clears m_isRunningOn, which takes
 * effect when a row is about to continue, and a tap sets _click_skip, which ends the current wait.
 */
#include "chat/ChatUIComponent.h"

#include "chat/ChatHost.h"
#include "chat/PlayTrace.h"
#include "chat/interp/ChatDisplaySteps.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <utility>

#include "chat/popovers/AnimationPopoverUIComponent.h"
#include "chat/popovers/FocusedChatPopoverUIComponent.h"
#include "chat/popovers/ImagePopoverUIComponent.h"
#include "chat/popovers/MonologPopoverUIComponent.h"
#include "data/DataBaseManager.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "media/SoundManager.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::ui {

using chat::ChatScript;
using chat::DisplayStep;
using chat::DisplayStepsOf;
using util::DataManager;

namespace {

// The handler slots are function-local statics shared by every chat view, so the application can
// set them before any view exists, and setting one again replaces the last.
std::function<void(int)>& ChapterLoader() {
  static std::function<void(int)> handler;
  return handler;
}

std::function<void(int)>& DeathScene() {
  static std::function<void(int)> handler;
  return handler;
}

// The result points into the current chapter's table. Copy the row before any co_await, since the
// table may be replaced meanwhile.
const ChatData* RowOf(int id) { return Manager::StringTable().GetChatData(id); }

}  // namespace

void ChatUIComponent::SetResetChatDataPoc(std::function<void(int)> handler) { ChapterLoader() = std::move(handler); }

void ChatUIComponent::SetMoveToDeathScene(std::function<void(int)> handler) { DeathScene() = std::move(handler); }

namespace {

std::function<void()>& StoryDeadEnd() {
  static std::function<void()> handler;
  return handler;
}

}  // namespace

void ChatUIComponent::SetStoryDeadEnd(std::function<void()> handler) { StoryDeadEnd() = std::move(handler); }

// Without a handler the error is still logged, and play simply does not go on.
void ChatUIComponent::DeadEnd(const std::string& line) {
  engine::LogError(line);
  if (StoryDeadEnd()) StoryDeadEnd()();
}

void ChatUIComponent::ResetChatDataPoc(int id) {
  if (ChapterLoader())
    ChapterLoader()(id);
  else
    engine::LogError(engine::Format("ResetChatDataPoc > _id : {0} without an application", id));
}

void ChatUIComponent::MoveToDeathScene(int id) {
  if (DeathScene())
    DeathScene()(id);
  else
    engine::LogError(engine::Format("MoveToDeathScene : {0} without an application", id));
}

// The interpreter is seeded from the system's random device, so random successors differ from run
// to run.
ChatUIComponent::ChatUIComponent() : interpreter_(state_, chat::ChatInterpreter::Options{std::random_device{}(), true}) {}

ChatUIComponent::~ChatUIComponent() = default;

void ChatUIComponent::OnDestroy() {
  // The provider captures `this`, so it must go before the view does. The flag keeps a view that
  // never finished Initialize from removing a provider set by another.
  if (providesRows_) DataManager::SetDisplayedRowsProvider({});
  // The list may outlive this component by a moment: it must not call back into it.
  if (scroller && !scroller->IsDestroyed() && scroller->DataSource() == this) {
    scroller->SetDataSource(nullptr);
    scroller->onCellViewVisibilityChanged = nullptr;
    scroller->onScrolled = nullptr;
  }
}

// ---- Tab content ----

void ChatUIComponent::Initialize() {
  // Puts the view into its starting state and wires the list to it. It empties the transcript, so
  // saved entries have to be loaded afterwards, as BeginPlay does.
  TabUIComponent::Initialize();
  m_state = eChatUIState::INIT;
  Transform().SetAnchoredPosition(engine::Vector2{0, 0});
  // A list set in the designer wins; otherwise one is looked for on the same object. Without a
  // list nothing below is set up, neither the row provider nor the popovers.
  if (!scroller) scroller = GetComponent<engine::ListView>();
  if (!scroller) {
    engine::LogError("ChatUIComponent.Initialize: no list view");
    return;
  }
  if (!m_scrollRect) m_scrollRect = scroller->GetScrollRect();
  scroller->SetDataSource(this);
  scroller->onCellViewVisibilityChanged = [this](engine::ListViewCell& cell) { OnCellViewVisibilityChanged(cell); };
  scroller->onScrolled = [this](engine::ListView& list, engine::Vector2 normalized, float position) {
    OnscrollerScrolled(list, normalized, position);
  };
  scroller->SetPaddingBottom(_defaultScrollerBottomPadding);
  scroller->SetPaddingTop(m_defaultScrollerTopPadding);

  // Cleared before the provider is set, so a save can never see rows from an earlier run.
  m_SaveChatDataList.clear();
  DataManager::SetDisplayedRowsProvider(
      [this]() -> const std::vector<SavedChatData>* { return &std::as_const(m_SaveChatDataList).Entries(); },
      {[this] { return m_SaveChatDataList.UnchangedBefore(); }, [this] { m_SaveChatDataList.Settled(); }});
  // Set only once the provider is in place, since OnDestroy relies on it.
  providesRows_ = true;
  if (backgroundImage) {
    // Fully transparent until SetBackGroundImg supplies a picture and restores the alpha.
    backgroundImage->SetSprite(nullptr);
    backgroundImage->SetAlpha(0.0f);
  }
  // A continuation deferred before a restart must not fire when the new run first resumes.
  _continuousChatDataProcessRequired = false;
  _deferredRandom = false;
  m_isRunningOn = true;

  for (PopoverUIComponent* popover : Popovers())
    if (popover) popover->Initialize(this);
  // Shows the background that DataManager holds at this point; BeginPlay later replaces it with
  // the one the database gives for the current row.
  DoInitBackGround();
}

// Coming back to the tab resumes play only when the list is at its end, so a player reading older
// messages is not interrupted.
void ChatUIComponent::OnComponentAppears() {
  if (IsScrolled()) return;
  SetOnRunning();
}

// A row already in progress finishes its steps; the pause takes hold in BeginContinuation.
void ChatUIComponent::OnComponentDisappears() { m_isRunningOn = false; }

void ChatUIComponent::BeginPlay() {
  Initialize();
  // A fresh start counts as a wait, so rows seen before it do not count towards a loop.
  loopGuard_.Waited();
  // Initialize has just emptied the list, so the loaded entries are the whole transcript. The
  // non-const Entries() also resets the unchanged mark to 0.
  DataManager::LoadChatData(m_SaveChatDataList.Entries());
  ResizeScrollRect(true);
  if (auto* game = chat::GameScreen()) game->SetAutoSaveEnabled(true);

  DataBaseManager* database = DataBaseManager::Ins();
  std::string music = DataManager::GetBackgroundMusicHistory();
  // The music last played takes precedence; the database's track for the current row is used only
  // when there is none.
  if (music.empty() && database) music = database->GetBgm(DataManager::Id());
  engine::LogInfo(engine::Format("DoInitBgm > {0} | DataManager.Id > {1}", music, DataManager::Id()));
  if (!music.empty()) {
    media::SoundManager::Music_Play(music);
    DataManager::SetBackgroundMusicHistory(music);
  }

  // Routines left from an earlier run would otherwise go on next to the new one, and two flows
  // would advance the same row id.
  StopAllRoutines();
  StartDisplay(false);

  const std::string background = database ? database->GetBgImage(DataManager::Id()) : std::string();
  DataManager::SetBackGroundImg(background);
  engine::LogInfo("DoInitBgImage DataManager.BackGroundImg > " + background);
  SetBackGroundImg(background);
}

// An empty name keeps the picture already shown.
void ChatUIComponent::SetBackGroundImg(const std::string& imgFileName) {
  if (imgFileName.empty() || !backgroundImage) return;
  if (chat::StoryResources* resources = chat::InstalledStoryResources()) {
    backgroundImage->SetSprite(resources->GetSprite(imgFileName));
  } else {
    // The sprite library goes by bare names: "Images/bg_room" becomes "bg_room", and a name
    // without a slash is used whole.
    const size_t slash = imgFileName.rfind('/');
    backgroundImage->SetSpriteName(slash == std::string::npos ? imgFileName : imgFileName.substr(slash + 1));
  }
  backgroundImage->SetAlpha(1.0f);
}

void ChatUIComponent::DoInitBackGround() { SetBackGroundImg(DataManager::BackGroundImg()); }

// ---- Transcript and list ----

void ChatUIComponent::AddSaveChatDataList(SavedChatData entry) { m_SaveChatDataList.push_back(entry); }

void ChatUIComponent::CellClear() {
  if (scroller) scroller->ClearAll();
}

// Compares the distance left to the end with a threshold, so a small offset still counts as being
// at the bottom. Without a list the answer is no.
bool ChatUIComponent::IsScrolled() const {
  if (!scroller) return false;
  return scroller->ScrollSize() - scroller->ScrollPosition() > SCROLLED_THRESHOLD;
}

// The end index counts from 0: with 5 entries the last one is in view when the index is 4.
bool ChatUIComponent::LastEntryVisible() const {
  return scroller && static_cast<int>(m_SaveChatDataList.size()) == scroller->EndDataIndex() + 1;
}

// Returns true only if the padding really changed, which tells ResizeScrollRect that a second
// reload is needed. It uses the list unchecked, so the caller has to make sure there is one.
bool ChatUIComponent::TakeBackPadding() {
  const float before = scroller->PaddingBottom();
  auto padding = chat::ChatListLayout::TakeBackPadding(before, m_SaveChatDataList, scroller->Spacing());
  if (!padding || *padding == before) return false;
  scroller->SetPaddingBottom(*padding);
  return true;
}

// Lays the list out again after the transcript changed, either ending at the bottom or keeping the
// player's place. Both ways take padding back only after a first reload, because the entries'
// heights must be measured by then.
void ChatUIComponent::ResizeScrollRect(bool snapToBottom) {
  if (!scroller) return;
  if (snapToBottom) {
    // Cleared before the reload, so that if it is set afterwards the new height was measured in
    // this pass.
    cellHeightMoved_ = false;
    scroller->ReloadData(1.0f);
    // Again when a cell measured a new height or the padding moved; otherwise it would lay out the same rows.
    const bool paddingMoved = TakeBackPadding();
    if (paddingMoved || cellHeightMoved_) scroller->ReloadData(1.0f);
    return;
  }
  const float position = scroller->ScrollPosition();
  // Taller than the whole content for one reload, so that every entry's cell is made and measured.
  engine::RectTransform& view = scroller->Owner()->Transform();
  // The size is kept and put back before the second reload; otherwise the view would stay
  // stretched.
  const engine::Vector2 size = view.SizeDelta();
  view.SetSizeDelta(engine::Vector2{size.x, size.y + scroller->ContentSize() + 1000.0f});
  // The reloads to the top look like scrolling away from the end. The flag makes
  // OnscrollerScrolled ignore them, which would otherwise pause play.
  layingOut_ = true;
  scroller->ReloadData(0.0f);
  view.SetSizeDelta(size);
  TakeBackPadding();
  scroller->ReloadData(0.0f);
  layingOut_ = false;
  scroller->SetScrollPosition(position);
}

// Pads the list so that what follows starts at the top of the view; a Blank current row keeps the
// full view height.
void ChatUIComponent::SnapToTop(bool lastCell) {
  if (!scroller) return;
  const ChatData* row = RowOf(DataManager::Id());
  const bool blank = row && ChatScript::KindOf(*row) == NodeType::Blank;
  scroller->SetPaddingBottom(
      chat::ChatListLayout::SnapToTopPadding(scroller->ScrollRectSize(), m_SaveChatDataList, lastCell, blank));
  scroller->ReloadData(1.0f);
}

// Despite its name, `index` is a row id, not a position in the transcript.
bool ChatUIComponent::CheckNameCellIsRequired(int index) const { return m_SaveChatDataList.NameCellRequired(index); }

// Most numbers are a base for the kind plus the side: a NormalDialog at position 2 gives 18 and
// its name cell 12. An entry whose row is missing gives -1.
int ChatUIComponent::CellTemplateOf(const SavedChatData& entry) {
  const ChatData* row = RowOf(entry.id);
  if (!row) return -1;
  // A position outside 0 to 2 falls back to 0, as it would otherwise run into the numbers of the
  // next kind.
  const int side = row->position >= 0 && row->position <= 2 ? row->position : 0;
  const NodeType kind = ChatScript::KindOf(*row);
  if (entry.isNameCell) return kind == NodeType::Monolog ? 0 : 10 + side;
  switch (kind) {
    case NodeType::Artifact: return 4 + side;
    case NodeType::Image:
    case NodeType::Image_ForcePopup:
    case NodeType::AchievementImg: return 7 + side;
    case NodeType::NormalDialog:
    case NodeType::NormalDialog_Focused: return 16 + side;
    case NodeType::Select1: return 19 + side;
    case NodeType::Select: return 22 + side;
    case NodeType::Select3: return 25 + side;
    case NodeType::Select4: return 28 + side;
    case NodeType::SystemMessage: return 31;
    case NodeType::SystemMessage2: return 32;
    case NodeType::Space: return 33;
    default: return 0;
  }
}

int ChatUIComponent::GetNumberOfCells(engine::ListView&) { return static_cast<int>(m_SaveChatDataList.size()); }

float ChatUIComponent::GetCellViewSize(engine::ListView&, int dataIndex) {
  if (dataIndex < 0 || dataIndex >= static_cast<int>(m_SaveChatDataList.size())) return 0.0f;
  // The const view matters: the non-const operator[] would lower the unchanged mark and make the
  // next save compare more entries than needed.
  return std::as_const(m_SaveChatDataList)[dataIndex].height;
}

void ChatUIComponent::GetCellViewSizes(engine::ListView&, std::span<float> sizes) {
  // Either side may be the shorter. With 5 slots and 3 entries, three heights are copied and the
  // last two slots become 0.
  const size_t known = std::min(sizes.size(), m_SaveChatDataList.size());
  for (size_t i = 0; i < known; ++i) sizes[i] = std::as_const(m_SaveChatDataList)[i].height;
  std::fill(sizes.begin() + static_cast<std::ptrdiff_t>(known), sizes.end(), 0.0f);
}

void ChatUIComponent::OnChatCellCB(int id, int flag) {
  engine::LogInfo(engine::Format("VC OnSelectCellCB :{0} / {1}", id, flag));
}

void ChatUIComponent::OnscrollerScrolled(engine::ListView&, engine::Vector2, float) {
  // Scrolls caused by the view's own layout or by a page break do not count, nor do any while play
  // is already paused.
  if (layingOut_ || _isSnaptoTopPoc || !m_isRunningOn) return;
  // This only ever pauses. Scrolling back to the end does not resume play; that takes a tap, the
  // play button or the tab appearing again.
  if (IsScrolled()) m_isRunningOn = false;
}

// ---- Popovers ----

std::vector<PopoverUIComponent*> ChatUIComponent::Popovers() const {
  // Fields left unset give null entries, so every loop over this list has to test them.
  return {focusedChatPopoverUIComponent, animationPopoverUIComponent, imagePopoverUIComponent,
          monologPopoverUIComponent};
}

// Passing null closes them all.
void ChatUIComponent::ClosePopoversExcept(const PopoverUIComponent* keep) {
  for (PopoverUIComponent* popover : Popovers())
    if (popover && popover != keep) popover->Inactivate();
}

void ChatUIComponent::SetPopoverUIComponent(ePopoverUI tap, int data_index, bool snapToBottom, bool scrollLock) {
  // Recorded before LockScroll runs, since that derives the lock from it, and read by
  // OnPointerClick to decide what a tap means.
  m_popoverUI = tap;
  switch (tap) {
    // A choice leaves open popovers as they are.
    case ePopoverUI::SELECT: break;
    case ePopoverUI::focusedChatPopoverUIComponent:
      ClosePopoversExcept(focusedChatPopoverUIComponent);
      // ProcessChatData passes the row's id as data_index.
      if (focusedChatPopoverUIComponent) focusedChatPopoverUIComponent->Activate(data_index, LastEntryVisible());
      break;
    case ePopoverUI::animationPopoverUIComponent:
      ClosePopoversExcept(animationPopoverUIComponent);
      if (animationPopoverUIComponent) animationPopoverUIComponent->Activate(data_index, LastEntryVisible());
      break;
    case ePopoverUI::imagePopoverUIComponent:
      ClosePopoversExcept(imagePopoverUIComponent);
      if (imagePopoverUIComponent) imagePopoverUIComponent->Activate(data_index, snapToBottom);
      break;
    case ePopoverUI::monologPopoverUIComponent:
      ClosePopoversExcept(monologPopoverUIComponent);
      if (monologPopoverUIComponent) monologPopoverUIComponent->Activate(data_index);
      break;
    default: ClosePopoversExcept(nullptr); break;
  }
  // When scrollLock is false the scroll setting stays as the previous popover left it.
  if (scrollLock) LockScroll();
}

void ChatUIComponent::LockScroll() {
  engine::ScrollRect* scrollRect = m_scrollRect ? m_scrollRect : (scroller ? scroller->GetScrollRect() : nullptr);
  if (!scrollRect) return;
  // This also unlocks: with none of these popovers up and no fade in progress, vertical scrolling
  // is turned back on.
  const bool locked = m_popoverUI == ePopoverUI::animationPopoverUIComponent ||
                      m_popoverUI == ePopoverUI::imagePopoverUIComponent ||
                      m_popoverUI == ePopoverUI::monologPopoverUIComponent || _isFadding;
  scrollRect->SetVertical(!locked);
}

// ---- Pause, resume, taps ----

void ChatUIComponent::SetOnRunning() {
  // Must be set before the continuation starts, or BeginContinuation would see a paused view and
  // defer it again.
  m_isRunningOn = true;
  if (!_continuousChatDataProcessRequired) return;
  // Cleared before the routine starts, so that one deferred continuation is started once and not
  // again at the next resume.
  _continuousChatDataProcessRequired = false;
  StartRoutine(_deferredRandom ? ContinueToRandNextId() : ContinueToNextId());
}

void ChatUIComponent::Play_Pause_Toggle(bool setPlay) {
  if (setPlay && !m_isRunningOn) {
    // The jump to the bottom happens while play is still paused, so its scroll events are ignored.
    // A request that matches the current state does nothing.
    ResizeScrollRect(true);
    SetOnRunning();
  } else if (!setPlay && m_isRunningOn) {
    m_isRunningOn = false;
  }
}

void ChatUIComponent::OnPointerClick(engine::PointerEventData& event) {
  const double t = engine::Time::Now();
  // The early returns leave m_last_click_time untouched, so a rejected tap cannot become the first
  // half of a double tap.
  if (const chat::GameScreenHost* game = chat::GameScreen(); game && !game->Interactable()) return;
  // Taps that follow too quickly are dropped only while play runs; when paused, the quick second
  // tap is what makes a double tap.
  if (m_isRunningOn && std::abs(t - m_last_click_time) <= minimumTimeToSkip) return;
  if (event.dragging || (m_scrollRect && m_scrollRect->Dragging())) return;
  switch (m_popoverUI) {
    case ePopoverUI::NONE:
    case ePopoverUI::BLANK:
    case ePopoverUI::SELECT:
    case ePopoverUI::CHAT_CELL:
      if (m_isRunningOn) {
        _click_skip = true;
      } else if (std::abs(t - m_last_click_time) < DOUBLE_CLICK_DELTA) {
        // A double tap while paused brings the player back to the newest message but does not
        // resume play.
        if (IsScrolled()) ResizeScrollRect(true);
      } else if (!IsScrolled()) {
        // Paused at the end of the list, a single tap resumes.
        SetOnRunning();
      } else {
        // Ends a wait that is still counting down; play itself stays paused.
        _click_skip = true;
      }
      break;
    case ePopoverUI::focusedChatPopoverUIComponent:
    case ePopoverUI::monologPopoverUIComponent: _click_skip = true; break;
    case ePopoverUI::animationPopoverUIComponent: break;
    case ePopoverUI::imagePopoverUIComponent:
      // Brings the list behind the picture to its end before the tap ends the wait.
      ResizeScrollRect(true);
      _click_skip = true;
      break;
  }
  m_last_click_time = t;
}

// ---- Playback ----

engine::Routine ChatUIComponent::WaitForSeconds(float delay) {
  // The timer is a member, so only one wait may run at a time. A delay of 0.05 with frames of 0.02
  // lasts three frames, a delay of 0 still lasts one, and a negative delay none.
  _timerOriginal = delay;
  _timer = 0;
  while (_timer <= _timerOriginal && !_click_skip) {
    _timer += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  // The tap is used up here, so it ends this wait and not the next one too.
  _click_skip = false;
}

void ChatUIComponent::StartDisplay(bool skipDelay) { StartRoutine(ProcessChatData(skipDelay)); }

engine::Routine ChatUIComponent::ProcessChatData(bool skipDelay) {
  // A tap left over from the previous row must not cut this row's delay short.
  _click_skip = false;
  m_state = eChatUIState::ProcessChatData;
  _isSnaptoTopPoc = false;
  const int id = DataManager::Id();
  const ChatData* found = RowOf(id);
  // A missing current row ends playback with a warning only; the dead-end handler is not called.
  if (!found) {
    engine::LogWarning(engine::Format("ChatData ID: {0} is not in the chapter's table", id));
    co_return;
  }
  // Stops a ring of rows that would otherwise go round forever without giving the player a chance
  // to act.
  if (loopGuard_.Loops(*found)) {
    DeadEnd(engine::Format("ChatData ID: {0}: play came round to this row again without a wait or a choice; the story "
                           "stops here", id));
    co_return;
  }
  // A copy: the chapter's table may be replaced while this row waits.
  const ChatData row = *found;
  // A choice or an animation waits for the player or the clip.
  if (ChatScript::IsChoice(row) || ChatScript::KindOf(row) == NodeType::Animation) loopGuard_.Waited();
  engine::LogInfo(engine::Format("ChatData ID: {0} ,TYPE:{1}, command:{2},{3},{4}", row.num, row.type, row.command1,
                                 row.command2, row.command3));
  if (chat::PlayTrace* trace = chat::InstalledPlayTrace()) trace->OnRow(row);
  float speed = DataManager::ChatAppearingSpeed();
  // The negated test also catches NaN, so the division below cannot go wrong. At speed 2 a delay
  // of 3 seconds becomes 1.5.
  if (!(speed > 0.0f)) speed = 1.0f;
  co_await engine::EndOfFrame();
  const float d = row.delay / speed;

  // Starts true after a reply, and the SkipWhile steps can only raise it, so once set it holds for
  // the rest of the row.
  bool skip = skipDelay;
  bool visible = false;
  // The row's kind alone decides which steps run and in what order; a change in how a kind is
  // shown belongs in DisplayStepsOf.
  for (const DisplayStep step : DisplayStepsOf(ChatScript::KindOf(row))) {
    switch (step) {
      case DisplayStep::PopoverBlank: SetPopoverUIComponent(ePopoverUI::BLANK, id, false, true); break;
      case DisplayStep::PopoverCell: SetPopoverUIComponent(ePopoverUI::CHAT_CELL, id, false, true); break;
      case DisplayStep::PopoverNone: SetPopoverUIComponent(ePopoverUI::NONE, id, false, true); break;
      case DisplayStep::PopoverNoneUnlocked: SetPopoverUIComponent(ePopoverUI::NONE, id, false, false); break;
      case DisplayStep::PopoverMonolog:
        SetPopoverUIComponent(ePopoverUI::monologPopoverUIComponent, id, false, true);
        break;
      case DisplayStep::PopoverAnimation:
        SetPopoverUIComponent(ePopoverUI::animationPopoverUIComponent, id, false, true);
        break;
      case DisplayStep::PopoverImage:
        // `visible` is still false here unless a NoteLastVisible step came earlier in the
        // sequence.
        SetPopoverUIComponent(ePopoverUI::imagePopoverUIComponent, id, visible, true);
        break;
      case DisplayStep::PopoverFocused:
        SetPopoverUIComponent(ePopoverUI::focusedChatPopoverUIComponent, id, false, true);
        break;
      case DisplayStep::CloseImageAndMonolog:
        if (imagePopoverUIComponent) imagePopoverUIComponent->Inactivate();
        if (monologPopoverUIComponent) monologPopoverUIComponent->Inactivate();
        break;
      case DisplayStep::SkipWhileAnimationShown:
        skip = skip || (animationPopoverUIComponent && animationPopoverUIComponent->IsShown());
        break;
      case DisplayStep::SkipWhileFocusedShown:
        skip = skip || (focusedChatPopoverUIComponent && focusedChatPopoverUIComponent->IsShown());
        break;
      case DisplayStep::DelayUnlessSkipped:
        if (!skip) co_await WaitForSeconds(d);
        // A delay of 0 does not count as a wait, so a ring of rows without delays is still caught
        // by the loop guard.
        if (!skip && d > 0) loopGuard_.Waited();
        break;
      case DisplayStep::Delay:
        // Unlike DelayUnlessSkipped, this wait ignores `skip`; only a tap shortens it.
        co_await WaitForSeconds(d);
        if (d > 0) loopGuard_.Waited();
        break;
      case DisplayStep::ResumeIfPaused:
        if (!m_isRunningOn) SetOnRunning();
        break;
      // Kept in a variable because appending an entry raises the count that LastEntryVisible
      // compares with, which would change the answer.
      case DisplayStep::NoteLastVisible: visible = LastEntryVisible(); break;
      case DisplayStep::FocusedPadding:
        if (scroller && focusedChatPopoverUIComponent)
          scroller->SetPaddingBottom(chat::ChatListLayout::FocusedPadding(
              focusedChatPopoverUIComponent->imageFixedHeight, focusedChatPopoverUIComponent->contentPadding));
        break;
      // May add a name cell above the row, whereas AppendEntry adds just the row.
      case DisplayStep::AppendRow: m_SaveChatDataList.AppendRow(id); break;
      case DisplayStep::AppendEntry: AddSaveChatDataList(SavedChatData(id, false)); break;
      case DisplayStep::LayOut: ResizeScrollRect(true); break;
      case DisplayStep::LayOutAsNoted: ResizeScrollRect(visible); break;
      case DisplayStep::ReloadAtEnd:
        if (scroller) scroller->ReloadData(1.0f);
        break;
      case DisplayStep::EndOfFrame: co_await engine::EndOfFrame(); break;
      case DisplayStep::DisablePlayPause:
        if (auto* game = chat::GameScreen()) game->SetPlayPauseBtnEnable(false);
        break;
      // Started as a routine of its own and not awaited, so the chain of rows does not nest ever
      // deeper.
      case DisplayStep::Continue: StartRoutine(ContinueToNextId()); break;
      case DisplayStep::ContinueRandom: StartRoutine(ContinueToRandNextId()); break;
    }
  }
}

engine::Routine ChatUIComponent::RunProcess(int slot, const ChatData& row) {
  // The interpreter works out the effect, and PerformEffect then carries it out on screen and
  // sound. The routine ends only when the effect has finished.
  const chat::CommandEffect effect = interpreter_.RunCommand(row, slot);
  using Effect = chat::CommandEffect::Kind;
  // These effects take the story over, so ContinueToNextId must not report a dead end when the row
  // has no successor.
  if (effect.kind == Effect::End || effect.kind == Effect::Dream || effect.kind == Effect::Death ||
      effect.kind == Effect::Interlude)
    handedOver_ = true;
  if (chat::PlayTrace* trace = chat::InstalledPlayTrace()) trace->OnEffect(row, slot, effect);
  co_await PerformEffect(effect);
}

// Moves play to the chosen id. The interpreter decides between stopping, showing a row of this
// chapter and loading another chapter.
void ChatUIComponent::MoveOn(int nextId, bool endAtZero) {
  // Only ids of the current chapter can be checked against the loaded table. From chapter 1,
  // 20000000 belongs to chapter 2 and passes through to the chapter loader.
  if (nextId != 0 && ChatScript::ChapterOf(nextId) == DataManager::Chapter() && !RowOf(nextId)) {
    DeadEnd(engine::Format("ID:{0}: its successor {1} names no row of the chapter; the story stops here",
                           DataManager::Id(), nextId));
    return;
  }
  switch (interpreter_.MoveTo(nextId, endAtZero)) {
    case chat::ChatInterpreter::Move::Stop: break;
    case chat::ChatInterpreter::Move::Row: StartDisplay(false); break;
    case chat::ChatInterpreter::Move::Chapter: ResetChatDataPoc(nextId); break;
  }
}

// The common start of both continuations. Nothing returned means the caller must stop, either
// because play is paused or because the row is missing. The row is returned as a copy, so it stays
// valid while commands wait.
std::optional<ChatData> ChatUIComponent::BeginContinuation(bool random) {
  m_state = eChatUIState::ContinueToNextId;
  if (!m_isRunningOn) {
    // Remembers that a continuation is due, and of which sort, so that SetOnRunning can start it
    // later.
    _continuousChatDataProcessRequired = true;
    _deferredRandom = random;
    return std::nullopt;
  }
  const ChatData* found = RowOf(DataManager::Id());
  if (!found) {
    engine::LogWarning(engine::Format("ContinueToNextId: ID:{0} has no row", DataManager::Id()));
    return std::nullopt;
  }
  return *found;
}

engine::Routine ChatUIComponent::ContinueToNextId() {
  const std::optional<ChatData> current = BeginContinuation(false);
  if (!current) co_return;
  const ChatData& row = *current;
  // Chosen before any command runs, so the conditions see the player's state as it was before this
  // row's own effects.
  const int next = interpreter_.ChooseSuccessor(row);

  handedOver_ = false;
  // Each slot is awaited, so a fade in slot 1 is over before slot 2 starts.
  for (int slot = 1; slot <= 4; ++slot) co_await RunProcess(slot, row);
  engine::LogInfo("current id is " + engine::Format("ID:{0}", DataManager::Id()));
  // A choice goes on from the player's reply, through the overload that takes a selectIndex.
  if (ChatScript::IsChoice(row)) co_return;
  if (next == 0) {
    // Where an ending, dream, death or interlude took over, the flow ends here by design.
    if (!handedOver_)
      DeadEnd(engine::Format("ID:{0}: the row leads nowhere and no ending, dream or death takes over; the story stops "
                             "here", row.num));
    co_return;
  }
  MoveOn(next, true);
}

engine::Routine ChatUIComponent::ContinueToRandNextId() {
  const std::optional<ChatData> current = BeginContinuation(true);
  if (!current) co_return;
  const ChatData& row = *current;
  // Drawn before the commands run, as in ContinueToNextId. A result of 0 is not stopped here but
  // goes to the interpreter with endAtZero false.
  const int next = interpreter_.DrawRandomSuccessor(row);

  for (int slot = 1; slot <= 4; ++slot) co_await RunProcess(slot, row);
  MoveOn(next, false);
}

engine::Routine ChatUIComponent::ContinueToNextId(int selectIndex) {
  // The entry point for a picked reply. It does not check for a pause, since the player has just
  // acted.
  if (auto* game = chat::GameScreen()) game->SetPlayPauseBtnEnable(true);
  if (scroller)
    scroller->SetPaddingBottom(chat::ChatListLayout::ChoiceRemovedPadding(scroller->PaddingBottom(), m_SaveChatDataList,
                                                                          scroller->ScrollRectSize()));
  // The padding above was computed with the choice still in the transcript, and the step below
  // needs it gone, so this removal has to stay between the two.
  if (!m_SaveChatDataList.empty()) m_SaveChatDataList.pop_back();
  // The next layout takes the (new) last entry back off the padding, as after a page break: the messages
  // above the choice stay where they were.
  if (scroller)
    if (auto padding = chat::ChatListLayout::KeepPlaceAfterChoice(scroller->PaddingBottom(), m_SaveChatDataList,
                                                                   scroller->Spacing()))
      scroller->SetPaddingBottom(*padding);

  const int id = DataManager::Id();
  const ChatData* found = RowOf(id);
  if (!found) {
    engine::LogWarning(engine::Format("ContinueToNextId({0}): ID:{1} has no row", selectIndex, id));
    co_return;
  }
  const ChatData row = *found;
  // A reply counts as a wait, so a story may return to the same choice as often as the player
  // likes.
  loopGuard_.Waited();
  // The reply decides which command slots run; if `first` lies past `last`, none do.
  const chat::ChatInterpreter::ReplySlots slots = interpreter_.TakeReply(row, selectIndex);
  for (int slot = slots.first; slot <= slots.last; ++slot) co_await RunProcess(slot, row);

  // A choice is a step the player made: it is on disk before play goes on.
  DataManager::SaveProgress(&std::as_const(m_SaveChatDataList).Entries());
  ResizeScrollRect(true);
  // The player may have scrolled up and so paused play; answering resumes it, or the next row
  // would be deferred.
  m_isRunningOn = true;
  // The DelayUnlessSkipped steps of the next row are passed over, so the answer to a reply appears
  // at once.
  StartDisplay(true);
}

// ---- Designer fields ----

void ChatUIComponent::DeclareFields(engine::FieldTable<ChatUIComponent>& t) {
  // Any of these may stay unset: Initialize looks up the list and its scroll rect itself, and the
  // image and popovers are tested for null where they are used.
  t.Field("m_scrollRect", &ChatUIComponent::m_scrollRect)
      .Field("scroller", &ChatUIComponent::scroller)
      .Field("backgroundImage", &ChatUIComponent::backgroundImage)
      .Field("focusedChatPopoverUIComponent", &ChatUIComponent::focusedChatPopoverUIComponent)
      .Field("animationPopoverUIComponent", &ChatUIComponent::animationPopoverUIComponent)
      .Field("imagePopoverUIComponent", &ChatUIComponent::imagePopoverUIComponent)
      .Field("monologPopoverUIComponent", &ChatUIComponent::monologPopoverUIComponent);
}

}  // namespace vask::ui
