// Saving and loading Varnel's profile file with many profiles: both should
// grow with the number of profiles, not with its square.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "varnel/profile_store.h"

namespace {

// Weapon cycles through 0..16, the offset through -10..10 and the unit type through 0..5; the
// paths are distinct for every index.
std::vector<varnel::UnitProfile> manyProfiles(int count) {
  std::vector<varnel::UnitProfile> profiles(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    varnel::UnitProfile& profile = profiles[static_cast<std::size_t>(i)];
    // Names in descending order, so that the load has a whole list to sort.
    profile.Name = "Unit " + std::to_string(count - i);
    profile.SourceFile = "/sprites/unit" + std::to_string(i) + "/unit000.bmp";
    profile.OutputFile = "/out/unit" + std::to_string(i) + "/unit0000.bmp";
    profile.Weapon = static_cast<std::int16_t>(i % 17);
    profile.WeaponOffsetY = static_cast<std::int16_t>(i % 21 - 10);
    profile.UnitType = static_cast<std::int16_t>(i % 6);
  }
  return profiles;
}

struct BenchFolder {
  BenchFolder() {
    // A random number in the folder name keeps it apart from other runs. The destructor removes
    // the folder with its contents, and its error_code overload keeps failures from throwing.
    path = std::filesystem::temp_directory_path() / ("varnel-profiles-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const char* name) const { return (path / name).string(); }
  std::filesystem::path path;
};

void SaveProfiles(benchmark::State& state) {
  const BenchFolder folder;
  const std::vector<varnel::UnitProfile> profiles = manyProfiles(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Every iteration saves to the same two paths, so the iterations after the first write over
    // the previous iteration's files.
    if (!varnel::saveProfiles(folder.file("Profiles.ini"), folder.file("Profiles.old"), profiles, 0).ok()) {
      state.SkipWithError("the profiles could not be saved");
      // Leaving the loop on the first failure avoids timing further failing saves.
      break;
    }
  }
  // The profile count is the N that `Complexity()` fits the times against.
  state.SetComplexityN(state.range(0));
}

void LoadProfiles(benchmark::State& state) {
  const BenchFolder folder;
  const int count = static_cast<int>(state.range(0));
  // The file is saved once, untimed, so the loop measures only loading.
  if (!varnel::saveProfiles(folder.file("Profiles.ini"), folder.file("Profiles.old"), manyProfiles(count), 0).ok()) {
    state.SkipWithError("the profiles could not be saved");
    return;
  }
  for (auto _ : state) {
    const varnel::StoredProfiles stored = varnel::loadProfiles(folder.file("Profiles.ini"));
    // Loading must return exactly as many profiles as were saved.
    if (static_cast<int>(stored.profiles.size()) != count) state.SkipWithError("profiles were lost");
    benchmark::DoNotOptimize(stored.profiles.data());
  }
  state.SetComplexityN(state.range(0));
}

}  // namespace

// From 1000 to 20000 profiles the count grows 20 times: linear growth would take about 20 times as
// long, while quadratic growth would take about 400 times as long.
BENCHMARK(SaveProfiles)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(4000)->Arg(20000)->Complexity();
BENCHMARK(LoadProfiles)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(4000)->Arg(20000)->Complexity();
BENCHMARK_MAIN();
