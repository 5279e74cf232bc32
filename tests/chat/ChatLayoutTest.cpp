// Without a list: the transcript's name-cell rule, the padding a page break, a reply and the take-back of a
// layout leave, and the continuations in the display steps of each row kind.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "ChatRows.h"
#include "chat/interp/ChatDisplaySteps.h"
#include "chat/ChatListLayout.h"
#include "chat/ChatTranscript.h"
#include "data/Table.h"
#include "engine/base/Log.h"

namespace {

using chat_test::Row;
using vask::chat::ChatListLayout;
using vask::chat::ChatTranscript;
using vask::chat::NodeType;
using Entry = ChatTranscript::Entry;

class ChatTranscriptTest : public ::testing::Test {
 protected:
  void SetUp() override { Table::ResetForTests(); }
  void TearDown() override { Table::ResetForTests(); }

  static void Said(int id, NodeType kind, int thumbnail = 5, int name = 50, int position = 1) {
    ChatData row = Row(id, kind);
    row.thumbnail = thumbnail;
    row.nameCode = name;
    row.position = position;
    Table::ChatData().Add(std::move(row));
  }
};

TEST_F(ChatTranscriptTest, ASpeakersKindsGetTheNameCellOnceAMonologueOrAChoiceBreaksTheRun) {
  struct Case {
    NodeType kind;
    bool named;
  } kinds[] = {
      {NodeType::NormalDialog, true}, {NodeType::Monolog, true},         {NodeType::Image, true},
      {NodeType::Artifact, true},     {NodeType::Stat, true},            {NodeType::Image_ForcePopup, true},
      {NodeType::NormalDialog_Focused, true}, {NodeType::SystemMessage, false}, {NodeType::Space, false},
      {NodeType::AchievementImg, false},      {NodeType::Select, false},        {NodeType::Animation, false},
  };
  int id = 100;
  for (const auto& c : kinds) {
    Said(++id, c.kind);
    ChatTranscript transcript;
    transcript.AppendRow(id);
    EXPECT_EQ(transcript.size(), c.named ? 2u : 1u) << static_cast<int>(c.kind);
    EXPECT_EQ(transcript[0].isNameCell, c.named) << static_cast<int>(c.kind);
    EXPECT_EQ(transcript.back().id, id);
  }

  // One speaker's run shows the name once; a monologue, a choice or another portrait starts a new one.
  Said(1, NodeType::NormalDialog);
  Said(2, NodeType::NormalDialog);
  Said(3, NodeType::Monolog);
  Said(4, NodeType::Select4);
  Said(5, NodeType::NormalDialog, 6);
  ChatTranscript transcript;
  for (int row : {1, 2, 3, 2, 4, 2, 5}) transcript.AppendRow(row);
  std::vector<std::pair<int, bool>> entries;
  for (const Entry& entry : transcript.Entries()) entries.emplace_back(entry.id, entry.isNameCell);
  EXPECT_EQ(entries, (std::vector<std::pair<int, bool>>{{1, true}, {1, false}, {2, false}, {3, false}, {2, true},
                                                        {2, false}, {4, false}, {2, true}, {2, false}, {5, true},
                                                        {5, false}}));
}

TEST_F(ChatTranscriptTest, ARowThatCannotBeFoundGetsNoNameCellAndIsLogged) {
  Said(1, NodeType::NormalDialog);
  ChatTranscript transcript;
  transcript.push_back(Entry(77, false));  // its row is gone (another chapter's, a shortened table)
  engine::LogCapture log;
  EXPECT_FALSE(transcript.NameCellRequired(1));
  EXPECT_FALSE(transcript.NameCellRequired(2));
  EXPECT_TRUE(log.Contains("CheckNameCellIsRequired: id:77 has no row"));
  EXPECT_TRUE(log.Contains("CheckNameCellIsRequired: id:2 has no row"));
}

ChatTranscript Heights(std::initializer_list<std::pair<float, bool>> entries) {
  ChatTranscript transcript;
  for (const auto& [height, nameCell] : entries) {
    Entry entry(1, nameCell);
    entry.height = height;
    transcript.push_back(entry);
  }
  return transcript;
}

TEST(ChatTranscriptMarkTest, EveryWayToChangeAnEntryLowersTheMarkBelowWhichNoneChangedSinceTheyWereSaved) {
  struct Step {
    const char* what;
    std::function<void(ChatTranscript&)> act;
    size_t unchangedBefore;
  };
  // Ten entries saved, then each step on top of the one before.
  const Step steps[] = {
      {"appended", [](ChatTranscript& t) { t.push_back(Entry(11, false)); }, 10},
      {"read only", [](ChatTranscript& t) { (void)std::as_const(t)[2].height; }, 10},
      {"an entry written through its index", [](ChatTranscript& t) { t[7].height = 4.0f; }, 7},
      {"the last one reached", [](ChatTranscript& t) { t.back().height = 1.0f; }, 7},
      {"saved", [](ChatTranscript& t) { t.Settled(); }, 11},
      {"the last one reached", [](ChatTranscript& t) { t.back().height = 2.0f; }, 10},
      {"taken back twice", [](ChatTranscript& t) { t.pop_back(); t.pop_back(); }, 9},
      {"saved", [](ChatTranscript& t) { t.Settled(); }, 9},
      {"the whole list handed out", [](ChatTranscript& t) { (void)t.Entries(); }, 0},
      {"saved", [](ChatTranscript& t) { t.Settled(); }, 9},
      {"cleared", [](ChatTranscript& t) { t.clear(); t.push_back(Entry(1, false)); }, 0},
  };
  ChatTranscript transcript;
  for (int id = 1; id <= 10; ++id) transcript.push_back(Entry(id, false));
  EXPECT_EQ(transcript.UnchangedBefore(), 0u) << "nothing saved yet";
  transcript.Settled();
  for (const Step& step : steps) {
    step.act(transcript);
    EXPECT_EQ(transcript.UnchangedBefore(), step.unchangedBefore) << step.what;
  }
}

TEST(ChatListLayoutTest, TheTakeBackRemovesTheLastEntryWithItsNameCellDownToTheDefault) {
  const ChatTranscript named = Heights({{40, false}, {100, true}, {150.5f, false}});
  const ChatTranscript plain = Heights({{100, false}, {150.5f, false}});
  EXPECT_EQ(ChatListLayout::TakeBackPadding(1000, named, 10), 730.0f);  // 729.5 rounded up
  EXPECT_EQ(ChatListLayout::TakeBackPadding(1000, plain, 10), 840.0f);
  EXPECT_EQ(ChatListLayout::TakeBackPadding(300, named, 10), 100.0f);
  EXPECT_EQ(ChatListLayout::TakeBackPadding(100, named, 10), std::nullopt);
  EXPECT_EQ(ChatListLayout::TakeBackPadding(1000, ChatTranscript(), 10), std::nullopt);
}

TEST(ChatListLayoutTest, APageBreakLeavesTheLastMessageAtTheTopAndAfterABlankRowAnEmptyView) {
  const ChatTranscript transcript = Heights({{300, false}, {100, true}, {150, false}});
  const float view = 1000, spacing = 10;
  // After a message row the layout takes the message and its name cell back off: they fill the top.
  const float afterMessage = ChatListLayout::PageBreakPadding(view, transcript, false);
  EXPECT_EQ(ChatListLayout::TakeBackPadding(afterMessage, transcript, spacing), view - 250 - 2 * spacing);
  // After a Blank row the padding keeps them too: the whole view is padding, less the spacing.
  const float afterBlank = ChatListLayout::PageBreakPadding(view, transcript, true);
  EXPECT_EQ(ChatListLayout::TakeBackPadding(afterBlank, transcript, spacing), view - 2 * spacing);
  // SnapToTop with the last cell keeps the room of the last message and its name cell.
  EXPECT_EQ(ChatListLayout::SnapToTopPadding(view, transcript, true, false), view - 250);
  EXPECT_EQ(ChatListLayout::SnapToTopPadding(view, transcript, true, true), view);
  EXPECT_EQ(ChatListLayout::SnapToTopPadding(999.2f, transcript, false, false), 1000);
}

TEST(ChatListLayoutTest, AfterAReplyTheNextLayoutLeavesThePaddingRaisedByTheChoiceAndItsSpacing) {
  struct Case {
    float padding;
    float choice;
    float expected;  // after the removal and the next layout's take-back
  } cases[] = {
      {100, 220, 100 + 220 + 10},  // the messages above stay put
      {700, 220, 900 + 10},        // at most the view's height
  };
  for (const auto& c : cases) {
    ChatTranscript transcript = Heights({{80, true}, {120, false}, {c.choice, false}});
    const float removed = ChatListLayout::ChoiceRemovedPadding(c.padding, transcript, 900);
    transcript.pop_back();
    const float kept = *ChatListLayout::KeepPlaceAfterChoice(removed, transcript, 10);
    EXPECT_EQ(ChatListLayout::TakeBackPadding(kept, transcript, 10), c.expected) << c.padding;
  }
  EXPECT_EQ(ChatListLayout::KeepPlaceAfterChoice(300, ChatTranscript(), 10), std::nullopt);
  EXPECT_EQ(ChatListLayout::FocusedPadding(480.2f, 40), 521.0f);
}

}  // namespace

