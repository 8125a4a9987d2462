/*
 * Presents a sound list as one sound in a single output format. That format comes from the caller,
 * with anything left open filled in from the first entry that opens. openSoundList opens every
 * entry once to add up its output bytes. It then turns the list-wide start and end into a byte
 * skip and a length limit, rewinds the walker and stores the SoundList in state.list.
 * getFromSoundList reads the current entry through getSound and, as each entry ends, opens the
 * next through openNextEntry, which first drops pendingSkip bytes. Each entry is opened by
 * openSound with the list chain extended, which caps nesting depth and stops cycles.
 */
#include "zetutil/sound/input/sfile_list.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "zetutil/media/input/gfile_names.h"
#include "zetutil/media/input/numbered_sequence.h"
#include "zetutil/sound/input/rate_converter.h"
#include "zetutil/sound/input/sfile_get.h"

namespace zet {
namespace {

constexpr const char* kNoFiles = "No files in the list file.";
// Dropping a start skip reads through the entry in pieces of this size.
constexpr std::uint32_t kSkipPieceBytes = 65536;

std::unique_ptr<SFilePrivate> openEntry(const SoundRequest& entryRequest, const ListItem& item) {
  SoundRequest request = entryRequest;
  // A line's /S and /E count video frames where the entry has video.
  request.start = -static_cast<std::int32_t>(item.first);
  request.end = -static_cast<std::int32_t>(item.last);
  return std::unique_ptr<SFilePrivate>(openSound(item.name.c_str(), request));
}

// The entry's selected sound in output bytes.
std::uint64_t outputBytes(const SFile& entry) {
  // Only whole source frames count. For example, 1000 frames at 44100 sent out at 22050 as 16-bit
  // stereo give 500 frames x 4 = 2000 bytes.
  const std::uint64_t frames = entry.length / entry.source_block;
  return convertedFrames(frames, entry.source_rate, entry.rate) * entry.block;
}

std::uint64_t rangeBytes(std::int32_t value) { return static_cast<std::uint64_t>(value < 0 ? -static_cast<std::int64_t>(value) : value); }

// The next entry that opens and has sound, with the list's start skip
// dropped; false at the end of the list.
bool openNextEntry(SoundList& list) {
  std::vector<std::uint8_t> discard;
  for (;;) {
    // An empty name marks the end of the list.
    const ListItem item = list.walker.next();
    if (item.name.empty()) return false;
    list.entry = openEntry(list.entryRequest, item);
    // Entries that fail to open are skipped.
    if (!list.entry) continue;
    if (list.pendingSkip > 0) {
      const std::uint64_t entryBytes = outputBytes(list.entry->head);
      // If the whole entry falls inside the skip, it is dropped without being read.
      if (entryBytes <= list.pendingSkip) {
        list.pendingSkip -= entryBytes;
        list.entry.reset();
        continue;
      }
      // Dropped from the entry's own start, so the skip lands exactly.
      discard.resize(kSkipPieceBytes);
      while (list.pendingSkip > 0 && list.entry->head.at_end == 0) {
        const auto piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(list.pendingSkip, kSkipPieceBytes));
        const std::uint32_t got = getSound(*list.entry, discard.data(), piece);
        if (got == 0) break;
        list.pendingSkip -= got;
      }
    }
    // An entry the skip read to its end is dropped, and the next one is tried.
    if (list.entry->head.at_end == 0) return true;
    list.entry.reset();
  }
}

}  // namespace

bool isSoundListName(const std::string& name) { return isListName(name); }

SoundList::SoundList(ListWalker listWalker, SoundRequest request)
    : walker(std::move(listWalker)), entryRequest(std::move(request)) {}
SoundList::~SoundList() = default;

void SoundList::reset() {
  walker.rewind();
  entry.reset();
  // restoreSkip keeps the original skip, so after a reset the same start is dropped again.
  pendingSkip = restoreSkip;
}

