// A registry of kernel checks, each run as one test per variant: random
// comparisons of a family's vector variants with its plain one, and models
// and fixed cases that every variant, plain included, must follow. A variant that this
// processor lacks or ZET_CPU_MASK rules out is skipped, saying which.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/cpu.h"
#include "tests/support/simd_variants.h"
#include "tests/support/test_seed.h"

namespace zet::testing {

struct KernelCheck {
  std::string name;  // "<check>_<level>", a test name
  platform::SimdLevel level;
  std::function<void(std::mt19937& random)> run;
};

inline void PrintTo(const KernelCheck& check, std::ostream* out) { *out << check.name; }

// The parameter's part of the test's name.
inline std::string kernelCheckName(const ::testing::TestParamInfo<KernelCheck>& check) { return check.param.name; }

class KernelCheckRegistry {
 public:
  // `compare` runs `variant` and `plain` on random inputs and expects the same results.
  template <typename Kernels>
  KernelCheckRegistry& compareWithPlain(const std::string& name, const platform::SimdVariants<Kernels>& variants,
                                        void (*compare)(std::mt19937& random, const Kernels& plain,
                                                        const Kernels& variant)) {
    const Kernels& plain = *variants.byLevel[0];
    for (unsigned at = 1; at < platform::kSimdLevelCount; ++at) {
      if (const Kernels* variant = variants.byLevel[at]) {
        add(name, at, [compare, &plain, variant](std::mt19937& random) { compare(random, plain, *variant); });
      }
    }
    return *this;
  }

  // `check` runs `variant` on random inputs against a model of its own.
  template <typename Kernels>
  KernelCheckRegistry& everyVariant(const std::string& name, const platform::SimdVariants<Kernels>& variants,
                                    void (*check)(std::mt19937& random, const Kernels& variant)) {
    for (unsigned at = 0; at < platform::kSimdLevelCount; ++at) {
      if (const Kernels* variant = variants.byLevel[at]) {
        add(name, at, [check, variant](std::mt19937& random) { check(random, *variant); });
      }
    }
    return *this;
  }

  // `cases` runs `variant` on fixed inputs with known results.
  template <typename Kernels>
  KernelCheckRegistry& fixedCases(const std::string& name, const platform::SimdVariants<Kernels>& variants,
                                  void (*cases)(const Kernels& variant)) {
    for (unsigned at = 0; at < platform::kSimdLevelCount; ++at) {
      if (const Kernels* variant = variants.byLevel[at]) {
        add(name, at, [cases, variant](std::mt19937&) { cases(*variant); });
      }
    }
    return *this;
  }

  std::vector<KernelCheck> checks() && { return std::move(checks_); }

 private:
  void add(const std::string& name, unsigned level, std::function<void(std::mt19937&)> run) {
    const auto simdLevel = static_cast<platform::SimdLevel>(level);
    checks_.push_back({name + "_" + platform::simdLevelName(simdLevel), simdLevel, std::move(run)});
  }

  std::vector<KernelCheck> checks_;
};

// Runs `check` on a printed seed, or skips it where its variant cannot run.
inline void runKernelCheck(const KernelCheck& check) {
  if (!levelRunsHere(check.level)) {
    GTEST_SKIP() << "the " << platform::simdLevelName(check.level) << " variant does not run here (level "
                 << platform::simdLevelName(platform::simdLevel(platform::cpuFeatures())) << ")";
  }
  std::mt19937 random(testSeed());
  check.run(random);
}

// Each family's chosen table is its widest variant at the level that runs
// here: what the cap must reach in every dispatch.
template <typename Kernels>
void expectWidestRunningVariant(const char* family, const platform::SimdVariants<Kernels>& variants,
                                const Kernels& chosen) {
  const std::vector<NamedVariant<Kernels>> running = variantsRunningHere(variants);
  EXPECT_EQ(&chosen, running.back().kernels) << family << " should use its " << running.back().name << " variant";
}

}  // namespace zet::testing
