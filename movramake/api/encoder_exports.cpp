// The encoder's exported functions: thin wrappers that keep C++ exceptions
// (memory for internal lists, threads) from crossing the interface and turn
// them into the documented results, told through the caller's status
// callback.
#include "movramake/api/encoder_close.h"
#include "movramake/api/encoder_create.h"
#include "movramake/api/encoder_handle.h"
#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_status.h"
#include "movramake/api/tuning.h"
#include "movramake/intake/video_intake.h"
#include "movramake/mix/movie_mix.h"
#include "movramake/pipeline/processor_count.h"
#include "movramake.h"
#include "zetutil/core/export_guard.h"

using movra::encoderOf;

extern "C" {

ZET_EXPORT MovraMakeHandle ZET_CALL MovraMake(const char* name, int32_t pitch, uint32_t width,
                                              uint32_t height, uint32_t frame_count,
                                              uint32_t key_interval, uint32_t picture_code,
                                              uint32_t rate_dividend, uint32_t rate_divider,
                                              uint32_t track_count, MovraMakeTrack* tracks,
                                              uint32_t window, MovraMakeStatus status) {
  // If the body throws, the handler reports out of memory and the call returns null.
  return zet::guardedExport(
      nullptr,
      [&]() -> MovraMakeHandle {
        // The fields are listed in EncoderArguments' declaration order; aggregate initialisation
        // depends on that order.
        const movra::EncoderArguments arguments{name,          pitch,        width,        height,
                                                frame_count,   key_interval, picture_code, rate_dividend,
                                                rate_divider,  track_count,  tracks,       window};
        movra::Encoder* encoder = movra::createEncoder(arguments, status);
        // The handle the caller gets is the address of the record's head.
        return encoder ? movra::handleOf(*encoder) : nullptr;
      },
      [&] { movra::reportError(status, nullptr, movra::kOutOfMemoryMessage); });
}

ZET_EXPORT void ZET_CALL MovraMakePutVideo(MovraMakeHandle handle, uint32_t target_bytes,
                                           uint32_t maximum_bytes, uint32_t key_request,
                                           const void* pixels) {
  // A null handle is ignored before anything is read.
  if (!handle) return;
  movra::Encoder& encoder = *encoderOf(handle);
  zet::guardedExport(
      zet::kNoResult,
      [&] {
        movra::putVideo(encoder, {target_bytes, maximum_bytes, key_request != 0,
                                  static_cast<const uint8_t*>(pixels)});
      },
      [&] {
        // Setting the failed flag makes the later close discard the file, since closeEncoder
        // treats a failed head as an abort.
        encoder.head.failed = 1;
        movra::reportError(encoder.status, nullptr, movra::kOutOfMemoryMessage);
      });
}

// A flush may come from another thread than the caller's, where the status
// callback is not expected: a failure is only the result "not done".
ZET_EXPORT int32_t ZET_CALL MovraMakeFlush(MovraMakeHandle handle) {
  // A null handle returns 0 without calling flushEncoder, and no handler is given, so an exception
  // also yields only 0.
  return zet::guardedExport(0, [&] { return handle && movra::flushEncoder(*encoderOf(handle)) ? 1 : 0; });
}

ZET_EXPORT uint64_t ZET_CALL MovraMakeClose(MovraMakeHandle handle, uint32_t abort) {
  // A null handle returns 0, the same result as a discarded file.
  if (!handle) return 0;
  movra::Encoder* encoder = encoderOf(handle);
  // A normal close returns the size of the kept file, or 0 when it was discarded.
  return zet::guardedExport(
      0, [&] { return movra::closeEncoder(encoder, abort != 0); },
      [&] {
        // Whatever failed, the file is incomplete: discard it, never rename it.
        encoder->head.failed = 1;
        movra::reportError(encoder->status, nullptr, movra::kOutOfMemoryMessage);
        // With abort set, closeEncoder erases the temporary file and frees the handle; the call
        // then returns the fallback 0.
        movra::closeEncoder(encoder, true);
      });
}

// All arguments are forwarded to mixMovie, and any exception becomes an out-of-memory report and
// the result 0.
ZET_EXPORT uint32_t ZET_CALL MovraMix(const char* input, const char* output, uint32_t offset,
                                      uint32_t rate_dividend, uint32_t rate_divider, int32_t delay,
                                      uint32_t track_count, MovraMakeTrack* tracks, MovraMakeStatus status) {
  return zet::guardedExport(
      0,
      [&] {
        return movra::mixMovie(
            {input, output, offset, rate_dividend, rate_divider, delay, track_count, tracks, status});
      },
      [&] { movra::reportError(status, nullptr, movra::kOutOfMemoryMessage); });
}

// Returns what setProcessorCount returns, or 0 if it throws.
ZET_EXPORT uint32_t MovraMakeSetMaxCPUs(uint32_t count) {
  return zet::guardedExport(0, [&] { return movra::setProcessorCount(count); });
}

// Not wrapped: setTuning does only atomic loads and exchanges and std::min, none of which throws.
ZET_EXPORT uint32_t MovraMakeSetTuning(uint32_t tuning) { return movra::setTuning(tuning); }
}
