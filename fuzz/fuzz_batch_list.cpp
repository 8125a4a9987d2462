// Batch list files of any shape (a .zlst the user picks, or one left by a
// crash): reading must neither fault nor take a job twice, and the list the
// queue writes back must read back to itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/model/batch_list_file.h"
#include "batch/model/batch_queue.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  batch::BatchQueue queue;
  batch::readListFileText(text, queue);
  const std::string written = batch::listFileText(queue);

  batch::BatchQueue reread;
  check(batch::readListFileText(written, reread).empty());
  check(batch::listFileText(reread) == written);
  return 0;
}
