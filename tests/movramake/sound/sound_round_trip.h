// Codes 16-bit PCM with the sound encoder and decodes every block again, as
// a player reads the packets of a track; and packs coded blocks into the
// sound packets of a house video file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace movra::testing {

struct CodedSoundBlock {
  std::vector<std::uint8_t> bytes;
  std::uint32_t decodedBytes = 0;
};

// The blocks of all of `input`, the last one carrying the overlap the one
// before kept.
std::vector<CodedSoundBlock> codeSound(const std::vector<std::int16_t>& input, std::uint32_t rate,
                                       std::uint32_t channels, bool dct, std::uint32_t quality);

struct RoundTrip {
  bool decodable = true;             // every block decoded and ended where it was said to
  std::vector<std::int16_t> output;  // the decoded samples, as many as went in when decodable
};

// Decodes the blocks one after the other, as a player does; decodable when
// they yield exactly `samples` samples.
RoundTrip decodeSound(const std::vector<CodedSoundBlock>& blocks, std::uint32_t rate, std::uint32_t channels,
                      bool dct, std::size_t samples);

RoundTrip roundTrip(const std::vector<std::int16_t>& input, std::uint32_t rate,
                    std::uint32_t channels, bool dct, std::uint32_t quality);

// Sound packets of `blocksPerPacket` blocks each (the last may have fewer):
// the decoded size they yield, then the blocks.
std::vector<std::string> soundPackets(const std::vector<CodedSoundBlock>& blocks,
                                      std::size_t blocksPerPacket);

// 10 log10 of signal energy over error energy; +infinity for no error.
double signalToNoise(const std::vector<std::int16_t>& reference,
                     const std::vector<std::int16_t>& decoded);

// The same ratio for the two values that every block sends whole, as floats,
// at any quality: in the cosine coding each channel's first two
// coefficients, in the Fourier coding the values at 0 Hz and at half the
// rate. Measured over every whole block of the decoded sound; only the blend
// with the neighbouring blocks and the rounding to 16 bits disturb them.
double wholeValuesToNoise(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded,
                          std::uint32_t rate, std::uint32_t channels, bool dct);

}  // namespace movra::testing
