#include "platform/transports/output_queue.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(OutputQueue, HandsOnTheFrontInOrderAndCountsWhatWent) {
  OutputQueue queue;
  queue.Append("hello, ");
  queue.Append("caller");
  queue.Taken(4);
  EXPECT_EQ(queue.Waiting(), "o, caller");
  queue.Taken(100);  // more than waits: only what waits went
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Delivered(), 13u);
  queue.Append("again");
  EXPECT_EQ(queue.TakeAll(), "again");
  EXPECT_TRUE(queue.Empty());
  EXPECT_EQ(queue.Delivered(), 13u);  // last words taken whole are not handed on yet
}

TEST(OutputQueue, KeepsEveryByteAcrossTheCompactionOfALongQueue) {
  OutputQueue queue;
  std::string first;
  std::string second;
  for (int i = 0; i < 20000; ++i) first += std::to_string(i) + ",";
  for (int i = 0; i < 20000; ++i) second += std::to_string(-i) + ";";
  queue.Append(first);
  std::string out;
  bool appended = false;
  while (!queue.Empty()) {
    const std::size_t n = std::min<std::size_t>(queue.Size(), 7);
    out += queue.Waiting().substr(0, n);
    queue.Taken(n);
    // More comes while the front is far in, as a slow caller's queue grows.
    if (!appended && out.size() > 70000) {
      queue.Append(second);
      appended = true;
    }
  }
  EXPECT_EQ(out, first + second);
  EXPECT_EQ(queue.Delivered(), first.size() + second.size());
}

}  // namespace
}  // namespace platform
