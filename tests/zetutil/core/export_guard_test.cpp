/*
 * Checks guardedExport. A body that returns hands its value straight back. Any thrown object,
 * standard exception or not, first runs the optional failure step and then yields the given
 * failure value, even when that step throws too. kNoResult is passed for bodies that return
 * nothing.
 */
#include "zetutil/core/export_guard.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace zet {
namespace {

TEST(ExportGuardTest, PassesTheBodysResultThrough) {
  int failures = 0;
  EXPECT_EQ(guardedExport(-1, [] { return 7; }, [&] { ++failures; }), 7);
  char text[] = "kept";
  EXPECT_EQ(guardedExport(nullptr, [&] { return text; }), text);
  EXPECT_EQ(failures, 0);
}

TEST(ExportGuardTest, AnyThrowBecomesTheFailureResultAfterTheFailureStep) {
  std::string told;
  EXPECT_EQ(guardedExport(0u, []() -> unsigned { throw std::bad_alloc(); }, [&] { told = "memory"; }), 0u);
  EXPECT_EQ(told, "memory");
  EXPECT_EQ(guardedExport(nullptr, []() -> char* { throw 42; }), nullptr);
  bool stepped = false;
  guardedExport(kNoResult, [] { throw std::runtime_error("thread"); }, [&] { stepped = true; });
  EXPECT_TRUE(stepped);
}

TEST(ExportGuardTest, AFailureStepThatThrowsStillEndsInTheFailureResult) {
  EXPECT_EQ(guardedExport(
                -1, []() -> int { throw std::bad_alloc(); }, [] { throw std::runtime_error("report failed"); }),
            -1);
  // Nothing may escape from either throw, so the test passes only if this call returns.
  guardedExport(kNoResult, [] { throw 1; }, [] { throw 2; });
}

}  // namespace
}  // namespace zet
