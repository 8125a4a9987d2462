/*
 * Picks the output kind from a name's extension: the text after the last dot of the name's last
 * part, upper-cased and looked up in a fixed table in which no extension also means flic. Each
 * entry records whether the kind takes 32-bit frames; a true-colour request for a kind that does
 * not, or an extension missing from the table, yields no kind.
 */
#include "zetutil/media/output/output_kind.h"

#include <array>
#include <cctype>
#include <string>

namespace zet::output {
namespace {

struct KindByExtension {
  std::string_view extension;  // upper case
  OutputKind kind;
  bool takesTrueColour;
};

constexpr std::array kKinds{
    KindByExtension{"", kKindFlic, false},    KindByExtension{"FLC", kKindFlic, false},
    KindByExtension{"AVI", kKindAvi, true},   KindByExtension{"BMP", kKindBmp, true},
    KindByExtension{"JPG", kKindJpeg, true},  KindByExtension{"PNG", kKindPng, true},
    KindByExtension{"TGA", kKindTga, true},   KindByExtension{"TIF", kKindTiff, true},
    KindByExtension{"PCX", kKindPcx, false},  KindByExtension{"GIF", kKindGif, false},
};

}  // namespace

std::string_view extensionOf(std::string_view name) {
  const std::size_t partStart = name.find_last_of("/\\");
  const std::string_view part = partStart == std::string_view::npos ? name : name.substr(partStart + 1);
  const std::size_t dot = part.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : part.substr(dot + 1);
}

std::optional<OutputKind> outputKindFor(std::string_view name, bool trueColour) {
  // "tif" and "Tif" both match TIF, but "TIFF" and "JPEG" are not in the table.
  std::string upper(extensionOf(name));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const KindByExtension& entry : kKinds) {
    if (entry.extension != upper) continue;
    if (trueColour && !entry.takesTrueColour) return std::nullopt;
    return entry.kind;
  }
  return std::nullopt;
}

}  // namespace zet::output
