// libx264 through its C library, at the same average bit rate.
#include <stdint.h>  // x264.h needs the fixed-width types first

#include <x264.h>

#include "bench/peer_encoder.h"
#include "bench/run_clock.h"

namespace movra::bench {
namespace {

// Its reconstruction in the layout it keeps (4:2:0 with Cb and Cr
// interleaved, or planar).
I420Picture reconstruction(const x264_image_t& image, std::uint32_t width, std::uint32_t height) {
  PlaneView view;
  view.plane[0] = image.plane[0];
  view.stride[0] = static_cast<std::uint32_t>(image.i_stride[0]);
  // In NV12, Cb and Cr alternate on one plane: Cb starts at its first byte and Cr at its second,
  // each read every other byte with the shared stride.
  if ((image.i_csp & X264_CSP_MASK) == X264_CSP_NV12) {
    view.plane[1] = image.plane[1];
    view.plane[2] = image.plane[1] + 1;
    view.stride[1] = view.stride[2] = static_cast<std::uint32_t>(image.i_stride[1]);
    view.chromaStep = 2;
  } else {
    for (int index = 1; index < 3; ++index) {
      view.plane[index] = image.plane[index];
      view.stride[index] = static_cast<std::uint32_t>(image.i_stride[index]);
    }
  }
  return copyPlanes(view, width, height);
}

}  // namespace

// Sets up the preset at the run's size, rate and threads, encodes each frame with its index as
// timestamp, drains the delayed frames and closes the encoder, all inside the timed span; kept
// pictures are then moved out in frame order.
std::optional<PeerResult> runX264(const PeerRun& run, const char* preset) {
  if (run.frames->empty()) return std::nullopt;
  const std::uint32_t width = run.frames->front().width, height = run.frames->front().height;
  x264_param_t param;
  // A preset name libx264 does not know makes this fail.
  if (x264_param_default_preset(&param, preset, nullptr) < 0) return std::nullopt;
  param.i_width = static_cast<int>(width);
  param.i_height = static_cast<int>(height);
  param.i_csp = X264_CSP_I420;
  param.i_fps_num = run.fps;
  param.i_fps_den = 1;
  param.i_threads = static_cast<int>(run.threads);
  param.rc.i_rc_method = X264_RC_ABR;
  // i_bitrate is in kilobits per second: 100000 bytes per second gives 800.
  param.rc.i_bitrate = static_cast<int>(run.bytesPerSecond * 8 / 1000);
  // Full reconstruction is asked for only when pictures are kept, so each frame's picture is
  // complete.
  param.b_full_recon = run.keepDecoded;
  param.i_log_level = X264_LOG_NONE;
  // Constrains the preset's settings to the High profile; fails when they cannot be.
  if (x264_param_apply_profile(&param, "high") < 0) return std::nullopt;

  PeerResult result;
  RunClock clock;
  clock.start();
  x264_t* encoder = x264_encoder_open(&param);
  if (!encoder) return std::nullopt;
  // One slot per source frame when pictures are kept and none otherwise, so collect then copies
  // nothing.
  std::vector<std::optional<I420Picture>> decoded(run.keepDecoded ? run.frames->size() : 0);
  x264_picture_t input, output;
  x264_nal_t* nals = nullptr;
  int nalCount = 0;
  // A positive return is the size of the coded NALs for one frame; anything else adds nothing.
  // output.i_pts is the input index set below, so frames returned out of display order still land
  // in their own slot.
  const auto collect = [&](int bytes) {
    if (bytes <= 0) return;
    result.bytes += static_cast<std::uint64_t>(bytes);
    const auto frame = static_cast<std::size_t>(output.i_pts);
    if (frame < decoded.size()) {
      // Stopping the clock leaves the copy out of the encode time.
      clock.stop();
      decoded[frame] = reconstruction(output.img, width, height);
      clock.start();
    }
  };
  for (std::size_t f = 0; f < run.frames->size(); ++f) {
    // The library copies its input and never writes to it.
    I420Picture& frame = const_cast<I420Picture&>((*run.frames)[f]);
    x264_picture_init(&input);
    input.img.i_csp = X264_CSP_I420;
    input.img.i_plane = 3;
    for (int index = 0; index < 3; ++index) {
      input.img.plane[index] = frame.plane(index);
      input.img.i_stride[index] = static_cast<int>(frame.stride(index));
    }
    input.i_pts = static_cast<std::int64_t>(f);
    collect(x264_encoder_encode(encoder, &nals, &nalCount, &input, &output));
  }
  while (x264_encoder_delayed_frames(encoder) > 0) collect(x264_encoder_encode(encoder, &nals, &nalCount, nullptr, &output));
  // The loop above has drained the frames held back for lookahead and reordering; closing the
  // encoder still counts in the encode time.
  x264_encoder_close(encoder);
  clock.stop();
  result.encodeSeconds = clock.wallSeconds();
  result.encodeCpuSeconds = clock.cpuSeconds();
  // A slot left empty means some frame's reconstruction never came back, and the whole run is
  // rejected.
  for (std::optional<I420Picture>& picture : decoded) {
    if (!picture) return std::nullopt;
    result.decoded.push_back(std::move(*picture));
  }
  return result;
}

}  // namespace movra::bench
