// movra-bench: encodes a 640x480 and a 1280x720 sequence (a slow pan and
// zoom over a photograph, with noise) at a stated data rate and reports
// frames per second on one and on two threads, bytes and luma PSNR, next
// to a peer encoder on the same frames when one is installed.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/peer_encoder.h"
#include "movramake.h"
#include "platform/file.h"
#include "tools/common/exit_status.h"
#include "tools/common/luma_psnr.h"
#include "tools/common/tool_main.h"
#include "tools/sample-scene/sample_scene.h"

namespace {

struct Sequence {
  std::uint32_t width, height, frames, bytesPerSecond;
};

// Every sequence runs at this frame rate, and each frame's byte target is the sequence's rate
// divided by it.
constexpr std::uint32_t kFps = 30;

struct MovraResult {
  double framesPerSecond = 0;
  std::uint64_t bytes = 0;
};

// Times the whole encode, including creating and closing the file, under the given CPU cap. Each
// frame's target is the rate over 30, for example 400000 / 30 = 13333 bytes, passed along with
// three times that amount. Only the first frame is flagged, and rows are width x 4 bytes apart
// with no padding.
MovraResult encode(const std::vector<std::vector<std::uint8_t>>& frames, const Sequence& s, std::uint32_t threads,
                   const std::string& name) {
  MovraMakeSetMaxCPUs(threads);
  const std::uint32_t target = s.bytesPerSecond / kFps;
  const auto start = std::chrono::steady_clock::now();
  MovraMakeHandle handle = MovraMake(name.c_str(), static_cast<int32_t>(s.width * 4), s.width, s.height,
                                     static_cast<uint32_t>(frames.size()), kFps * 10, 0, kFps, 1, 0, nullptr, 8,
                                     nullptr);
  // When the encoder cannot be opened, the result reports zero speed and zero bytes.
  if (!handle) return {};
  for (std::size_t f = 0; f < frames.size(); ++f) MovraMakePutVideo(handle, target, target * 3, f == 0, frames[f].data());
  MovraResult result;
  // The size that MovraMakeClose returns is the byte count printed below.
  result.bytes = MovraMakeClose(handle, 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.framesPerSecond = static_cast<double>(frames.size()) / seconds;
  return result;
}

int bench(int argc, char** argv) {
  CLI::App app{"Encodes a 640x480 and a 1280x720 sequence (a slow pan and zoom over the photograph\n"
               "media/hubble_deep_field.ppm beside the program) and reports speed on one and two threads,\n"
               "bytes and luma PSNR, next to a peer encoder when one is installed. Writes movra-bench.mvr\n"
               "in the current folder and removes it at the end.",
               "movra-bench"};
  // --frames overrides both defaults at once, and leaving it at 0 keeps them.
  std::uint32_t frames640 = 30, frames720 = 15;
  std::uint32_t framesEach = 0;
  app.add_option("--frames", framesEach, "frames of each sequence [default: 30 at 640x480, 15 at 1280x720]")
      ->type_name("N")
      ->check(CLI::Range(1u, 10000u).description(""));
  // A returned status means the program stops there with that status.
  if (const std::optional<int> status = zet::tool::parseCommandLine(app, argc, argv)) return *status;
  if (framesEach) frames640 = frames720 = framesEach;
  const std::string photoName = platform::executableFolder() + "media/hubble_deep_field.ppm";
  const auto photo = movra::sample::loadPpm(photoName);
  if (!photo) return zet::tool::fail("cannot read the sample photograph " + photoName);
  const std::string movie = "movra-bench.mvr";
  for (const Sequence& s : {Sequence{640, 480, frames640, 400000}, Sequence{1280, 720, frames720, 1000000}}) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::uint32_t f = 0; f < s.frames; ++f) {
      frames.push_back(movra::sample::panAndZoomFrame(*photo, s.width, s.height, f, s.frames));
    }
    std::printf("%ux%u, %u frames at %u fps, %u bytes per second:\n", s.width, s.height, s.frames, kFps,
                s.bytesPerSecond);
    // Both encodes write the same file, so the PSNR and the bytes printed below belong to the
    // two-thread run.
    const MovraResult one = encode(frames, s, 1, movie);
    const MovraResult two = encode(frames, s, 2, movie);
    std::size_t next = 0;
    // The callback hands over the original frames in order and nullptr after the last one; a
    // failed measurement prints as 0.
    const double psnr = zet::tool::lumaPsnr(movie, s.width, s.height, [&]() -> const std::uint8_t* {
                          return next < frames.size() ? frames[next++].data() : nullptr;
                        }).value_or(0.0);
    std::printf("  movramake   1 thread %7.2f fps, 2 threads %7.2f fps (x%.2f), %llu bytes, luma PSNR %.2f dB\n",
                one.framesPerSecond, two.framesPerSecond, two.framesPerSecond / one.framesPerSecond,
                static_cast<unsigned long long>(two.bytes), psnr);
    std::vector<movra::bench::I420Picture> pictures;
    // The frames are converted once per sequence and shared by both presets.
    for (const std::vector<std::uint8_t>& frame : frames) pictures.push_back(movra::bench::toI420(frame, s.width, s.height));
    for (const char* preset : {"ultrafast", "veryfast"}) {
      const auto peer = movra::bench::runX264({&pictures, kFps, s.bytesPerSecond, 2, true}, preset);
      // A missing peer encoder skips its line without any message.
      if (!peer) continue;
      zet::tool::LumaError error;
      for (std::size_t f = 0; f < frames.size(); ++f) {
        // The peer's decoded pictures go back to B, G, R, A, so its PSNR is measured against the
        // same originals, the same way as movramake's.
        error.add(frames[f].data(), movra::bench::toBgra(peer->decoded[f]).data(), s.width, s.height);
      }
      const double fps = static_cast<double>(frames.size()) / peer->encodeSeconds;
      // A ratio above 1 means movramake encodes faster than the peer.
      std::printf("  libx264 %-9s 2 threads %7.2f fps, %llu bytes, luma PSNR %.2f dB; movramake runs at %.3fx its speed\n",
                  preset, fps, static_cast<unsigned long long>(peer->bytes), error.psnr().value_or(0.0),
                  two.framesPerSecond / fps);
    }
  }
  // The movie is removed only after both sequences are done.
  std::remove(movie.c_str());
  return zet::tool::kFinished;
}

}  // namespace

int main(int argc, char** argv) {
  return zet::tool::runTool("movra-bench", [&] { return bench(argc, argv); });
}
