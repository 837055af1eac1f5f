// Checking that a call fails with a given message.
#pragma once

#include <gtest/gtest.h>

#include "basic/failure.h"

namespace tavlorn::testing {

// The message of the failure `call` raises; an empty optional-like -1 when none.
template <typename Call>
int failureOf(Call&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return static_cast<int>(failure.code());
  }
  return -1;
}

#define EXPECT_FAILS_WITH(message, call) \
  EXPECT_EQ(static_cast<int>(message), ::tavlorn::testing::failureOf([&] { (void)(call); }))

}  // namespace tavlorn::testing
