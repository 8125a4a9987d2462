// A compressor dialog's model opened on "clip.avi" over a stored switch
// string, with the recording fakes its buttons use.
#pragma once

#include <string>

#include "frontend/dialogs/model/compressor_job.h"
#include "tests/frontend/dialogs/model/dialog_fakes.h"

namespace frontend::testing {

template <typename Model, const dialogs::CompressorProgram& kProgram>
struct OpenedCompressor {
  DialogFixture fixture;
  std::string stored;
  Model model;

  explicit OpenedCompressor(const std::string& switches)
      : stored(switches),
        model(*dialogs::CompressorJob::open(kProgram, "clip.avi", fixture.place, fixture.files, fixture.boxes),
              &stored) {}
};

}  // namespace frontend::testing
