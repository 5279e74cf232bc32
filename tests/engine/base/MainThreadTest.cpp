/*
 * Checks the queue that carries work from other threads to the one that drains it. Posting only
 * stores a callback and fires the wake hook; RunMainThreadQueue runs what was waiting and returns
 * how many ran, counting those that threw. Queue and hook are global, so tests start by clearing
 * the queue.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

TEST(MainThread, PostsRunInOrderOnTheDrainingThreadAndWakeTheLoop) {
  engine::ClearMainThreadQueue();
  std::atomic<int> wakes{0};
  engine::SetMainThreadWakeHook([&] { ++wakes; });
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) engine::PostToMainThread([&ran, i] { ran.push_back(i); });
  });
  // The join puts all three posts before the drain, so the counts below are exact.
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the loop drains the queue";
  EXPECT_EQ(wakes.load(), 3);
  EXPECT_EQ(engine::RunMainThreadQueue(), 3);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(engine::RunMainThreadQueue(), 0);
  // The hook refers to the local counter and must be gone before that leaves scope.
  engine::SetMainThreadWakeHook(nullptr);
}

TEST(MainThread, WorkPostedWhileDrainingWaitsForTheNextFrame) {
  engine::ClearMainThreadQueue();
  int later = 0;
  engine::PostToMainThread([&] { engine::PostToMainThread([&] { ++later; }); });
  EXPECT_EQ(engine::RunMainThreadQueue(), 1);
  EXPECT_EQ(later, 0);
  EXPECT_EQ(engine::RunMainThreadQueue(), 1);
  EXPECT_EQ(later, 1);
}

TEST(MainThread, ACompletionThatThrowsIsLoggedAndTheRestOfItsBatchStillRuns) {
  engine::ClearMainThreadQueue();
  engine::LogCapture log;
  std::vector<int> ran;
  engine::PostToMainThread([&] { ran.push_back(0); });
  engine::PostToMainThread([] { throw std::runtime_error("broken answer"); });
  // A thrown int has no message, which covers the branch for exceptions outside std::exception.
  engine::PostToMainThread([] { throw 7; });
  engine::PostToMainThread([&] { ran.push_back(3); });
  EXPECT_EQ(engine::RunMainThreadQueue(), 4);
  EXPECT_EQ(ran, (std::vector<int>{0, 3}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a main-thread completion threw: broken answer"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a main-thread completion threw an unknown exception"));
}
