/*
 * Writes a folder of simple layer bitmaps: one blank 32x40 layer, and for each weapon in the
 * weapon table and each of the eight facings, a short grey bar drawn from the figure's hand in
 * that facing's direction. All layers share an 8-bit grey-ramp palette whose empty index is black.
 * Writing stops at the first bitmap that cannot be saved and keeps those already written.
 */
#include "varnel/resource_maker/placeholder_layers.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "varnel/frame_composer.h"
#include "varnel/standard_functions.h"
#include "varnel/unit_tables.h"

namespace varnel {

namespace {

constexpr std::int32_t kLayerWidth = 32;
constexpr std::int32_t kLayerHeight = 40;

// Steps in x and y for facings 1 to 8, going round clockwise.
constexpr std::array<std::array<int, 2>, 8> kFacingSteps = {{
    {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1},
}};

FalquiImageClass blankLayer() {
  FalquiImageClass layer;
  layer.Initialise(kLayerWidth, kLayerHeight, 8);
  // A grey ramp; the empty index shows black like index 0.
  Palette palette(kPaletteSize);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    palette[i] = PaletteEntry{level, level, level};
  }
  palette[static_cast<std::size_t>(kLayerBackgroundIndex)] = PaletteEntry{0, 0, 0};
  (void)layer.setPalette(palette);
  (void)layer.SetBackgroundColorByIndex(kLayerBackgroundIndex);
  layer.ClearToBackground();
  return layer;
}

}  // namespace

FalquiImageClass emptyLayer() { return blankLayer(); }

FalquiImageClass placeholderWeaponLayer(int weapon, int facing) {
  FalquiImageClass layer = blankLayer();
  const WeaponRow& row = weaponTable().at(static_cast<std::size_t>(weapon));
  if (row.hands == 0) return layer;
  // Lighter greys for later weapons, so neighbouring weapons look apart.
  const auto index = static_cast<std::int16_t>(120 + 7 * weapon);
  // Index i of the ramp is grey level i, so weapon 2 (Rifle) draws in index 134 at level 134, and
  // weapon 16 in index 232.
  const PaletteEntry color = layer.paletteEntry(index);
  // Facing 1 uses the first step pair, and a facing outside 1 to 8 makes at() throw.
  const auto [stepX, stepY] = kFacingSteps.at(static_cast<std::size_t>(facing - 1));
  const int length = row.hands == 2 ? 11 : 6;
  // The second pass shifts the bar one pixel across its direction: in x when it runs vertically or
  // diagonally, and in y when it is horizontal. A pistol at facing 2 (step 1, 0) fills x 16 to 21
  // on rows 24 and 25.
  for (int thickness = 0; thickness < 2; ++thickness) {
    for (int i = 0; i < length; ++i) {
      // Drawn from the hand, near the middle of the figure.
      const std::int32_t x = 16 + stepX * i + (stepY != 0 ? thickness : 0);
      const std::int32_t y = 24 + stepY * i + (stepY == 0 ? thickness : 0);
      if (layer.contains(x, y)) layer.setPixel(x, y, ImageColor{color.Blue, color.Green, color.Red, index});
    }
  }
  return layer;
}

Status writePlaceholderResources(const std::string& folder) {
  const std::string weaponsFolder = BuildPath(folder, "Resources/weapons");
  std::error_code error;
  std::filesystem::create_directories(weaponsFolder, error);
  if (error) return Status::failure("\"" + weaponsFolder + "\" cannot be made: " + error.message());
  FalquiImageClass empty = emptyLayer();
  if (Status saved = empty.SaveBMP(BuildPath(folder, "Null.bmp")); !saved) return saved;
  for (int weapon = 0; weapon < kWeaponCount; ++weapon) {
    const std::string name(weaponTable()[static_cast<std::size_t>(weapon)].text);
    for (int facing = 1; facing <= 8; ++facing) {
      FalquiImageClass layer = placeholderWeaponLayer(weapon, facing);
      // Files are named by weapon and three-digit facing, like Rifle001.bmp, which matches the
      // weapon layer paths the sequence generator builds under Resources/weapons.
      if (Status saved = layer.SaveBMP(BuildPath(weaponsFolder, name + NumToStr(facing, 3) + ".bmp")); !saved) {
        return saved;
      }
    }
  }
  return Status::success();
}

}  // namespace varnel
