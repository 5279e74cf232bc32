// The review requests: which chapter asks what, the three question chains, the stored state, the store page
// and the callback that runs exactly once, whatever the player does (the back key included).
#include "config/Define.h"
#include "engine/ui/Text.h"
#include "platform/PlatformFixture.h"
#include "platform/RequestReviewManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"

namespace {

using platform_test::PlatformTest;
using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using vask::util::RequestReviewManager;
using vask::util::DataManager;
using Review = DataManager::GameReview;

// Scales a chapter up to the number RequestReview takes. Request adds 100 to it, so the chapter
// has to be recovered from a number that is not a plain multiple.
constexpr int kChapter = vask::global::Define::CHAPTER_DIGIT_VAR;

// Plays the review requests through real popups: Request counts its callback in calls_, Question
// finds the popup on screen, and Answer presses one of its buttons. The stored state picks the
// question: None allows the review question at step 1, More the follow-up at step 2, and Done
// nothing. Tests reach a state by answering or set it directly. The counters and the state outlive
// one request, so loops reset them or compare with the value before.
class ReviewTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LoadInterfaceTexts();
  }

  // The rows must be in the table before Init, which takes the two step chapters from them.
  void Configure(int step1, int step2) {
    AddSetting(1, "REVIEW_REQUEST_STEP_1_CHAPTER", step1);
    AddSetting(2, "REVIEW_REQUEST_STEP_2_CHAPTER", step2);
    CoreSystem::Setting::Instance().Init();
  }
  void Request(int chapter) {
    // The callback is counted whether or not a question appears, so calls_ tells when the flow has
    // ended.
    RequestReviewManager::RequestReview(chapter * kChapter + 100, [this] { ++calls_; });
    Frames(1);
  }
  static Review State() { return static_cast<Review>(DataManager::GetGameReviewCheck()); }
  static void SetState(Review state) { DataManager::SetGameReviewCheck(static_cast<int>(state)); }

  static PopupMessage* Question() {
    PopupMessage* popup = PopupMessageUtility::Get()->CurrentPopup();
    // The utility may still hold a popup that is no longer active; that counts as no question.
    return popup && popup->Owner()->ActiveInHierarchy() ? popup : nullptr;
  }
  static std::string Text(int id) { return Manager::StringTable().Lang(id).content; }
  // The question on screen is text `id`.
  static bool Asks(int id) { return Question() && Question()->mainText->GetText() == Text(id); }
  static void Answer(int button) {
    // A fatal assertion leaves only this helper, not the test that called it.
    ASSERT_NE(Question(), nullptr);
    Question()->buttons.at(button)->OnProcessOnClick();
    Frames(1);
  }

  int calls_ = 0;
};

TEST_F(ReviewTest, TheFirstRequestAsksForAReviewAndDecliningAsksAgainLater) {
  Configure(2, 4);
  Request(2);
  ASSERT_TRUE(Asks(31));
  EXPECT_EQ(Question()->buttons[0]->text->GetText(), Text(32));
  EXPECT_EQ(Question()->buttons[1]->text->GetText(), Text(33));
  // The callback waits for the answer while a question is open.
  EXPECT_EQ(calls_, 0);
  Answer(1);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_EQ(State(), Review::More);
  EXPECT_EQ(calls_, 1);
  EXPECT_TRUE(opened_.empty());

  // The same chapter again asks nothing: the second request belongs to chapter 4.
  Request(2);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_EQ(calls_, 2);
  Request(4);
  EXPECT_TRUE(Asks(28));
}

TEST_F(ReviewTest, AcceptingTheReviewOpensTheStorePageAndNeverAsksAgain) {
  Configure(2, 4);
  Request(2);
  Answer(0);
  EXPECT_EQ(State(), Review::Done);
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(opened_, std::vector<std::string>{RequestReviewManager::StorePageUrl()});
  // One callback from the accepted request and three from these silent ones make the 4 below.
  for (int chapter : {2, 3, 4}) Request(chapter);
  EXPECT_EQ(Question(), nullptr);
  EXPECT_EQ(calls_, 4);
}

TEST_F(ReviewTest, WhenBothStepsAreOneChapterTheFollowUpComesOnTheNextEnding) {
  // With both steps on chapter 2, one request still asks one question: declining stores More, and
  // only the next request brings the follow-up.
  Configure(2, 2);
  Request(2);
  Answer(1);
  Request(2);
  EXPECT_TRUE(Asks(28));
}

