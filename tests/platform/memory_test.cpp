#include "platform/memory.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavlorn {
namespace {

// The advice makes pages and writes nothing: bytes written before it stay
// as they were, in the whole pages it covers and in the part pages at either
// end, and the memory takes bytes after it.
TEST(PrepareToFill, KeepsWhatTheMemoryHolds) {
  constexpr std::size_t kSize = 1 << 20;
  const auto memory = std::make_unique<unsigned char[]>(kSize);
  for (std::size_t i = 0; i < kSize; ++i) memory[i] = static_cast<unsigned char>(i * 7 + 1);
  prepareToFill(memory.get() + 3, kSize - 100);
  prepareToFill(memory.get(), 10);
  for (std::size_t i = 0; i < kSize; ++i) {
    ASSERT_EQ(memory[i], static_cast<unsigned char>(i * 7 + 1)) << "byte " << i;
  }
  const auto fresh = std::make_unique_for_overwrite<unsigned char[]>(kSize);
  prepareToFill(fresh.get(), kSize);
  for (std::size_t i = 0; i < kSize; ++i) fresh[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(fresh[kSize - 1], static_cast<unsigned char>(kSize - 1));
}

}  // namespace
}  // namespace tavlorn
