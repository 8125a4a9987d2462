/*
 * Builds an encoder handle as one allocation. The arguments are first checked into settings, and
 * the output is opened as "<destination>.tmp". A MemoryPlan then reserves, after the Encoder
 * record, the frame offset table, one set of planes per window slot, the previous source, two
 * reconstructed frames, the coded-plane buffers and the track records. Each reservation yields a
 * ticket that buildEncoder turns into a pointer once the block exists. Any failure after the file
 * is created closes and erases it, and a failure after allocation also releases the block.
 * destroyEncoder runs the destructor, zeroes the record and releases the whole block.
 */
#include "movramake/api/encoder_create.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "zetutil/core/block_allocator.h"
#include "zetutil/movra/format/movra_format.h"
#include "movramake/api/encoder_messages.h"
#include "movramake/api/encoder_status.h"
#include "movramake/container/destination_name.h"
#include "movramake/container/file_writer.h"
#include "movramake/api/memory_plan.h"
#include "movramake/api/tuning.h"
#include "movramake/pipeline/processor_count.h"

namespace movra {
namespace {

// encoderOf casts the handle, which is &head, back to Encoder*. This is valid only while head is
// the first member of a standard-layout type.
static_assert(std::is_standard_layout_v<Encoder>, "the handle points at the record's head");

constexpr std::int32_t kFileBufferBytes = 0x20000;

constexpr const char* kTemporaryFileMessage =
    "Couldn't create temporary file.\n\nSome possible reasons for this error include:\n  1) "
    "compressing to a read-only drive (like a CD-ROM),\n  2) compressing to a drive that is full "
    "(out of disk space), or\n  3) compressing multiple files to the same Movra output filename.";

// Tickets of every buffer of the handle, in registration order.
struct HandleTickets {
  std::size_t frameOffsets = 0;
  // Only entries below settings.window are reserved and read; the rest stay 0.
  std::array<std::array<std::size_t, kPlaneCount>, kMaxWindow> slots{};
  std::array<std::size_t, kPlaneCount> previousSource{};
  std::array<std::array<std::size_t, kPlaneCount>, 2> reconstructed{};
  std::array<std::size_t, kPlaneCount> encodedPlanes{};
  std::size_t tracks = 0;
};

struct PlaneSizes {
  std::array<std::size_t, kPlaneCount> bytes{};  // 0 for planes the movie does not carry
};

// Example: 640 x 480 in colour gives 307200 luma bytes and 320 x 240 = 76800 for both Cr and Cb.
// Grey sets the chroma sizes to 0, and alpha adds a plane the size of luma.
PlaneSizes planeSizes(const EncoderSettings& s) {
  PlaneSizes sizes;
  sizes.bytes[kLuma] = s.planes.lumaBytes();
  sizes.bytes[kCr] = s.grey ? 0 : s.planes.chromaBytes();
  sizes.bytes[kCb] = sizes.bytes[kCr];
  sizes.bytes[kAlpha] = s.alpha ? s.planes.lumaBytes() : 0;
  return sizes;
}

// Example: a 307200-byte plane gets 337920 bytes of room; an absent plane gets none.
std::size_t encodedPlaneCapacity(std::size_t planeBytes) { return planeBytes * 11 / 10; }

std::array<std::size_t, kPlaneCount> reservePlanes(MemoryPlan& plan, const PlaneSizes& sizes) {
  std::array<std::size_t, kPlaneCount> tickets{};
  // A zero-byte plane still gets a ticket, so the array stays indexed by plane. planesAt then
  // gives it a null pointer instead of its piece.
  for (unsigned p = 0; p < kPlaneCount; ++p) tickets[p] = plan.reserve(sizes.bytes[p]);
  return tickets;
}

HandleTickets reserveBuffers(MemoryPlan& plan, const EncoderSettings& s, const PlaneSizes& sizes) {
  HandleTickets tickets;
  // Four bytes per entry for frameCount + 1 entries. The arithmetic is 64-bit so that a frame
  // count of 0xFFFFFFFF does not wrap.
  tickets.frameOffsets = plan.reserve(4 * (std::uint64_t{s.frameCount} + 1));
  for (std::uint32_t slot = 0; slot < s.window; ++slot) tickets.slots[slot] = reservePlanes(plan, sizes);
  tickets.previousSource = reservePlanes(plan, sizes);
  tickets.reconstructed[0] = reservePlanes(plan, sizes);
  tickets.reconstructed[1] = reservePlanes(plan, sizes);
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    tickets.encodedPlanes[p] = plan.reserve(encodedPlaneCapacity(sizes.bytes[p]));
  }
  tickets.tracks = plan.reserve(sizeof(SoundTrack) * std::uint64_t{s.trackCount});
  return tickets;
}

FramePlanes planesAt(const MemoryPlan& plan, std::uint8_t* block, const PlaneSizes& sizes,
                     const std::array<std::size_t, kPlaneCount>& tickets) {
  FramePlanes planes;
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    planes.plane[p] = sizes.bytes[p] != 0 ? plan.piece(block, tickets[p]) : nullptr;
  }
  return planes;
}

