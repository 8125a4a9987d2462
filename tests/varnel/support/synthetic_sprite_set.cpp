/*
 * Builds the synthetic fixtures on disk. Each layer is a 32x40 grid of palette indexes, painted
 * with a few marker pixels and saved through bitmapBytes as an 8-bit BMP. Source layers get their
 * identity pixel and the bar, and weapon layers get one pixel for their facing.
 * writeProgramFolders lays out the program tree with Null.bmp and every weapon layer.
 */
#include "tests/varnel/support/synthetic_sprite_set.h"

#include <filesystem>

#include "varnel/frame_composer.h"
#include "tests/varnel/support/bitmap_bytes.h"
#include "varnel/standard_functions.h"
#include "tests/support/temp_dir.h"
#include "varnel/unit_tables.h"

namespace varnel::testing {

namespace {

constexpr int kLayerWidth = 32;
constexpr int kLayerHeight = 40;

// A layer's indexes, row after row from the top.
struct LayerIndexes {
  // Every pixel starts as kLayerBackgroundIndex until paint overwrites it.
  std::vector<std::uint8_t> indexes =
      std::vector<std::uint8_t>(kLayerWidth * kLayerHeight, static_cast<std::uint8_t>(kLayerBackgroundIndex));

  // The grid is row-major, so (15, 30) is element 975, and at() throws for a point outside the
  // grid.
  void paint(PixelPosition position, std::int16_t index) {
    indexes.at(static_cast<std::size_t>(position.y * kLayerWidth + position.x)) = static_cast<std::uint8_t>(index);
  }
};

// Written byte by byte rather than through the image class, so that the
// fixtures do not depend on the writer under test.
void save(const LayerIndexes& layer, const std::string& path) {
  BitmapBytesSpec spec;
  spec.width = kLayerWidth;
  spec.height = kLayerHeight;
  // BMP rows run bottom to top for a positive height, so the last grid row is written first.
  for (int y = kLayerHeight - 1; y >= 0; --y) {
    const auto row = layer.indexes.begin() + y * kLayerWidth;
    spec.rowBytes.insert(spec.rowBytes.end(), row, row + kLayerWidth);
  }
  zet::testing::writeFile(path, bitmapBytes(spec));
}

LayerIndexes sourceLayer(int identity) {
  LayerIndexes layer;
  layer.paint(identityPixel(identity), identityIndex(identity));
  layer.paint({15, kBarTopRow}, identityIndex(identity));
  layer.paint({15, kBarTopRow + 1}, identityIndex(identity));
  return layer;
}

}  // namespace

Palette syntheticPalette() {
  // The palette that bitmapBytes writes.
  Palette palette(kPaletteSize);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = PaletteEntry{static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(255 - i),
                              static_cast<std::uint8_t>(i)};
  }
  return palette;
}

// Indexes run 16..215 and repeat every 200 frames. Frames 0 and 200 both use 16 but land on
// different pixels, and the dead body, 300, uses 116.
std::int16_t identityIndex(int frame) { return static_cast<std::int16_t>(16 + frame % 200); }

PixelPosition identityPixel(int frame) {
  // Column 15 is left to the bar that the gap is measured on.
  const int column = frame % 30;
  // Frame 47 lands at column 17 + 1 = 18, row 11. The highest frame, 283, reaches row 19 and 300
  // reaches row 20, clear of the bar rows and weapon row 25.
  return {column < 15 ? column : column + 1, 10 + frame / 30};
}

// Indexes 231..238, above every identity index.
std::int16_t weaponIndex(int facing) { return static_cast<std::int16_t>(230 + facing); }

PixelPosition weaponPixel(int facing) { return {2 * facing, 25}; }

VarnelFolders writeProgramFolders(const std::string& root) {
  const std::string app = BuildPath(root, "app");
  const std::string program = BuildPath(root, "program");
  const std::string weapons = BuildPath(program, "Resources/weapons");
  std::filesystem::create_directories(app);
  std::filesystem::create_directories(weapons);
  // Null.bmp is a layer of background only.
  save(LayerIndexes(), BuildPath(program, "Null.bmp"));
  for (const WeaponRow& weapon : weaponTable()) {
    for (int facing = 1; facing <= 8; ++facing) {
      LayerIndexes layer;
      layer.paint(weaponPixel(facing), weaponIndex(facing));
      // Each weapon gets eight files named by its text and a three-digit facing, 001 to 008.
      save(layer, BuildPath(weapons, std::string(weapon.text) + NumToStr(facing, 3) + ".bmp"));
    }
  }
  return foldersFor(app, program);
}

void writeSpriteSet(const std::string& prefix, bool withDeadBody) {
  // 284 source files, 000 to 283, each carrying its own identity.
  for (int n = 0; n <= kHighestSourceFrame; ++n) save(sourceLayer(n), prefix + NumToStr(n, 3) + ".bmp");
  if (withDeadBody) save(sourceLayer(kDeadBodyIdentity), prefix + "_DEAD.bmp");
}

}  // namespace varnel::testing
