// Offering a numbered file's whole series as one name in the sequence form
// media input reads: the name with '?' for the varying digits, then
// "*first-last".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "frontend/model/services.h"

namespace frontend {

// The most digits a name's number may have: 10^18 still fits 64 bits, so
// the probes and the bound stay exact. Digits further left stay as they are.
inline constexpr std::size_t kMostSequenceDigits = 18;

// The input of a tool that works on one file. Every digit of the name,
// folders included, first counts as the number; while that finds no series
// the number loses its rightmost digit. The user is asked; the sequence
// name on Yes, nothing when there is no series or the user says No.
std::optional<std::string> detectSequence(const std::string& name, const FileProbe& files, MessageBoxes& boxes);

// A new list built from a selection: the first run of digits is the number,
// written back padded to its width. `selection` holds the other names of
// the selection.
struct ListSequence {
  bool asked = false;
  bool accepted = false;
  std::string entry;                 // the sequence name when accepted, else the name
  std::vector<std::size_t> members;  // indices into `selection` of names the series holds
};
ListSequence detectListSequence(const std::string& name, const std::vector<std::string>& selection,
                                const FileProbe& files, MessageBoxes& boxes);

}  // namespace frontend
