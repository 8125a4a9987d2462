// VP8 through libvpx's C library: its encoder at the same average bit rate
// with the real-time deadline, and its own decoder for the pictures.
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include "bench/peer_encoder.h"
#include "bench/run_clock.h"

namespace movra::bench {
namespace {

// The encoded frames, each one packet.
using Packets = std::vector<std::vector<std::uint8_t>>;

// Frees a codec context on every way out.
struct CodecContext {
  // The context is filled by vpx_codec_enc_init or vpx_codec_dec_init; `open` turns true only
  // after that call succeeds, so a failed init never reaches vpx_codec_destroy.
  vpx_codec_ctx_t context{};
  bool open = false;
  ~CodecContext() {
    if (open) vpx_codec_destroy(&context);
  }
};

// Encodes every frame, then makes one extra call that flushes, storing each frame packet's bytes
// and adding their sizes to result.bytes; the wall and CPU times run from opening the encoder to
// the last packet. Empty on any library failure.
std::optional<Packets> encode(const PeerRun& run, int cpuUsed, PeerResult& result) {
  // Every frame is taken to have the first frame's size.
  const std::uint32_t width = run.frames->front().width, height = run.frames->front().height;
  vpx_codec_enc_cfg_t config;
  if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) return std::nullopt;
  config.g_w = width;
  config.g_h = height;
  // One tick per frame: frame f is stamped f with a duration of 1, so at 60 fps frame 3 starts at
  // 3/60 s.
  config.g_timebase = {1, static_cast<int>(run.fps)};
  config.g_threads = run.threads;
  config.g_pass = VPX_RC_ONE_PASS;
  config.rc_dropframe_thresh = 0;  // every frame coded, as the house encoder does
  // libvpx takes kilobits per second: 100000 bytes per second gives 800.
  config.rc_target_bitrate = run.bytesPerSecond * 8 / 1000;

  Packets packets;
  RunClock clock;
  clock.start();
  CodecContext encoder;
  if (vpx_codec_enc_init(&encoder.context, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK) return std::nullopt;
  encoder.open = true;
  if (vpx_codec_control(&encoder.context, VP8E_SET_CPUUSED, cpuUsed) != VPX_CODEC_OK) return std::nullopt;
  vpx_image_t image;
  // Draining with no picture flushes what the encoder holds back.
  for (std::size_t f = 0; f <= run.frames->size(); ++f) {
    const vpx_image_t* picture = nullptr;
    if (f < run.frames->size()) {
      // The library reads its input and never writes to it.
      auto* data = const_cast<std::uint8_t*>((*run.frames)[f].data.data());
      // With an alignment of 1, libvpx reads the three planes back to back at the picture's own
      // width, so the frame's data must carry no row padding.
      picture = vpx_img_wrap(&image, VPX_IMG_FMT_I420, width, height, 1, data);
    }
    if (vpx_codec_encode(&encoder.context, picture, static_cast<vpx_codec_pts_t>(f), 1, 0, VPX_DL_REALTIME) !=
        VPX_CODEC_OK) {
      return std::nullopt;
    }
    vpx_codec_iter_t iterator = nullptr;
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&encoder.context, &iterator)) {
      // Other kinds of packet carry no coded frame and are skipped.
      if (packet->kind != VPX_CODEC_CX_FRAME_PKT) continue;
      const auto* bytes = static_cast<const std::uint8_t*>(packet->data.frame.buf);
      packets.emplace_back(bytes, bytes + packet->data.frame.sz);
      result.bytes += packet->data.frame.sz;
    }
  }
  clock.stop();
  result.encodeSeconds = clock.wallSeconds();
  result.encodeCpuSeconds = clock.cpuSeconds();
  return packets;
}

// Decodes one packet at a time on one thread (the 1 in the configuration) and copies each picture
// it shows into result.decoded; false as soon as a packet yields no I420 picture.
bool decode(const Packets& packets, std::uint32_t width, std::uint32_t height, PeerResult& result) {
  const vpx_codec_dec_cfg_t config{1, width, height};
  RunClock clock;
  CodecContext decoder;
  if (vpx_codec_dec_init(&decoder.context, vpx_codec_vp8_dx(), &config, 0) != VPX_CODEC_OK) return false;
  decoder.open = true;
  for (const std::vector<std::uint8_t>& packet : packets) {
    // The clock runs only around decoding and fetching the picture, so copying the planes stays
    // out of decodeCpuSeconds.
    clock.start();
    const bool decoded = vpx_codec_decode(&decoder.context, packet.data(), static_cast<unsigned>(packet.size()),
                                          nullptr, 0) == VPX_CODEC_OK;
    vpx_codec_iter_t iterator = nullptr;
    const vpx_image_t* image = decoded ? vpx_codec_get_frame(&decoder.context, &iterator) : nullptr;
    clock.stop();
    if (!image || image->fmt != VPX_IMG_FMT_I420) return false;
    PlaneView view;
    for (int index = 0; index < 3; ++index) {
      view.plane[index] = image->planes[index];
      view.stride[index] = static_cast<std::uint32_t>(image->stride[index]);
    }
    result.decoded.push_back(copyPlanes(view, width, height));
  }
  result.decodeCpuSeconds = clock.cpuSeconds();
  return true;
}

}  // namespace

std::optional<PeerResult> runVp8(const PeerRun& run, int cpuUsed) {
  // encode reads the first frame's size, so an empty run is turned away before it.
  if (run.frames->empty()) return std::nullopt;
  PeerResult result;
  const std::optional<Packets> packets = encode(run, cpuUsed, result);
  // A packet count other than the frame count is rejected, so the decoded pictures line up one to
  // one with the source frames.
  if (!packets || packets->size() != run.frames->size()) return std::nullopt;
  if (run.keepDecoded && !decode(*packets, run.frames->front().width, run.frames->front().height, result)) {
    return std::nullopt;
  }
  return result;
}

}  // namespace movra::bench
