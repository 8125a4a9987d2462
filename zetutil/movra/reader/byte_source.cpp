/*
 * Serves movie bytes from one file handle whose position is kept at base_offset_ + file_pos_.
 * readHeader seeks for every call, then lines the read and file positions up with the end of what
 * it read. readFrame takes the start of a packet from the ring and the rest straight from the
 * file, or restarts at a new offset when the reader jumps. topUp adds whole chunks behind the
 * ring's write index. updateWanted sets the fill target that wantsTopUp measures buffered_
 * against.
 */
#include "zetutil/movra/reader/byte_source.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace zet {
namespace {

// A failed read (negative result) or an empty one both count as zero bytes delivered, so callers
// see a short read.
std::uint64_t readAll(platform::FileHandle file, void* destination, std::uint64_t size) {
  const std::int64_t got = platform::readFile(file, destination, static_cast<std::size_t>(size));
  return got > 0 ? static_cast<std::uint64_t>(got) : 0;
}

}  // namespace

void MovraSource::setSimulatedRate(std::uint32_t bytesPerSecond) {
  simulated_rate_ = bytesPerSecond;
  paced_bytes_ = 0;
  paced_start_ = std::chrono::steady_clock::now();
}

std::uint64_t MovraSource::readFromFile(void* destination, std::uint64_t size) {
  const std::uint64_t got = readAll(file_, destination, size);
  if (simulated_rate_ == 0) return got;
  // The bytes so far are due no earlier than bytes / rate after the first
  // paced read; sleeping until then holds the average to the rate.
  paced_bytes_ += got;
  // Example: at 1,000,000 bytes per second, 500,000 bytes paced since setSimulatedRate are due
  // 500,000 microseconds after paced_start_.
  const auto due = paced_start_ + std::chrono::microseconds(paced_bytes_ * 1000000 / simulated_rate_);
  std::this_thread::sleep_until(due);
  return got;
}

// The ring fields are not taken over, so this only carries a source that has no buffer yet.
MovraSource& MovraSource::operator=(MovraSource&& other) noexcept {
  if (this == &other) return *this;
  close();
  file_ = other.file_;
  own_handle_ = other.own_handle_;
  base_offset_ = other.base_offset_;
  header_pos_ = other.header_pos_;
  file_pos_ = other.file_pos_;
  read_pos_ = other.read_pos_;
  position_known_ = other.position_known_;
  simulated_rate_ = other.simulated_rate_;
  paced_bytes_ = other.paced_bytes_;
  paced_start_ = other.paced_start_;
  other.file_ = platform::kInvalidFile;
  return *this;
}

bool MovraSource::openByName(const char* name) {
  platform::FileOpenOptions options;
  options.access = platform::FileAccess::Read;
  options.share = platform::FileShare::Read;
  options.sequentialHint = true;
  file_ = platform::openFile(name, options);
  own_handle_ = true;
  base_offset_ = 0;
  return file_ != platform::kInvalidFile;
}

void MovraSource::openByHandle(platform::FileHandle handle, std::uint64_t baseOffset) {
  file_ = handle;
  own_handle_ = false;
  base_offset_ = baseOffset;
}

std::optional<std::uint64_t> MovraSource::movieBytes() const {
  const std::optional<std::uint64_t> size = platform::fileSize(file_);
  if (!size || *size < base_offset_) return std::nullopt;
  return *size - base_offset_;
}

std::uint64_t MovraSource::readHeader(std::uint32_t offset, void* destination, std::uint64_t size) {
  if (offset != kContinue) header_pos_ = offset;
  position_known_ = platform::seekFile(file_, base_offset_ + header_pos_);
  const std::uint64_t got = position_known_ ? readFromFile(destination, size) : 0;
  header_pos_ += got;
  // The read and file positions both land just past the header bytes, so a readFrame at that
  // offset drops nothing and does not seek.
  file_pos_ = read_pos_ = header_pos_;
  return got;
}

std::uint32_t MovraSource::readFrame(std::uint32_t offset, void* destination, std::uint32_t size) {
  // Only offsets in [read_pos_, file_pos_] can be served from the ring. Example: with read_pos_
  // 1000 and file_pos_ 9192, offset 1500 drops 500 ring bytes, while offset 9500 restarts.
  if (offset < read_pos_ || offset > file_pos_) {
    restart(offset);
  } else {
    dropBuffered(static_cast<std::uint32_t>(offset - read_pos_));
  }
  auto* bytes = static_cast<std::uint8_t*>(destination);
  const std::uint32_t fromRing = std::min(size, buffered_.load());
  copyBuffered(bytes, fromRing);
  std::uint32_t delivered = fromRing;
  // Reaching here means the ring is drained, so read_pos_ equals file_pos_ and both advance
  // together.
  if (fromRing < size && position_known_) {
    const std::uint32_t rest = size - fromRing;
    const auto got = static_cast<std::uint32_t>(readFromFile(bytes + fromRing, rest));
    file_pos_ += got;
    read_pos_ += got;
    delivered += got;
    if (got < rest) at_end_ = true;
  }
  updateWanted();
  return delivered;
}

