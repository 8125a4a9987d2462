/*
 * Runs the sound encoder and decoder over 16-bit samples and measures what comes back. codeSound
 * fills the encoder's input window with little-endian bytes until its blocks account for every
 * input byte. decodeSound passes those blocks through one decoder in order and trims each to the
 * size the encoder announced; roundTrip chains the two. soundPackets frames blocks behind a size
 * prefix, and the two ratio functions score a decoded vector against its reference.
 */
#include "tests/movramake/sound/sound_round_trip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "zetutil/movra/sound/sound_decoder.h"
#include "zetutil/movra/sound/sound_stream_layout.h"
#include "movramake/sound/sound_encoder.h"

namespace movra::testing {

std::vector<CodedSoundBlock> codeSound(const std::vector<std::int16_t>& input, std::uint32_t rate,
                                       std::uint32_t channels, bool dct, std::uint32_t quality) {
  std::vector<CodedSoundBlock> blocks;
  MovraSoundEncoder* encoder = createSoundEncoder(rate, channels, dct);
  std::size_t next = 0;
  std::uint64_t decodedBytes = 0;
  // The loop counts the bytes the blocks say they yield, not the bytes fed in: once the input runs
  // out, take is 0, and calls with zero bytes let the encoder give out what it still holds.
  while (decodedBytes < input.size() * 2) {
    const SoundInputWindow window = soundEncoderInputWindow(encoder);
    // Halving turns the window's byte count into samples; a 4096-byte window with 1000 samples
    // left takes 1000.
    const std::size_t take = std::min<std::size_t>(window.bytes / 2, input.size() - next);
    for (std::size_t i = 0; i < take; ++i) {
      // Each sample goes in low byte first, so -2 (0xFFFE) is written as 0xFE, then 0xFF.
      const auto sample = static_cast<std::uint16_t>(input[next + i]);
      window.buffer[2 * i] = static_cast<std::uint8_t>(sample);
      window.buffer[2 * i + 1] = static_cast<std::uint8_t>(sample >> 8);
    }
    next += take;
    const SoundCodedBlock block =
        encodeSoundBlock(encoder, static_cast<std::uint32_t>(2 * take), quality);
    // A block that yields nothing ends the loop, which would otherwise spin forever if the encoder
    // stopped short of the input's length.
    if (block.decodedBytes == 0) break;
    // The coded bytes are copied into the result's own vector before the next encoder call.
    blocks.push_back({{block.bytes, block.bytes + block.size}, block.decodedBytes});
    decodedBytes += block.decodedBytes;
  }
  releaseSoundEncoder(encoder);
  return blocks;
}

RoundTrip decodeSound(const std::vector<CodedSoundBlock>& blocks, std::uint32_t rate, std::uint32_t channels,
                      bool dct, std::size_t samples) {
  RoundTrip result;
  zet::MovraAudioDecoder* decoder = zet::MovraAudioOpen(rate, channels, dct);
  for (const CodedSoundBlock& block : blocks) {
    const std::uint8_t* end = block.bytes.data() + block.bytes.size();
    const zet::MovraAudioBlock decoded =
        zet::MovraAudioDecodeBlock(decoder, block.bytes.data(), end);
    // Each block must decode and consume exactly its own bytes; anything else marks the result
    // undecodable and stops, leaving the output short.
    if (!decoded.ok || decoded.next != end) {
      result.decodable = false;
      break;
    }
    // Keeping the smaller of the announced and decoded byte counts means a final block decoded to
    // full length adds only the samples the encoder said it yields.
    const std::uint32_t count = std::min(block.decodedBytes, decoded.bytes) / 2;
    result.output.insert(result.output.end(), decoded.samples, decoded.samples + count);
  }
  // A length mismatch fails the result even when every block decoded.
  if (result.output.size() != samples) result.decodable = false;
  zet::MovraAudioClose(decoder);
  return result;
}

RoundTrip roundTrip(const std::vector<std::int16_t>& input, std::uint32_t rate,
                    std::uint32_t channels, bool dct, std::uint32_t quality) {
  return decodeSound(codeSound(input, rate, channels, dct, quality), rate, channels, dct, input.size());
}

std::vector<std::string> soundPackets(const std::vector<CodedSoundBlock>& blocks,
                                      std::size_t blocksPerPacket) {
  std::vector<std::string> packets;
  // With 5 blocks and 2 per packet, the packets hold 2, 2 and 1 blocks.
  for (std::size_t first = 0; first < blocks.size(); first += blocksPerPacket) {
    const std::size_t end = std::min(blocks.size(), first + blocksPerPacket);
    std::uint32_t decoded = 0;
    std::string coded;
    for (std::size_t b = first; b < end; ++b) {
      decoded += blocks[b].decodedBytes;
      coded.append(blocks[b].bytes.begin(), blocks[b].bytes.end());
    }
    std::string packet;
    // The summed decoded size leads the packet as four bytes, lowest first: 4096 becomes 00 10 00
    // 00.
    for (int i = 0; i < 4; ++i) packet += static_cast<char>(decoded >> (8 * i) & 0xFF);
    packets.push_back(packet + coded);
  }
  return packets;
}

double signalToNoise(const std::vector<std::int16_t>& reference,
                     const std::vector<std::int16_t>& decoded) {
  double signal = 0, noise = 0;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    const double s = reference[i];
    // Decoded samples past the end count as 0, so a short output adds the missing reference energy
    // to the noise.
    const double e = s - (i < decoded.size() ? decoded[i] : 0);
    signal += s * s;
    noise += e * e;
  }
  // Identical vectors give infinity instead of a division by zero; a reference of all zeros with
  // any error gives log10(0), minus infinity.
  if (noise == 0) return std::numeric_limits<double>::infinity();
  // Signal energy 100 times the noise energy gives 20 dB.
  return 10 * std::log10(signal / noise);
}

