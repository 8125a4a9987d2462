/*
 * Finishes or abandons one encoder's output and then frees its handle. closeEncoder compresses any
 * frames still buffered, rewrites the header and flushes, and releases the sound encoders. Then,
 * holding the encoder's file lock, it closes the file and checks that every write completed. An
 * abort, an earlier failure or a short write erases the temporary file; otherwise keepFile renames
 * it over the destination. A failed-handle flag set anywhere along this path turns the rest of the
 * close into a discard.
 */
#include "movramake/api/encoder_close.h"

#include <cstdio>

#include "movramake/pipeline/compression_window.h"
#include "movramake/api/encoder_create.h"
#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_status.h"
#include "movramake/container/file_writer.h"

namespace movra {
namespace {

constexpr const char* kRenameMessage = "Movra couldn't rename the temporary file.";

// Moves the finished file over the destination in one step, so the old
// destination stays whole until the new file replaces it. The size kept.
std::uint64_t keepFile(Encoder& encoder, std::uint64_t size) {
  // The destination is the first argument and the temporary name the second. NotFound returns 0 as
  // if nothing was kept. Failed falls through to the overwrite message, which names the temporary
  // file as the one to use, and still returns the size.
  switch (zet::fileRename(encoder.destinationName, encoder.temporaryName)) {
    case zet::FileNameResult::Done:
      return size;
    case zet::FileNameResult::NotFound:
      reportError(encoder.status, nullptr, kRenameMessage);
      return 0;
    case zet::FileNameResult::Failed:
      break;
  }
  // 600 bytes hold the format text plus two 256-byte name fields, so neither name is cut short.
  char message[600];
  std::snprintf(message, sizeof message, kOverwriteFormat, encoder.destinationName,
                encoder.temporaryName);
  reportError(encoder.status, nullptr, message);
  return size;
}

// Each track's pointer is nulled after release, so the track records hold no released encoder.
void releaseSoundEncoders(Encoder& encoder) {
  for (std::uint32_t i = 0; i < encoder.settings.trackCount; ++i) {
    releaseSoundEncoder(encoder.tracks[i].encoder);
    encoder.tracks[i].encoder = nullptr;
  }
}

}  // namespace

bool flushEncoder(Encoder& encoder) {
  if (!rewriteHeader(encoder)) return false;
  flushToDisk(encoder);
  return true;
}

std::uint64_t closeEncoder(Encoder* encoder, bool abort) {
  abort = abort || encoder->head.failed;
  if (!abort) {
    // Skipped when the caller's progress callback asked to stop, or when no frame is waiting. The
    // final compression may mark the head failed, which is why the flag is read again below.
    if (!encoder->stopRequested && encoder->buffered > 0) compressWindow(*encoder, true);
    abort = encoder->head.failed;
    if (!abort) flushEncoder(*encoder);
  }
  releaseSoundEncoders(*encoder);

  std::uint64_t kept = 0;
  {
    // The guard's scope closes before destroyEncoder, because the lock lives inside the block that
    // destroyEncoder releases.
    WriterGuard guard(encoder->lock);
    // The size is measured before the close, while the file record still exists.
    const std::uint64_t size = outputSize(*encoder);
    const bool complete = zet::fileCloseChecked(encoder->file);
    encoder->file = nullptr;
    // A close that could not write everything becomes an abort, so an incomplete file never
    // replaces the destination.
    if (!abort && !complete) {
      encoder->head.failed = 1;
      reportError(encoder->status, nullptr, kShortWriteMessage);
      abort = true;
    }
    if (abort) {
      zet::fileErase(encoder->temporaryName);
    } else {
      kept = keepFile(*encoder, size);
    }
  }
  destroyEncoder(encoder);
  return kept;
}

}  // namespace movra