std::uint64_t MovraSource::bufferSize(std::uint64_t wanted) {
  // Example: 10000 wanted bytes give 16384.
  return (wanted + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
}

void MovraSource::setBuffer(std::uint8_t* buffer, std::uint64_t size, std::uint32_t fileEnd) {
  ring_ = buffer;
  // Example: a size of 20000 gives a capacity of 16384.
  capacity_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0xFFFFFFFF) / kChunkBytes * kChunkBytes);
  file_end_ = fileEnd;
  read_index_ = write_index_ = 0;
  buffered_ = 0;
  free_ = capacity_;
  updateWanted();
}

std::uint32_t MovraSource::topUp() {
  if (at_end_ || !position_known_) return 0;
  // Example: with file_end_ 20000 and file_pos_ 16384 no whole chunk is left. readFrame then reads
  // the tail straight from the file, and wanted_ = buffered_ stops further top-up requests.
  const bool chunkLeft = file_pos_ + kChunkBytes <= file_end_;
  if (free_.load() < kChunkBytes || !chunkLeft) {
    wanted_ = buffered_.load();
    return 0;
  }
  if (readFromFile(ring_ + write_index_, kChunkBytes) != kChunkBytes) {
    // The file shrank under us. Keep the file position where the ring ends
    // so that direct reads still continue from the right byte.
    at_end_ = true;
    position_known_ = platform::seekFile(file_, base_offset_ + file_pos_);
    return 0;
  }
  file_pos_ += kChunkBytes;
  write_index_ += kChunkBytes;
  // Capacity is whole chunks, so a chunk always ends exactly at the ring's end before the index
  // wraps.
  if (write_index_ == capacity_) write_index_ = 0;
  free_.fetch_sub(kChunkBytes);
  buffered_.fetch_add(kChunkBytes);
  return kChunkBytes;
}

bool MovraSource::wantsTopUp() const {
  // The +1 on both sides avoids dividing by zero. Example: buffered 8192 of wanted 16384 gives 50
  // and asks for a top-up, while 0 of 0 gives 100.
  return (std::uint64_t{buffered_.load()} + 1) * 100 / (std::uint64_t{wanted_} + 1) < 75;
}

void MovraSource::close() {
  if (file_ != platform::kInvalidFile && own_handle_) platform::closeFile(file_);
  file_ = platform::kInvalidFile;
}

void MovraSource::restart(std::uint32_t offset) {
  read_index_ = write_index_ = 0;
  buffered_ = 0;
  free_ = capacity_;
  file_pos_ = read_pos_ = offset;
  at_end_ = false;
  position_known_ = platform::seekFile(file_, base_offset_ + offset);
}

void MovraSource::dropBuffered(std::uint32_t bytes) {
  // With no ring, capacity_ is 0 and only zero bytes can be dropped; max(…, 1) just keeps the
  // modulo defined.
  read_index_ = static_cast<std::uint32_t>((std::uint64_t{read_index_} + bytes) % std::max(capacity_, 1u));
  buffered_.fetch_sub(bytes);
  free_.fetch_add(bytes);
  read_pos_ += bytes;
}

void MovraSource::copyBuffered(std::uint8_t* destination, std::uint32_t bytes) {
  // A copy that crosses the ring's end is split into a tail part and a part from the ring's start.
  const std::uint32_t first = std::min(bytes, capacity_ - read_index_);
  if (first > 0) std::memcpy(destination, ring_ + read_index_, first);
  if (bytes > first) std::memcpy(destination + first, ring_, bytes - first);
  dropBuffered(bytes);
}

void MovraSource::updateWanted() {
  const std::uint64_t left = file_end_ > read_pos_ ? file_end_ - read_pos_ : 0;
  wanted_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, capacity_));
  // Less than a chunk of room toward the target would make no top-up possible, so the target drops
  // to what is held.
  if (std::uint64_t{buffered_.load()} + kChunkBytes > wanted_) wanted_ = buffered_.load();
}

}  // namespace zet
