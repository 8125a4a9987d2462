/*
 * Reads a named file whole into memory, and runs every writer's encoder and the replacement of the
 * target file under one process-wide lock. Failures return a code and leave their reason through
 * stillFail.
 */
#include "zetutil/media/still/still_file.h"

#include <mutex>
#include <new>
#include <string_view>

#include "platform/file.h"
#include "zetutil/media/still/still_status.h"

namespace zet::still {

namespace {

// Far above the largest picture the readers accept (2^27 pixels of 4 bytes),
// so no valid file is refused, while a stray huge file is not read whole.
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;

std::mutex& writerMutex() {
  // A function-local static, constructed once on first use even when threads race to it.
  static std::mutex mutex;
  return mutex;
}

}  // namespace

int readStillFile(const char* name, ByteBuffer& bytes) {
  const platform::FileHandle file = platform::openFile(name, {});
  if (file == platform::kInvalidFile) return stillFail(kStillOpenFailed, "cannot open the file");
  int result = kStillOk;
  const std::optional<std::uint64_t> size = platform::fileSize(file);
  // The size is checked before any allocation, so an oversized file is refused without reading it.
  if (!size) {
    result = stillFail(kStillOpenFailed, "cannot read the file");
  } else if (*size > kLargestFile) {
    result = stillFail(kStillTooLarge, "file larger than 1 GiB");
  } else {
    try {
      // resize may throw bad_alloc, caught below; a short read counts as a failure.
      bytes.resize(static_cast<std::size_t>(*size));
      if (platform::readFile(file, bytes.data(), bytes.size()) != static_cast<std::int64_t>(bytes.size())) {
        result = stillFail(kStillOpenFailed, "cannot read the file");
      }
    } catch (const std::bad_alloc&) {
      result = stillFail(kStillNoMemory, "out of memory");
    }
  }
  // Closed on every path once the open succeeded.
  platform::closeFile(file);
  return result;
}

int writeStillFile(const char* name, const std::function<int(ByteBuffer&)>& encode) {
  // Held across encoding and replacement, so writers run one at a time.
  const std::lock_guard lock(writerMutex());
  ByteBuffer bytes;
  try {
    // An encoder's failure code passes through unchanged and no file is touched.
    if (const int result = encode(bytes); result != kStillOk) return result;
  } catch (const std::bad_alloc&) {
    return stillFail(kStillNoMemory, "out of memory");
  }
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!platform::replaceFileContents(name, view)) return stillFail(kStillWriteFailed, "cannot write the file");
  return kStillOk;
}

}  // namespace zet::still