double wholeValuesToNoise(const std::vector<std::int16_t>& reference, const std::vector<std::int16_t>& decoded,
                          std::uint32_t rate, std::uint32_t channels, bool dct) {
  const zet::SoundStreamLayout layout =
      *zet::soundStreamLayout(rate, channels, dct ? zet::SoundVariant::Dct : zet::SoundVariant::Fft);
  // Windows start every yieldSamples() samples and span blockSamples, so neighbouring windows
  // overlap wherever the two differ.
  const std::size_t block = layout.blockSamples, step = layout.yieldSamples();
  const std::size_t signals = layout.codedChannels, length = layout.transformLength;
  double signal = 0, noise = 0;
  // Only windows lying wholly inside both vectors are measured.
  for (std::size_t start = 0; start + block <= std::min(reference.size(), decoded.size()); start += step) {
    for (std::size_t c = 0; c < signals; ++c) {
      double referenceValues[2] = {0, 0}, decodedValues[2] = {0, 0};
      for (std::size_t j = 0; j < length; ++j) {
        // Samples are interleaved, so channel c's j-th value sits at start + j x signals + c.
        const std::size_t at = start + j * signals + c;
        // The second basis is cos(pi (j + 0.5) / length) in the cosine coding and alternating +1,
        // -1 in the Fourier one; values 1, 2, 3, 4 give -2 there and a plain sum of 10.
        const double second =
            dct ? std::cos(std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(length))
                : (j % 2 == 0 ? 1.0 : -1.0);
        referenceValues[0] += reference[at];
        decodedValues[0] += decoded[at];
        referenceValues[1] += second * reference[at];
        decodedValues[1] += second * decoded[at];
      }
      // Both values feed the same totals, so the ratio covers their combined energy over all
      // channels and windows.
      for (int v = 0; v < 2; ++v) {
        signal += referenceValues[v] * referenceValues[v];
        noise += (referenceValues[v] - decodedValues[v]) * (referenceValues[v] - decodedValues[v]);
      }
    }
  }
  if (noise == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(signal / noise);
}

}  // namespace movra::testing