namespace {

using vask::chat::DisplayStep;

// A kind that forgets its continuation stalls the story; one that continues twice runs two chains.
TEST(ChatDisplayStepsTest, EveryKindThatPlaysOnByItselfContinuesOnceAfterItsLastWait) {
  for (int value = 0; value <= 19; ++value) {
    const auto kind = static_cast<NodeType>(value);
    const auto steps = vask::chat::DisplayStepsOf(kind);
    int continuations = 0;
    bool waitAfterContinuing = false;
    for (DisplayStep step : steps) {
      if (step == DisplayStep::Continue || step == DisplayStep::ContinueRandom) ++continuations;
      else if (continuations > 0 && (step == DisplayStep::Delay || step == DisplayStep::DelayUnlessSkipped ||
                                     step == DisplayStep::EndOfFrame))
        waitAfterContinuing = true;
    }
    // Choices wait for the reply, an animation for its end; a kind outside the vocabulary ends the chain.
    const bool waitsForSomeoneElse = vask::chat::IsChoice(kind) || kind == NodeType::Animation || value > 18;
    EXPECT_EQ(continuations, waitsForSomeoneElse ? 0 : 1) << value;
    EXPECT_FALSE(waitAfterContinuing) << value;
    EXPECT_EQ(steps.empty(), value > 18) << value;
  }
  EXPECT_EQ(vask::chat::DisplayStepsOf(NodeType::Random).back(), DisplayStep::ContinueRandom);
}

}  // namespace