SFilePrivate* openSoundList(std::unique_ptr<SFilePrivate> state, const std::string& name, const SoundRequest& request) {
  // The depth limit and the chain of open list names keep a list from containing itself, directly
  // or through other lists.
  if (request.listChain.size() >= kMaxListDepth ||
      std::find(request.listChain.begin(), request.listChain.end(), name) != request.listChain.end()) {
    return nullptr;
  }
  std::optional<ListWalker> walker = ListWalker::open(name, ListNumbering::Sound);
  if (!walker) return nullptr;
  SoundRequest entryRequest;
  entryRequest.output = request.output;
  entryRequest.listChain = request.listChain;
  entryRequest.listChain.push_back(name);
  auto list = std::make_unique<SoundList>(std::move(*walker), std::move(entryRequest));

  SFile& head = state->head;
  head.type = 4;
  std::snprintf(head.type_name, sizeof head.type_name, "List");
  std::uint64_t total = 0;
  bool formatKnown = false;
  // Each entry is opened only to be measured and is closed when entry goes out of scope.
  for (ListItem item = list->walker.next(); !item.name.empty(); item = list->walker.next()) {
    std::unique_ptr<SFilePrivate> entry = openEntry(list->entryRequest, item);
    if (!entry) continue;
    if (!formatKnown) {
      // The first entry that opens fills in what the caller left open.
      list->entryRequest.output = entry->outputFormat();
      formatKnown = true;
    }
    total += outputBytes(entry->head);
  }
  // Either no entry opened or every entry was empty.
  if (total == 0) {
    reportSound(*state, 2, kNoFiles);
    return nullptr;
  }
  const SoundFormat output = list->entryRequest.output;
  // The source fields equal the output ones, because the entries do the conversion and the list
  // only passes bytes on.
  head.rate = head.source_rate = output.rate;
  head.bits = head.source_bits = output.bits;
  head.channels = head.source_channels = output.channels;
  head.block = head.source_block = output.block();

  const std::uint64_t start = rangeBytes(request.start);
  const std::uint64_t end = rangeBytes(request.end);
  if (start != 0 || end != 0) {
    // A negative value counts by its size in milliseconds. At 44100, 16-bit stereo (176400
    // bytes/s), a start of 1500 gives 264600 bytes, already a multiple of the 4-byte frame.
    const std::uint64_t skip = scaleSaturated(output.bytesPerSecond(), start, 1000) / head.block * head.block;
    // As in applyRange, a skip at or past the total leaves the whole list selected.
    if (skip < total) {
      list->pendingSkip = list->restoreSkip = skip;
      total -= skip;
      // An end before the start sets no length limit.
      if (end >= start) {
        total = std::min(total, scaleSaturated(output.bytesPerSecond(), end - start, 1000) / head.block * head.block);
      }
    }
  }
  head.remaining = head.length = total;
  head.at_end = total == 0 ? 1 : 0;
  // Rewinding is needed because the measuring pass left the walker at the end.
  list->walker.rewind();
  state->list = std::move(list);
  // Ownership of the record passes to the caller.
  return state.release();
}

std::uint32_t getFromSoundList(SFilePrivate& state, std::uint8_t* buffer, std::uint32_t bytes) {
  SFile& head = state.head;
  SoundList& list = *state.list;
  // Clipping to remaining enforces the end limit across all entries.
  bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, head.remaining));
  if (bytes == 0) return 0;
  if (list.entry && list.entry->head.at_end != 0) list.entry.reset();
  if (!list.entry && !openNextEntry(list)) {
    head.at_end = 1;
    return 0;
  }
  // One call reads from one entry only, so it can return fewer bytes than asked even when more
  // entries follow.
  const std::uint32_t got = getSound(*list.entry, buffer, bytes);
  head.remaining -= got;
  if (head.remaining == 0) head.at_end = 1;
  return got;
}

}  // namespace zet
