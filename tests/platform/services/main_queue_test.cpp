// Main-thread queue: order, closures posted while draining, posts from other threads.
#include "platform/core/main_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using ink::MainQueue;

TEST(MainQueue, RunsInPostingOrderAndDefersWhatDrainingPosts) {
  MainQueue q;
  std::vector<int> ran;
  q.Post([&] { ran.push_back(1); });
  q.Post([&] {
    ran.push_back(2);
    q.Post([&] { ran.push_back(3); });  // belongs to the next frame
  });
  EXPECT_TRUE(ran.empty()) << "nothing runs before Drain";
  // Drain returns how many closures it ran: 2, not 3, since the one posted meanwhile waits. This
  // way a closure that posts itself again can't keep a frame from ending.
  EXPECT_EQ(q.Drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(q.Pending(), 1u);
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q.Drain(), 0u);
}

TEST(MainQueue, ClosuresFromWorkerThreadsRunOnTheDrainingThread) {
  MainQueue q;
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> wrongThread{0};
  // A plain int is enough because closures run only on the draining thread; wrongThread is atomic
  // for the case where that rule is broken.
  int ran = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        q.Post([&] {
          ++ran;
          if (std::this_thread::get_id() != mainId) ++wrongThread;
        });
    });
  while (ran < 8 * 500) {
    q.WaitForPost(std::chrono::milliseconds(100));
    q.Drain();
  }
  // All 4000 closures have run by now, so the workers have nothing left to post and the join is
  // short.
  for (auto& w : workers) w.join();
  q.Drain();
  EXPECT_EQ(ran, 8 * 500);
  EXPECT_EQ(wrongThread.load(), 0);
}
