#include "zetutil/media/input/gfile_list.h"

#include <algorithm>
#include <fstream>

#include "zetutil/media/input/gfile_names.h"

namespace zet {
namespace {

// List files are text written by people and by the front end; anything
// larger is no list.
constexpr std::uint64_t kLargestListFile = 64u << 20;
// Sequence numbers beyond this are never reached by a line's /E either.
constexpr std::int64_t kLastSequenceNumber = 1073741823;

bool isListFileName(const std::string& name) {
  return hasExtensionNamed(name, ".LST") || hasExtensionNamed(name, ".LIST");
}

std::uint32_t clampFrame(std::int64_t value) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 1, kLastSequenceNumber));
}

}  // namespace

bool isListName(const std::string& name) {
  return isNumberedSequenceName(name) || isListFileName(name);
}

std::optional<ListWalker> ListWalker::open(const std::string& name, ListNumbering numbering) {
  ListWalker walker;
  walker.numbering_ = numbering;
  // A directly given sequence is a list of one line, expanded once a pass.
  if (isNumberedSequenceName(name) && !isListFileName(name)) {
    walker.lines_.push_back(name);
    return walker;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) return std::nullopt;
  std::string line;
  std::uint64_t total = 0;
  while (std::getline(file, line)) {
    total += line.size() + 1;
    if (line.size() > kListLineMaxBytes || total > kLargestListFile) return std::nullopt;
    walker.lines_.push_back(line);
  }
  return walker;
}

void ListWalker::rewind() {
  nextLine_ = 0;
  repeats_ = 0;
  running_.reset();
}

std::optional<ListItem> ListWalker::startSequence(const ListEntry& entry) {
  const std::optional<NumberedSequence> sequence = parseNumberedSequence(entry.name);
  if (!sequence) return std::nullopt;
  const NumberedSequenceRange range = numbering_ == ListNumbering::Sound ? soundSequenceRange(*sequence, entry)
                                                                         : numberedSequenceRange(*sequence, entry);
  RunningSequence running{*sequence, range.first, range.first, range.last + 1, std::max(entry.repeat - 1, 0)};
  if (!range.lastKnown) {
    // Without an end the sequence runs to the last consecutive file that
    // exists; the first must open like any entry. The names repeat after
    // as many numbers as the '?'s can show, which bounds the search.
    const std::int64_t places = std::count(sequence->pattern.begin(), sequence->pattern.end(), '?');
    std::int64_t distinct = 1;
    for (std::int64_t i = 0; i < places && distinct <= kLastSequenceNumber; ++i) distinct *= 10;
    std::int64_t end = range.first + 1;
    while (end - range.first < distinct && end <= kLastSequenceNumber &&
           fileOpensForReading(numberedSequenceFileName(sequence->pattern, static_cast<std::uint64_t>(end)))) {
      ++end;
    }
    running.end = end;
  }
  if (running.next >= running.end) return std::nullopt;
  running_ = running;
  return nextOfSequence();
}

NumberedSequenceRange ListWalker::soundSequenceRange(const NumberedSequence& sequence, const ListEntry& entry) const {
  const bool hasSuffix = sequence.pattern.size() != entry.name.size();
  NumberedSequenceRange range;
  range.lastKnown = true;
  if (hasSuffix) {
    range.first = static_cast<std::int64_t>(std::min<std::uint64_t>(sequence.first, kLastSequenceNumber));
    range.last = sequence.last ? static_cast<std::int64_t>(std::min<std::uint64_t>(*sequence.last, kLastSequenceNumber))
                               : range.first;
    return range;
  }
  range.first = entry.hasFirst ? std::max(entry.first, 0) : 0;
  range.last = entry.hasLast && entry.last != 0 ? entry.last : range.first;
  return range;
}

ListItem ListWalker::plainItem(const ListEntry& entry) const {
  ListItem item{entry.name, 0, 0};
  if (numbering_ == ListNumbering::Sound) {
    item.first = entry.hasFirst ? static_cast<std::uint32_t>(std::max(entry.first, 0)) : 0;
    item.last = entry.hasLast ? static_cast<std::uint32_t>(std::max(entry.last, 0)) : 0;
  } else if (entry.hasFirst || entry.hasLast) {
    item.first = clampFrame(entry.first);
    item.last = clampFrame(entry.last);
  }
  return item;
}

ListItem ListWalker::nextOfSequence() {
  RunningSequence& running = *running_;
  ListItem item{numberedSequenceFileName(running.sequence.pattern, static_cast<std::uint64_t>(running.next)), 0, 0};
  ++running.next;
  // A line's /L repeats the whole sequence.
  if (running.next >= running.end && running.repeats > 0) {
    --running.repeats;
    running.next = running.firstNumber;
  }
  return item;
}

ListItem ListWalker::next() {
  if (repeats_ > 0) {
    --repeats_;
    return saved_;
  }
  if (running_ && running_->next < running_->end) return nextOfSequence();
  running_.reset();
  while (nextLine_ < lines_.size()) {
    const ListLine line = parseListLine(lines_[nextLine_++]);
    if (line.kind != ListLineKind::Entry) continue;
    const ListEntry& entry = line.entry;
    if (isNumberedSequenceName(entry.name)) {
      // A sequence without numbers adds nothing.
      if (std::optional<ListItem> item = startSequence(entry)) return *item;
      continue;
    }
    const ListItem item = plainItem(entry);
    if (entry.repeat > 1) {
      saved_ = item;
      repeats_ = entry.repeat - 1;
    }
    return item;
  }
  // The end of a pass: the next call starts the list again.
  rewind();
  return ListItem{};
}

}  // namespace zet