TEST_F(ReviewTest, TheFollowUpLeadsToTheReviewOrTheFeedbackAndBothEndTheRequests) {
  struct Case {
    const char* name;
    int followUp;  // the button pressed on the follow-up question
    int next;      // the question that follows
    int button;    // the button pressed on it
    bool opensStore;
  };
  // A question's buttons use the two text ids after its own. In the third row, button 1 leads from
  // 28 to question 34 with buttons 35 and 36, and button 0 there opens the store page.
  const Case cases[] = {
      {"enjoying, then reviews", 0, 31, 0, true},
      {"enjoying, then later", 0, 31, 1, false},
      {"not enjoying, then sends feedback", 1, 34, 0, true},
      {"not enjoying, then no thanks", 1, 34, 1, false},
  };
  Configure(2, 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opened_.clear();
    calls_ = 0;
    // Set for every row, because the row before ended in Done, which would silence the request.
    SetState(Review::More);
    Request(4);
    ASSERT_TRUE(Asks(28));
    EXPECT_EQ(Question()->buttons[0]->text->GetText(), Text(29));
    EXPECT_EQ(Question()->buttons[1]->text->GetText(), Text(30));
    Answer(c.followUp);
    ASSERT_TRUE(Asks(c.next));
    EXPECT_EQ(Question()->buttons[0]->text->GetText(), Text(c.next + 1));
    EXPECT_EQ(Question()->buttons[1]->text->GetText(), Text(c.next + 2));
    // The two questions are one flow, so the first answer must not run the callback.
    EXPECT_EQ(calls_, 0);
    Answer(c.button);
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(State(), Review::Done);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(opened_.size(), c.opensStore ? 1u : 0u);
  }
}

TEST_F(ReviewTest, OtherChaptersAndTheDoneStateGoStraightOn) {
  Configure(2, 4);
  struct Case {
    Review state;
    int chapter;
  };
  // None at chapter 4 and More at chapter 2 show that each step answers only to its own state,
  // even on a chapter that is configured.
  for (const Case& c : {Case{Review::None, 3}, Case{Review::None, 4}, Case{Review::More, 2}, Case{Review::Done, 2},
                        Case{Review::Done, 4}}) {
    SetState(c.state);
    const int before = calls_;
    Request(c.chapter);
    EXPECT_EQ(calls_, before + 1);
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(State(), c.state);
  }
}

TEST_F(ReviewTest, AQuestionClosedWithTheBackKeyEndsTheFlowOnceAndKeepsTheState) {
  Configure(2, 4);
  struct Case {
    const char* name;
    Review state;
    int chapter;
    std::vector<int> answers;  // pressed before the back key
  };
  const Case cases[] = {
      {"the review question", Review::None, 2, {}},
      {"the follow-up question", Review::More, 4, {}},
      {"the review after the follow-up", Review::More, 4, {0}},
      {"the feedback question", Review::More, 4, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls_ = 0;
    SetState(c.state);
    Request(c.chapter);
    for (int a : c.answers) Answer(a);
    ASSERT_NE(Question(), nullptr);
    EXPECT_TRUE(PopupMessageUtility::Get()->Close());
    Frames(1);
    EXPECT_EQ(Question(), nullptr);
    EXPECT_EQ(calls_, 1);
    // Holds for the last two rows as well: answering the follow-up stores nothing yet, so the
    // state is still More when the second question is closed.
    EXPECT_EQ(State(), c.state);
    // Nothing that comes later runs it again.
    EXPECT_FALSE(PopupMessageUtility::Get()->Close());
    Frames(5);
    EXPECT_EQ(calls_, 1);
  }
}

TEST_F(ReviewTest, EachQuestionIsPictured) {
  Configure(2, 4);
  Request(2);
  ASSERT_TRUE(Asks(31));
  Picture("review-question.png");
  // Declining stores More, which the follow-up at chapter 4 needs; button 1 there then leads to
  // the feedback question.
  Answer(1);
  Request(4);
  ASSERT_TRUE(Asks(28));
  Picture("review-follow-up.png");
  Answer(1);
  ASSERT_TRUE(Asks(34));
  Picture("review-feedback.png");
  Answer(1);
}

}  // namespace
