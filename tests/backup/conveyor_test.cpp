#include "backup/conveyor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Three stages that each leave a mark on every buffer and record what reached them, over shapes of
// conveyor from one tiny buffer to many: every buffer passes every stage, in submission order.
TEST(Conveyor, EveryBufferPassesEveryStageInOrder) {
  struct Shape {
    std::size_t bufferSize;
    int buffers;
  };
  for (Shape shape : {Shape{1, 1}, Shape{3, 2}, Shape{64, 8}}) {
    std::vector<std::string> seen[3];
    std::vector<Conveyor::Stage> stages;
    for (int k = 0; k < 3; ++k)
      stages.push_back([&seen, k](char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(data[i] + 1);
        seen[k].emplace_back(data, size);
        return true;
      });
    std::string input;
    for (int i = 0; i < 500; ++i) input += static_cast<char>('A' + i % 26);
    Conveyor conveyor(std::move(stages), shape.bufferSize, shape.buffers);
    ASSERT_TRUE(conveyor.Put(input.data(), input.size()));
    ASSERT_TRUE(conveyor.Finish());

    std::string expected = input;
    for (int k = 0; k < 3; ++k) {
      for (char& c : expected) c = static_cast<char>(c + 1);
      std::string joined;
      for (const std::string& piece : seen[k]) {
        EXPECT_LE(piece.size(), shape.bufferSize);
        joined += piece;
      }
      EXPECT_EQ(joined, expected) << "stage " << k << ", buffers of " << shape.bufferSize;
    }
  }
}

// A stage that refuses stops the conveyor: the caller is not left waiting for a buffer, no buffer
// from the refused one on reaches a later stage while every buffer before it does (what they carry
// is whole), and Finish reports the failure.
TEST(Conveyor, ARefusingStageStopsTheCallerWithoutHanging) {
  std::atomic<int> calls{0};
  std::vector<int> reachedLater;  // the numbers of the buffers the second stage saw
  Conveyor conveyor({[&calls](char*, std::size_t) { return ++calls < 3; },
                     [&reachedLater](char* data, std::size_t) {
                       reachedLater.push_back(data[0]);
                       return true;
                     }},
                    16, 2);
  std::string input;
  for (int n = 0; n < 100; ++n) input += std::string(16, static_cast<char>(n));
  EXPECT_FALSE(conveyor.Put(input.data(), input.size()));
  EXPECT_FALSE(conveyor.Finish());
  EXPECT_TRUE(conveyor.failed());
  EXPECT_EQ(calls.load(), 3);
  EXPECT_EQ(reachedLater, (std::vector<int>{0, 1}));
  EXPECT_EQ(conveyor.Acquire(), nullptr);
}

TEST(Conveyor, FinishesWithNothingSubmittedAndWithBuffersGivenBack) {
  int calls = 0;
  Conveyor conveyor({[&calls](char*, std::size_t) {
    ++calls;
    return true;
  }});
  char* buffer = conveyor.Acquire();
  ASSERT_NE(buffer, nullptr);
  conveyor.Release(buffer);
  EXPECT_TRUE(conveyor.Finish());
  EXPECT_EQ(calls, 0);
}

}  // namespace
