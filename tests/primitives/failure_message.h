// The message with which a call fails, for tests of the primitives.
#pragma once

#include <optional>

#include "primitives/failure.h"

namespace tavlorn::testing {

// The message of the Failure that `call` throws; nothing when it returns normally.
template <typename Call>
std::optional<Message> failureMessage(Call&& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.message();
  }
  return std::nullopt;
}

}  // namespace tavlorn::testing
