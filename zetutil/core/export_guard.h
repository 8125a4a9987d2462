// The one way an exported function runs its body: no C++ exception (memory
// for a list or a string, a thread that cannot start) ever reaches a C
// caller. Whatever the body throws becomes the function's documented
// failure result; `onFailure`, where given, tells the caller why (movramake
// reports through the caller's status callback) and may tidy up, and is
// guarded in turn, so a second throw still ends in the failure result.
//
// Header-only and free of either library's internals, so zetutil and
// movramake both build their exports on it.
#pragma once

#include <type_traits>

namespace zet {

// The failure value of an export that returns nothing.
struct NoResult {};
inline constexpr NoResult kNoResult{};

template <typename Failure, typename Body, typename OnFailure>
std::invoke_result_t<Body&> guardedExport(Failure failure, Body&& body, OnFailure&& onFailure) noexcept {
  using Result = std::invoke_result_t<Body&>;
  static_assert(std::is_void_v<Result> == std::is_same_v<Failure, NoResult>,
                "an export without a result fails with kNoResult, any other with a value");
  try {
    return body();
  } catch (...) {
  }
  try {
    onFailure();
  } catch (...) {
  }
  if constexpr (!std::is_void_v<Result>) return static_cast<Result>(failure);
}

template <typename Failure, typename Body>
std::invoke_result_t<Body&> guardedExport(Failure failure, Body&& body) noexcept {
  return guardedExport(failure, body, [] {});
}

}  // namespace zet
