// Media output: frames as media input delivers them (8-bit indices with a
// palette, or 32-bit pixels) written as a flic, an AVI file with optional
// sound, or numbered still pictures.
#pragma once

#include <cstdint>

#include "zetutil.h"

namespace zet::output {

struct CreateRequest {
  void* owner = nullptr;
  const char* name = nullptr;
  std::uint32_t frames = 0;
  std::uint32_t rateNum = 0;
  std::uint32_t rateDen = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t sourcePitch = 0;  // pixels
  GFileCallback callback = nullptr;
  std::uint32_t flags = 0;
  std::uint8_t format = 0;
};

// Flags of the create.
inline constexpr std::uint32_t kAskInDialog = 1;
inline constexpr std::uint32_t kOverwriteUnasked = 2;

OGFile* createOutput(const CreateRequest& request);
void putFrame(OGFile& file, const std::uint8_t* pixels, const std::uint8_t* palette);
std::uint32_t soundAmount(OGFile& file, std::uint32_t sampleRate, std::uint32_t bits, std::uint32_t channels);
void putSound(OGFile& file, const void* data, std::uint32_t bytes);
std::uint64_t closeOutput(OGFile* file);
// Gives the output up and frees the record: the temporary file of an AVI
// file or a flic, and the pictures written so far, are removed, so an
// existing output stays as it was. Not exported: the front end's converter
// calls it when the user cancels.
void abortOutput(OGFile* file);

}  // namespace zet::output
