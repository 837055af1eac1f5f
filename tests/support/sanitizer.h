// Whether the tests (and so the program they start) are built with
// AddressSanitizer, which makes the program several times slower and bigger.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define TAVLORN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVLORN_ASAN 1
#endif
#endif

namespace tavlorn::testing {

#ifdef TAVLORN_ASAN
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace tavlorn::testing
