// Media input into media output, as movra-convert and the front end's
// converter both do it: the source opened with the tool's switches, each
// picture filtered as they ask, the output created for the source's frames,
// and the sound an AVI output asks for before each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/common/input_switches.h"
#include "zetutil.h"

namespace zet::tool {

// Media output's open flag bit 1: replace an existing file unasked.
inline constexpr std::uint32_t kOutputOverwriteUnasked = 2;

// Kinds that store palette indices only (flic, GIF, PCX) take 8-bit frames:
// without a palette mode of its own the source is then opened as /z1 asks
// (an 8-bit source keeps its palette, others get built palettes).
std::uint32_t openFlagsForOutput(const std::string& output, std::uint32_t flags);

GFile* openPictures(const std::string& name, const InputSwitches& switches, std::uint32_t flags,
                    const char* statusText, GFileCallback callback);

// The next picture through the switches' filters; false when none came.
bool getPicture(GFile& pictures, const InputSwitches& switches);

// An output for the frames `pictures` delivers.
OGFile* createOutputFor(const GFile& pictures, const std::string& output, std::uint32_t flags,
                        GFileCallback callback);

// Reads up to `bytes` bytes of sound into the buffer: how many came, fewer
// only at the end of the sound.
using SoundSource = std::function<std::size_t(void* buffer, std::size_t bytes)>;

// Fills the buffer from sound input: how many bytes came, fewer only at the
// end of the sound (SFileGet alone also stops short at each list entry's end).
std::size_t readSoundInput(SFile& sound, void* buffer, std::size_t bytes);

// Gives the output the sound it asks for before its next frame.
void putSoundBeforeFrame(OGFile& output, std::uint32_t rate, std::uint32_t bits, std::uint32_t channels,
                         const SoundSource& source);

}  // namespace zet::tool
