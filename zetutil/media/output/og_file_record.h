// The output record: the public head callers read and the working state of
// the kind being written behind it. The head is the first member of one
// C++ object, so that a create that fails half way, and the close, free
// everything by deleting that object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zetutil.h"
#include "zetutil/media/avi/avi_writer.h"
#include "zetutil/media/output/output_kind.h"
#include "zetutil/media/output/sound_budget.h"
#include "zetutil/media/output/still_names.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"

struct OGFilePrivate {
  OGFile head{};
  GFileCallback callback = nullptr;
  zet::output::OutputKind kind = zet::output::kKindFlic;
  // The last palette given, for 8-bit frames that come without one.
  std::array<std::uint8_t, 768> palette{};

  // Flic: frames go to the writer in rows of its width, a multiple of 4.
  FlicWriter* flic = nullptr;
  std::uint32_t flicWidth = 0;
  std::vector<std::uint8_t> flicFrame;

  // Still pictures: one picture reused for every file.
  std::optional<zet::output::StillNames> names;
  zet::still::ImageDescriptor picture;
  zet::still::WriteFunction write = nullptr;
  std::int32_t writeOption = 0;

  // AVI, with the sound stream once the first sound amount is asked for.
  std::optional<zet::avi::AviCodec> codec;
  std::unique_ptr<zet::avi::AviWriter> avi;
  std::optional<zet::output::SoundBudget> sound;
  bool soundRefused = false;
};

namespace zet::output {

// The callback with a text and its level, when there is a callback.
void report(const OGFilePrivate& state, std::uint32_t level, const char* text);

}  // namespace zet::output
