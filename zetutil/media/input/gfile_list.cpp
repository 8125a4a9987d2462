// List sources inside the open record: counting the entries at open and
// taking frames from one entry after another.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "zetutil/media/input/gfile_fetch.h"
#include "zetutil/media/input/gfile_get.h"
#include "zetutil/media/input/gfile_list_source.h"
#include "zetutil/media/input/gfile_open.h"
#include "zetutil/media/input/gfile_rates.h"
#include "zetutil/media/input/open_flags.h"

namespace zet {
namespace {

// Passes over the list in which no entry opened before a list fetch gives up.
constexpr int kListRetries = 2;
// The open flags that scale or de-interlace: entries do both themselves.
constexpr std::uint32_t kEntryOnlyFlags =
    kOpenHalveHeight | kOpenHalveWidth | kOpenEvenLines | kOpenOddLines | kOpenBlendFields;

// The name a list is known by in the chain of open lists.
std::string listKey(const std::string& name) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::weakly_canonical(name, error);
  return error ? name : full.string();
}

GFile* openEntry(GFileState& state, const ListItem& item) {
  OpenRequest request = state.entryRequest;
  request.firstFrame = item.first;
  request.lastFrame = item.last;
  return openSource(item.name.c_str(), request);
}

// The next entry that opens, in at most a few passes over the list.
bool openNextEntry(GFileState& state) {
  int wraps = 0;
  while (wraps <= kListRetries) {
    ListItem item = state.list->next();
    if (item.name.empty()) {
      ++wraps;
      continue;
    }
    state.entry = openEntry(state, item);
    if (state.entry) {
      state.entryItem = std::move(item);
      return true;
    }
  }
  return false;
}

void closeEntry(GFileState& state) {
  if (state.entry) closeSource(state.entry);
  state.entry = nullptr;
}

// The first fetch starts `first - 1` frames into the list.
void skipToFirstFrame(GFileState& state) {
  std::uint64_t left = state.firstFrame - 1;
  while (state.entry && state.entry->output_frames <= left) {
    left -= state.entry->output_frames;
    closeEntry(state);
    if (!openNextEntry(state)) return;
  }
  if (left == 0 || !state.entry) return;
  ListItem later = state.entryItem;
  later.first = static_cast<std::uint32_t>(std::min<std::uint64_t>((later.first ? later.first : 1) + left, kAllFrames));
  closeEntry(state);
  state.entry = openEntry(state, later);
}

}  // namespace

ListOpening openList(GFileState& state, const std::string& name) {
  OpenRequest& request = state.request;
  const std::string key = listKey(name);
  if (request.listChain.size() >= kMaxListDepth ||
      std::find(request.listChain.begin(), request.listChain.end(), key) != request.listChain.end()) {
    return ListOpening::Refused;
  }
  state.list = ListWalker::open(name);
  if (!state.list) return ListOpening::Refused;

  OpenRequest& entries = state.entryRequest;
  entries = request;
  entries.cropLeft = entries.cropTop = entries.cropWidth = entries.cropHeight = 0;
  entries.statusVerb.clear();
  entries.paletteFile.clear();
  // Entries of 8-bit delivery take or build whole palettes of their own,
  // which the list maps onto its palette.
  entries.palette.framesPerPalette = 65536;
  entries.palette.start = 0;
  entries.palette.size = 256;
  entries.palette.rotating = 0;
  entries.palette.systemColours = 0;
  entries.palette.halftoning = 2;
  entries.listChain.push_back(key);

  GFile& head = state.head;
  std::uint64_t frames = 0;
  bool first = true;
  for (ListItem item = state.list->next(); !item.name.empty(); item = state.list->next()) {
    reportStatus(request, 0, "Opening %s...", item.name.c_str());
    GFile* entry = openEntry(state, item);
    if (!entry) return ListOpening::Reported;
    frames += entry->output_frames;
    head.file_size += entry->file_size;
    head.bits = std::max(head.bits, entry->bits);
    state.sourceSize.width = std::max(state.sourceSize.width, entry->scaled_width);
    state.sourceSize.height = std::max(state.sourceSize.height, entry->scaled_height);
    if (first) {
      head.source_num = entry->rate_num;
      head.source_den = entry->rate_den;
      first = false;
    }
    head.has_sound |= entry->has_sound;
    head.has_alpha |= entry->has_alpha;
    closeSource(entry);
  }
  if (frames == 0) {
    reportStatus(request, 2, "No files in the list file.");
    return ListOpening::Reported;
  }
  // A list with deeper entries builds its palettes from their true colours:
  // entries of their own palettes would quantise every picture twice.
  if (head.bits > 8) entries.flags &= ~kOpenPaletteModeMask;
  head.type = kTypeList;
  std::snprintf(head.type_name, sizeof head.type_name, "List");
  head.source_frames = static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, kAllFrames));
  state.list->rewind();
  // Entries convert rates, scale and de-interlace; the list passes their
  // frames on one to one and only places them in its window.
  request.scaleWidth = request.scaleHeight = 0;
  request.flags &= ~kEntryOnlyFlags;
  request.forcedNumerator = request.forcedDenominator = 0;
  request.adjustedNumerator = request.adjustedDenominator = 0;
  return ListOpening::Opened;
}

bool fetchListFrame(GFileState& state, const FrameFilters& filters) {
  if (state.entry && state.entry->last_frame) closeEntry(state);
  if (!state.entry && !openNextEntry(state)) {
    state.readerLost = true;
    state.repeatDelivered = true;
    return false;
  }
  if (state.head.frames_read == 0) {
    skipToFirstFrame(state);
    if (!state.entry) {
      state.readerLost = true;
      state.repeatDelivered = true;
      return false;
    }
  }
  GFile* entry = state.entry;
  deliverNextFrame(entry, filters);
  const bool indexed = entry->true_color == 0;
  if (indexed) std::copy(std::begin(entry->palette), std::end(entry->palette), state.head.source_palette);
  state.fetched = FrameView{entry->pixels, static_cast<std::ptrdiff_t>(entry->pitch), entry->width, entry->height,
                            indexed ? 8u : 32u, indexed ? state.head.source_palette : nullptr};
  state.head.frame_bytes = entry->frame_bytes;
  state.spanX = clipWindowAxis(state.request.cropLeft, state.head.width, entry->width);
  state.spanY = clipWindowAxis(state.request.cropTop, state.head.height, entry->height);
  return entry->palette_changed != 0;
}

void resetList(GFileState& state) {
  closeEntry(state);
  state.list->rewind();
}

void closeList(GFileState& state) { closeEntry(state); }

}  // namespace zet
