#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/base/MainThread.h"

TEST(MainThread, PostsRunInOrderOnTheDrainingThreadAndWakeTheLoop) {
  engine::ClearMainThreadQueue();
  std::atomic<int> wakes{0};
  engine::SetMainThreadWakeHook([&] { ++wakes; });
  std::vector<int> ran;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) engine::PostToMainThread([&ran, i] { ran.push_back(i); });
  });
  worker.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the loop drains the queue";
  EXPECT_EQ(wakes.load(), 3);
  EXPECT_EQ(engine::RunMainThreadQueue(), 3);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(engine::RunMainThreadQueue(), 0);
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