Encoder* buildEncoder(std::uint8_t* block, const MemoryPlan& plan, const HandleTickets& tickets,
                      const PlaneSizes& sizes, const EncoderSettings& settings) {
  // The record is constructed at the block's start; the plan was made with sizeof(Encoder) as its
  // record size, so every piece lies after it.
  auto* encoder = new (block) Encoder;
  encoder->settings = settings;
  encoder->head.frame_count = settings.frameCount;
  // Stays -1 until reportProgress first stores a frame there.
  encoder->head.status_frame = -1;
  encoder->frameOffsets = reinterpret_cast<std::uint32_t*>(plan.piece(block, tickets.frameOffsets));
  // The whole (frameCount + 1)-entry table starts at zero.
  std::memset(encoder->frameOffsets, 0, 4 * (std::size_t{settings.frameCount} + 1));
  for (std::uint32_t slot = 0; slot < settings.window; ++slot) {
    encoder->slots[slot].source = planesAt(plan, block, sizes, tickets.slots[slot]);
  }
  encoder->previousSource = planesAt(plan, block, sizes, tickets.previousSource);
  encoder->reconstructed[0] = planesAt(plan, block, sizes, tickets.reconstructed[0]);
  encoder->reconstructed[1] = planesAt(plan, block, sizes, tickets.reconstructed[1]);
  for (unsigned p = 0; p < kPlaneCount; ++p) {
    encoder->encodedPlanes[p] = plan.piece(block, tickets.encodedPlanes[p]);
    encoder->encodedPlaneCapacity[p] = encodedPlaneCapacity(sizes.bytes[p]);
  }
  encoder->tracks = reinterpret_cast<SoundTrack*>(plan.piece(block, tickets.tracks));
  encoder->keyCountdown = settings.keyInterval;
  for (unsigned p = 0; p < kPlaneCount; ++p) encoder->costs[p] = initialPlaneCosts(static_cast<PlaneIndex>(p));
  return encoder;
}

// Releases the encoder and destroys the record of the first count tracks. It unwinds a partly
// built track list.
void releaseSoundEncoders(Encoder& encoder, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    releaseSoundEncoder(encoder.tracks[i].encoder);
    encoder.tracks[i].~SoundTrack();
  }
}

// Every track gets its record and its sound encoder; false (with nothing
// left allocated) when an encoder cannot be made.
bool createTracks(Encoder& encoder, const MovraMakeTrack* descriptors) {
  const EncoderSettings& s = encoder.settings;
  for (std::uint32_t i = 0; i < s.trackCount; ++i) {
    // The tracks piece is raw memory, so each record is constructed in place.
    SoundTrack* track = new (&encoder.tracks[i])
        SoundTrack(makeSoundTrack(descriptors[i], s.frameCount, s.rateNum, s.rateDiv));
    track->encoder = createSoundEncoder(track->sampleRate, track->channels,
                                        (track->formatWord & zet::kTrackDct) != 0);
    if (!track->encoder) {
      // Passing i + 1 includes the record just constructed, whose encoder could not be made.
      releaseSoundEncoders(encoder, i + 1);
      return false;
    }
  }
  return true;
}

void discardTemporaryFile(ZetFileRecord* file, const char* name) {
  zet::fileClose(file);
  zet::fileErase(name);
}

}  // namespace

Encoder* createEncoder(const EncoderArguments& arguments, MovraMakeStatus status) {
  processorCount();
  const SettingsResult checked = makeEncoderSettings(arguments);
  if (checked.error) {
    reportError(status, nullptr, checked.error);
    return nullptr;
  }
  EncoderSettings settings = checked.settings;
  // Tuning is read once here, so later MovraMakeSetTuning calls leave this encoder unchanged.
  settings.tuning = currentTuning();

  const std::string destination = destinationThroughLinks(arguments.name);
  char temporaryName[256];
  // A name of the 251-character limit plus ".tmp" and the terminator fills the 256 bytes exactly.
  std::snprintf(temporaryName, sizeof temporaryName, "%s.tmp", destination.c_str());
  ZetFileRecord* file = zet::fileCreate(kFileBufferBytes, temporaryName, true);
  if (!file) {
    // No handle exists yet, so a zeroed head stands in as the report's subject.
    MovraMakeHandleHead scratch{};
    reportError(status, &scratch, kTemporaryFileMessage);
    return nullptr;
  }

  const PlaneSizes sizes = planeSizes(settings);
  MemoryPlan plan(sizeof(Encoder));
  const HandleTickets tickets = reserveBuffers(plan, settings, sizes);
  // Null when the plan's total exceeds one block's limit or the allocation fails.
  std::uint8_t* block = plan.allocate();
  if (!block) {
    reportError(status, nullptr, kOutOfMemoryMessage);
    discardTemporaryFile(file, temporaryName);
    return nullptr;
  }
  Encoder* encoder = buildEncoder(block, plan, tickets, sizes, settings);
  encoder->status = status;
  encoder->file = file;
  // Copied with snprintf, so at most 255 characters and a terminator land in the field.
  std::snprintf(encoder->destinationName, sizeof encoder->destinationName, "%s", destination.c_str());
  std::memcpy(encoder->temporaryName, temporaryName, sizeof temporaryName);
  if (!createTracks(*encoder, arguments.tracks)) {
    reportError(status, nullptr, kOutOfMemoryMessage);
    discardTemporaryFile(file, temporaryName);
    // createTracks has already released every track it made, so only the block is left to free.
    destroyEncoder(encoder);
    return nullptr;
  }
  // The start of the file is written only after every resource exists.
  writeFileStart(*encoder);
  return encoder;
}

void destroyEncoder(Encoder* encoder) {
  encoder->~Encoder();
  // The record is zeroed before its block goes back to the allocator.
  std::memset(static_cast<void*>(encoder), 0, sizeof(Encoder));
  zet::releaseBlock(encoder);
}

}  // namespace movra
