/*
 * Copies the media input record's public fields into a JSON object under their own names. Turns
 * the collected callback messages into an array of [level, text] pairs. addRecordFields adds to,
 * or overwrites, keys of an object the caller already holds, rather than building a new one.
 */
#include "tools/common/record_json.h"

namespace zet::tool {

void addRecordFields(Json& out, const GFile& file) {
  out["name"] = file.name;
  out["type_name"] = file.type_name;
  out["true_color"] = file.true_color;
  out["want_alpha"] = file.want_alpha;
  out["type"] = file.type;
  out["width"] = file.width;
  out["height"] = file.height;
  out["source_width"] = file.source_width;
  out["source_height"] = file.source_height;
  out["has_sound"] = file.has_sound;
  out["has_alpha"] = file.has_alpha;
  out["flags"] = file.flags;
  out["rate_code"] = file.rate_code;
  out["rate_num"] = file.rate_num;
  out["rate_den"] = file.rate_den;
  out["play_num"] = file.play_num;
  out["play_den"] = file.play_den;
  out["source_num"] = file.source_num;
  out["source_den"] = file.source_den;
  out["frames"] = file.frames;
  out["frames_read"] = file.frames_read;
  out["output_frames"] = file.output_frames;
  out["output_frame"] = file.output_frame;
  out["scaled_width"] = file.scaled_width;
  out["scaled_height"] = file.scaled_height;
  out["bits"] = file.bits;
  out["frame_bytes"] = file.frame_bytes;
  out["file_size"] = file.file_size;
  out["source_frames"] = file.source_frames;
  out["last_frame"] = file.last_frame;
  out["palette_changed"] = file.palette_changed;
}

Json messagesJson(const Messages& messages) {
  Json list = Json::array();
  // Each message becomes a two-element array rather than an object, so order and repeated messages
  // are kept exactly as collected; an empty list gives [].
  for (const auto& [level, text] : messages) list.push_back(Json::array({level, text}));
  return list;
}

}  // namespace zet::tool
