// Results of the still-image codecs: 0 for success or a negative code, and
// a short reason kept per thread for the last failure.
#pragma once

namespace zet::still {

inline constexpr int kStillOk = 0;
inline constexpr int kStillBadFile = -1;       // malformed or truncated content
inline constexpr int kStillUnsupported = -2;   // a valid variant this module does not read
inline constexpr int kStillTooLarge = -3;      // a side or the pixel count past the limits
inline constexpr int kStillNoMemory = -4;
inline constexpr int kStillRefused = -5;       // a writer that does not take this picture or option
inline constexpr int kStillOpenFailed = -6;
inline constexpr int kStillWriteFailed = -7;

// Keeps `reason` (a string with static storage) as this thread's last
// reason and returns `code`.
int stillFail(int code, const char* reason) noexcept;

// The reason of the last failure on this thread, "" before any.
const char* stillReason() noexcept;

}  // namespace zet::still
