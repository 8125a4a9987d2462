// The picture chunks a flic writer chooses from, each written into `out`,
// whose size is what the plain copy of the frame would take: an encoder
// whose output would reach that size gives up and returns nothing. Frames
// are width x height palette indices, rows `width` bytes apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zet::flic {

// Per line a packet count of 0, then repeat packets for runs of 2 to 127
// equal bytes and literal packets of up to 127 bytes between them.
std::optional<std::size_t> encodeByteRun(const std::uint8_t* frame, std::size_t width, std::size_t height,
                                         std::span<std::uint8_t> out);

// The changed words of each line against the previous frame; `width` is even.
std::optional<std::size_t> encodeWordDelta(const std::uint8_t* previous, const std::uint8_t* frame,
                                           std::size_t width, std::size_t height, std::span<std::uint8_t> out);

// The changed bytes of the lines from the first to the last changed line.
std::optional<std::size_t> encodeByteDelta(const std::uint8_t* previous, const std::uint8_t* frame,
                                           std::size_t width, std::size_t height, std::span<std::uint8_t> out);

}  // namespace zet::flic
