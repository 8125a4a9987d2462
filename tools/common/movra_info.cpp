/*
 * Builds a JSON description of an opened house video file straight from the reader's fields:
 * header values, flag bits decoded into booleans and a scale mode, the frame rate, the display
 * size, one entry per sound track and a frame-index summary. Nothing is read from the file here.
 * The helpers turn the magic word and each track's format word into text and numbers.
 */
#include "tools/common/movra_info.h"

#include "zetutil/movra/reader/frame_index.h"
#include "zetutil/movra/sound/movra_track.h"

namespace zet::tool {
namespace {

const char* codecName(std::uint32_t format) {
  // The FFT bit is tested first, so a format word with both codec bits set reports fft.
  if (format & zet::kTrackFft) return "fft";
  if (format & zet::kTrackDct) return "dct";
  return "none";
}

std::string magicText(std::uint32_t magic) {
  std::string text;
  // The lowest byte becomes the first character, so a magic of 0x44434241 gives "ABCD".
  for (int i = 0; i < 4; ++i) text += static_cast<char>(magic >> (8 * i) & 0xFF);
  return text;
}

Json tracksOf(const zet::MovraReader& reader) {
  Json tracks = Json::array();
  // reader.tracks bounds the loop over the per-track arrays, which share one index.
  for (std::uint32_t i = 0; i < reader.tracks; ++i) {
    const std::uint32_t format = reader.track_format[i];
    // The sample rate is the format word's bits under kTrackRateMask, while bits and channels each
    // come from a single flag bit, so only 8 or 16 and 1 or 2 can appear.
    tracks.push_back({{"index", i},
                      {"id", reader.track_id[i]},
                      {"format", format},
                      {"codec", codecName(format)},
                      {"sample_rate", format & zet::kTrackRateMask},
                      {"bits", format & zet::kTrack16Bit ? 16u : 8u},
                      {"channels", format & zet::kTrackStereo ? 2u : 1u},
                      {"buffer_size", reader.track_buffer_size[i]},
                      {"output_bytes", zet::trackOutputBytes(reader.track_buffer_size[i], format)}});
  }
  return tracks;
}

}  // namespace

Json movraInfo(const zet::MovraReader& reader, const std::string& file) {
  const zet::MovraHeader& header = reader.header;
  // scale_mode is masked and then shifted down. luma_prefix is true when kVersionNoLumaPrefix is
  // clear. frame_rate is divided as a double, so a rate_div of 0 yields infinity or NaN rather
  // than a trap.
  return {{"file", file},
          {"header",
           {{"magic", magicText(header.magic)},
            {"file_size", header.file_size},
            {"frames", header.frames},
            {"largest_frame_size", header.largest_frame_size},
            {"index_frames", header.index_frames},
            {"width", header.width},
            {"height", header.height},
            {"rate_num", header.rate_num},
            {"rate_div", header.rate_div},
            {"video_flags", header.video_flags},
            {"tracks", header.tracks}}},
          {"flags",
           {{"grey", (header.video_flags & zet::kVideoGrey) != 0},
            {"alpha", (header.video_flags & zet::kVideoAlpha) != 0},
            {"scale_mode", (reader.flags & zet::kScaleModeMask) >> zet::kScaleModeShift},
            {"older_colour_layout", (reader.flags & zet::kVersionOlderColourLayout) != 0},
            {"luma_prefix", (reader.flags & zet::kVersionNoLumaPrefix) == 0}}},
          {"frame_rate", static_cast<double>(header.rate_num) / header.rate_div},
          {"display", {{"width", reader.display_width}, {"height", reader.display_height}}},
          {"tracks", tracksOf(reader)},
          {"index",
           {{"key_frames", zet::keyFrameCount(reader.frame_offsets, reader.frames)},
            {"largest_packet", reader.largest_packet},
            {"peak_second_bytes", reader.peak_second_bytes}}}};
}

}  // namespace zet::tool
