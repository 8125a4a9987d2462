// GFileGet delivering palette indices: palettes taken from 8-bit sources or
// built from the coming frames, on sources made in code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/zetutil/movra/support/coded_planes.h"
#include "tests/zetutil/movra/support/movra_test_file.h"
#include "zetutil.h"
#include "zetutil/media/palette/static_colours.h"
#include "zetutil/media/still/image_descriptor.h"
#include "zetutil/media/still/still_format.h"

namespace {

using Messages = std::vector<std::pair<std::uint32_t, std::string>>;
Messages messages;
// The callback's answer; set to stop what comes next.
std::uint8_t answer = 0;

std::uint8_t ZET_CALL record(const char* text, std::uint32_t level) {
  messages.emplace_back(level, text ? text : "");
  return answer;
}

bool said(std::uint32_t level, const std::string& text) {
  for (const auto& [l, t] : messages) {
    if (l == level && t == text) return true;
  }
  return false;
}

struct PaletteOptions {
  std::uint32_t flags = 2;
  std::uint32_t framesPerPalette = 0, start = 0, size = 256, rotating = 0, systemColours = 0, halftoning = 2;
  const char* paletteFile = nullptr;
};

GFile* open(const std::string& name, const PaletteOptions& o) {
  messages.clear();
  answer = 0;
  return GFileOpen(name.c_str(), o.flags, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, o.framesPerPalette, o.start, o.size,
                   o.rotating, o.systemColours, o.halftoning, o.paletteFile,
                   nullptr, record);
}

bool get(GFile* file) { return GFileGet(file, 0, 0, 0, 100, 1.0f, 0) == 1; }

std::uint8_t indexAt(const GFile* file, std::uint32_t x, std::uint32_t y) {
  return file->pixels[std::size_t{y} * file->pitch + x];
}

// The delivered colour at (x, y) as 0xRRGGBB.
std::uint32_t colourAt(const GFile* file, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* entry = file->palette + 3 * indexAt(file, x, y);
  return std::uint32_t{entry[0]} << 16 | std::uint32_t{entry[1]} << 8 | entry[2];
}

std::set<std::uint8_t> indicesOf(const GFile* file) {
  std::set<std::uint8_t> indices;
  for (std::uint32_t y = 0; y < file->height; ++y) {
    for (std::uint32_t x = 0; x < file->width; ++x) indices.insert(indexAt(file, x, y));
  }
  return indices;
}

// A 24-bit picture of `colour(x, y)` (0xRRGGBB) in the still format `format`.
void writeTrueColour(const std::string& name, const char* format, std::uint32_t width, std::uint32_t height,
                     const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& colour) {
  zet::still::ImageDescriptor image;
  ASSERT_EQ(zet::still::createImage(image, width, height, 24), 0);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* pixel = image.row(y) + 3 * x;
      pixel[0] = static_cast<std::uint8_t>(c);
      pixel[1] = static_cast<std::uint8_t>(c >> 8);
      pixel[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  ASSERT_EQ(zet::still::stillFormatNamed(format)->write(name.c_str(), image, 0), 0);
}

// A picture of `bits` (4 or 8) whose pixel (x, y) is index(x, y), entry i of
// its colour table red i, green 2i, blue 3i (each modulo 256).
void writeIndexed(const std::string& name, const char* format, std::uint32_t bits, std::uint32_t width,
                  std::uint32_t height, const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& index) {
  zet::still::ImageDescriptor image;
  ASSERT_EQ(zet::still::createImage(image, width, height, bits), 0);
  image.coloursInUse = 1u << bits;
  for (std::uint32_t i = 0; i < image.coloursInUse; ++i) {
    image.colours[i] = {static_cast<std::uint8_t>(3 * i), static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(i), 0};
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) zet::still::setIndexAt(image, x, y, index(x, y));
  }
  ASSERT_EQ(zet::still::stillFormatNamed(format)->write(name.c_str(), image, 0), 0);
}

std::uint32_t indexedColour(std::uint32_t i) { return i << 16 | (2 * i & 255) << 8 | (3 * i & 255); }

// A movie of 16 x 16 grey frames, frame k a luma of 40 k.
std::string writeMovie(const std::string& name, std::uint32_t frames) {
  zet::testing::TestMovie movie;
  for (std::uint32_t k = 1; k <= frames; ++k) {
    const auto luma = zet::testing::rawPlane(16, 16, [k](std::uint32_t x, std::uint32_t) {
      return static_cast<std::uint8_t>(40 * k + (x < 8 ? 0 : 20));
    }, false);
    const auto chroma =
        zet::testing::rawPlane(8, 8, [](std::uint32_t, std::uint32_t) { return std::uint8_t{128}; }, false);
    movie.frames.push_back({{}, zet::testing::videoData(luma, chroma, chroma), true});
  }
  const std::string bytes = zet::testing::buildMovraFile(movie);
  std::FILE* out = std::fopen(name.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  return name;
}

TEST(PaletteDelivery, EightBitSourceKeepsItsPaletteOrIsRemapped) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("pic.pcx");
  writeIndexed(name, "pcx", 8, 7, 3, [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(40 * y + x); });
  struct Case {
    PaletteOptions options;
    bool indicesKept;
  } cases[] = {
      {{.flags = 1}, true},
      {{.flags = 1, .framesPerPalette = 40000}, true},
      {{.flags = 1, .systemColours = 1}, false},  // the static colours are forced in
      {{.flags = 1, .start = 40, .size = 100}, false},
  };
  for (const Case& c : cases) {
    GFile* file = open(name, c.options);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->true_color, 0u);
    EXPECT_EQ(file->pitch, 8u);  // 7 rounded up to 4
    ASSERT_TRUE(get(file));
    EXPECT_EQ(file->palette_changed, 1u);
    for (std::uint32_t y = 0; y < 3; ++y) {
      for (std::uint32_t x = 0; x < 7; ++x) {
        const std::uint32_t source = 40 * y + x;
        const bool inRange = source >= c.options.start && source < c.options.start + c.options.size;
        const bool static_ = c.options.systemColours == 1 && (source < 10 || source >= 246);
        if (c.indicesKept || (inRange && !static_)) {
          // Kept, or found in place by the remap table.
          EXPECT_EQ(indexAt(file, x, y), source) << x << "," << y;
          EXPECT_EQ(colourAt(file, x, y), indexedColour(source)) << x << "," << y;
        } else {
          // A colour outside the range, or lost to the static colours: the
          // nearest entry of the range.
          EXPECT_GE(indexAt(file, x, y), c.options.start);
          EXPECT_LT(indexAt(file, x, y), c.options.start + c.options.size);
        }
      }
    }
    if (c.options.systemColours == 1) {
      EXPECT_EQ(std::memcmp(file->palette, zet::kStaticColours, 30), 0);
    }
    GFileClose(file);
  }
}

// A 4-bit picture: indices unpacked in the picture's order, taken as they
// are or mapped onto a built palette.
TEST(PaletteDelivery, FourBitSource) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("nibbles.bmp");
  // Indices 0, 4 and 8: colours exact in 6 bits.
  writeIndexed(name, "bmp", 4, 5, 2, [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>((x + y) % 3 * 4); });
  for (const std::uint32_t flags : {1u, 2u}) {
    GFile* file = open(name, {.flags = flags, .systemColours = 2});
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(get(file));
    for (std::uint32_t y = 0; y < 2; ++y) {
      for (std::uint32_t x = 0; x < 5; ++x) {
        const std::uint32_t source = (x + y) % 3 * 4;
        if (flags == 1) {
          EXPECT_EQ(indexAt(file, x, y), source) << x << "," << y;
        }
        EXPECT_EQ(colourAt(file, x, y), indexedColour(source)) << flags << ": " << x << "," << y;
      }
    }
    GFileClose(file);
  }
}

TEST(PaletteDelivery, BuiltPalettesKeepTheStaticColours) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("ramp.bmp");
  writeTrueColour(name, "bmp", 32, 16, [](std::uint32_t x, std::uint32_t y) { return (8 * x) << 16 | (16 * y) << 8 | 77; });
  GFile* file = open(name, {.flags = 2});
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  std::uint8_t statics[768] = {};
  zet::putStaticColours(statics);
  EXPECT_EQ(std::memcmp(file->palette, statics, 30), 0);
  EXPECT_EQ(std::memcmp(file->palette + 3 * 246, statics + 3 * 246, 30), 0);
  const std::set<std::uint8_t> used = indicesOf(file);
  EXPECT_GE(*used.begin(), 10);
  EXPECT_LE(*used.rbegin(), 245);
  EXPECT_GT(used.size(), 200u);
  EXPECT_TRUE(said(1, "Analyzing colors in frame 1 of 1..."));
  EXPECT_TRUE(said(1, "Reducing the number of colors (1%)..."));
  EXPECT_TRUE(said(1, "Minimizing palette changes..."));
  GFileClose(file);
}

TEST(PaletteDelivery, OneSolidColourTakesOneColourAndLeavesTheRest) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("solid.bmp");
  writeTrueColour(name, "bmp", 9, 4, [](std::uint32_t, std::uint32_t) { return 0xFF8200u; });  // exact in 6 bits
  GFile* file = open(name, {.flags = 2, .systemColours = 2});
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  EXPECT_EQ(indicesOf(file).size(), 1u);
  EXPECT_EQ(colourAt(file, 0, 0), 0xFF8200u);
  int entries = 0;
  for (std::uint32_t i = 0; i < 256; ++i) {
    const std::uint32_t colour = std::uint32_t{file->palette[3 * i]} << 16 | file->palette[3 * i + 1] << 8 | file->palette[3 * i + 2];
    if (colour == 0xFF8200u) {
      ++entries;
    } else {
      EXPECT_EQ(colour, 0u) << i;  // the colours before (none: a 24-bit source's palette is black)
    }
  }
  EXPECT_GE(entries, 1);
  EXPECT_LE(entries, 2);
  GFileClose(file);
}

// Colour i of up to 256: 6-bit values spread over the cube, expanded as
// (v << 2) | (v >> 4), none of them one of the static colours.
std::uint32_t exactColour(std::uint32_t i) {
  const std::uint32_t r = 1 + i % 7 * 9, g = 2 + i / 7 % 7 * 9, b = 3 + i / 49 * 9;
  auto expand = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
  return expand(r) << 16 | expand(g) << 8 | expand(b);
}

// Up to as many colours as the range has free entries, each exact in 6 bits:
// each gets an entry of its own and stays exact, also through the 8-bit
// still writers and a flic and back through our readers.
TEST(PaletteDelivery, FewExactColoursStayExactThroughEightBitOutputs) {
  zet::testing::TempDir dir;
  struct Case {
    std::uint32_t systemColours;
    std::uint32_t colours;
  } cases[] = {{0, 236}, {2, 256}};
  for (const Case& c : cases) {
    auto colourOf = [&](std::uint32_t x, std::uint32_t y) { return exactColour((y * 16 + x) % c.colours); };
    const std::string name = dir.file("exact" + std::to_string(c.colours) + ".bmp");
    writeTrueColour(name, "bmp", 16, 16, colourOf);
    GFile* file = open(name, {.flags = 2, .systemColours = c.systemColours});
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(get(file));
    EXPECT_EQ(indicesOf(file).size(), c.colours);
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) ASSERT_EQ(colourAt(file, x, y), colourOf(x, y)) << x << "," << y;
    }

    // The delivered frame as 8-bit files, read back in 32 bits.
    zet::still::ImageDescriptor image;
    ASSERT_EQ(zet::still::createImage(image, 16, 16, 8), 0);
    image.coloursInUse = 256;
    for (std::uint32_t i = 0; i < 256; ++i) {
      image.colours[i] = {file->palette[3 * i + 2], file->palette[3 * i + 1], file->palette[3 * i], 0};
    }
    for (std::uint32_t y = 0; y < 16; ++y) {
      for (std::uint32_t x = 0; x < 16; ++x) zet::still::setIndexAt(image, x, y, indexAt(file, x, y));
    }
    std::vector<std::string> outputs;
    for (const char* format : {"gif", "pcx", "bmp"}) {
      outputs.push_back(dir.file("out" + std::to_string(c.colours) + "." + format));
      ASSERT_EQ(zet::still::stillFormatNamed(format)->write(outputs.back().c_str(), image, 0), 0) << format;
    }
    outputs.push_back(dir.file("out" + std::to_string(c.colours) + ".flc"));
    FlicWriter* flic = ZetOFlicCreate(outputs.back().c_str(), 16, 16, 50);
    ASSERT_NE(flic, nullptr);
    ASSERT_EQ(ZetOFlicPutNext(flic, file->pixels, file->palette), 1);
    ASSERT_NE(ZetOFlicClose(flic), 0u);
    GFileClose(file);
    for (const std::string& output : outputs) {
      GFile* back = GFileOpen(output.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 256, 0, 0, 0, nullptr,
                              nullptr, nullptr);
      ASSERT_NE(back, nullptr) << output;
      ASSERT_EQ(GFileGet(back, 0, 0, 0, 100, 1.0f, 0), 1);
      for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
          std::uint32_t pixel;
          std::memcpy(&pixel, back->pixels + std::size_t{y} * back->pitch + 4 * x, 4);
          ASSERT_EQ(pixel & 0xFFFFFF, colourOf(x, y)) << output << " " << x << "," << y;
        }
      }
      GFileClose(back);
    }
  }
}

// A list of deeper pictures hands their true colours to the list's palette:
// 256 exact colours stay exact, which an entry's own palette (with the
// static colours) could not hold.
TEST(PaletteDelivery, ListOfDeeperPicturesIsQuantisedOnce) {
  zet::testing::TempDir dir;
  writeTrueColour(dir.file("shot1.bmp"), "bmp", 16, 16, [](std::uint32_t x, std::uint32_t y) { return exactColour(y * 16 + x); });
  GFile* file = open(dir.file("shot?.bmp*1-1"), {.flags = 2, .systemColours = 2});
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  for (std::uint32_t y = 0; y < 16; ++y) {
    for (std::uint32_t x = 0; x < 16; ++x) ASSERT_EQ(colourAt(file, x, y), exactColour(y * 16 + x)) << x << "," << y;
  }
  GFileClose(file);
}

// Halftoning 0 dithers deeper sources of more than 9 frames only; 1 always.
TEST(PaletteDelivery, HalftoningAppliesToDeeperSourcesOfMoreThanNineFrames) {
  zet::testing::TempDir dir;
  // A gentle grey ramp: every inner neighbourhood's ranges sum to 6.
  for (int k = 1; k <= 10; ++k) {
    writeTrueColour(dir.file((k < 10 ? "ramp0" : "ramp") + std::to_string(k) + ".bmp"), "bmp", 40, 6,
                    [](std::uint32_t x, std::uint32_t) { return 0x010101u * (60 + x); });
  }
  auto firstFrame = [&](const std::string& pattern, std::uint32_t halftoning) {
    GFile* file = open(dir.file(pattern), {.flags = 2, .systemColours = 2, .halftoning = halftoning});
    EXPECT_NE(file, nullptr);
    std::vector<std::uint32_t> colours;
    if (file && get(file)) {
      for (std::uint32_t y = 0; y < 6; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) colours.push_back(colourAt(file, x, y));
      }
    }
    if (file) GFileClose(file);
    return colours;
  };
  const auto plain = firstFrame("ramp??.bmp*1-9", 2);
  EXPECT_EQ(firstFrame("ramp??.bmp*1-9", 0), plain);
  EXPECT_NE(firstFrame("ramp??.bmp*1-9", 1), plain);
  const auto dithered = firstFrame("ramp??.bmp*1-10", 0);
  EXPECT_NE(dithered, firstFrame("ramp??.bmp*1-10", 2));
  // The outer rows and columns stay as they are.
  EXPECT_EQ(std::vector<std::uint32_t>(dithered.begin(), dithered.begin() + 40),
            std::vector<std::uint32_t>(plain.begin(), plain.begin() + 40));
}

// Rotating entries: N = 256 and R = 128 fill 0..127 and 128..255 in turn;
// the half not filled keeps the previous palette's colours.
TEST(PaletteDelivery, RotatingEntriesAlternateHalves) {
  zet::testing::TempDir dir;
  const std::string name = writeMovie(dir.file("grey.mvr"), 3);
  GFile* file = open(name, {.flags = 2, .framesPerPalette = 1, .rotating = 128, .systemColours = 2});
  ASSERT_NE(file, nullptr);
  std::vector<std::uint8_t> before(768, 0);
  for (std::uint32_t frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(get(file));
    EXPECT_EQ(file->palette_changed, 1u);
    const std::uint32_t first = frame % 2 == 0 ? 0 : 128;
    const std::uint32_t kept = 128 - first;
    const std::set<std::uint8_t> used = indicesOf(file);
    EXPECT_GE(*used.begin(), first) << frame;
    EXPECT_LT(*used.rbegin(), first + 128) << frame;
    EXPECT_EQ(std::memcmp(file->palette + 3 * kept, before.data() + 3 * kept, 3 * 128), 0) << frame;
    before.assign(file->palette, file->palette + 768);
  }
  GFileClose(file);
}

// A flic whose palette changes at frame 3: palette mode 2 starts a new
// palette there, mode 1 keeps the one palette of all frames.
TEST(PaletteDelivery, PaletteModeTwoFollowsTheSourcesPaletteChanges) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("anim.flc");
  FlicWriter* writer = ZetOFlicCreate(name.c_str(), 4, 2, 50);
  ASSERT_NE(writer, nullptr);
  std::vector<std::uint8_t> palette(768);
  for (std::uint8_t frame = 0; frame < 4; ++frame) {
    palette[3] = frame < 2 ? 40 : 203;  // exact in 6 bits
    const std::vector<std::uint8_t> pixels(8, frame % 2);
    ASSERT_EQ(ZetOFlicPutNext(writer, pixels.data(), palette.data()), 1);
  }
  ASSERT_NE(ZetOFlicClose(writer), 0u);
  struct Case {
    std::uint32_t flags;
    std::vector<std::uint32_t> changes;
  } cases[] = {{3, {1, 0, 1, 0}}, {2, {1, 0, 0, 0}}};
  for (const Case& c : cases) {
    GFile* file = open(name, {.flags = c.flags, .systemColours = 2});
    ASSERT_NE(file, nullptr);
    std::vector<std::uint32_t> changes;
    for (int frame = 0; frame < 4; ++frame) {
      ASSERT_TRUE(get(file));
      changes.push_back(file->palette_changed);
    }
    EXPECT_EQ(changes, c.changes) << c.flags;
    if (c.flags == 3) {
      EXPECT_EQ(colourAt(file, 0, 0), 203u << 16);
    }
    GFileClose(file);
  }
}

TEST(PaletteDelivery, PaletteFileGivesThePalette) {
  zet::testing::TempDir dir;
  const std::string palette = dir.file("colours.pcx");
  writeIndexed(palette, "pcx", 8, 4, 4, [](std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(4 * y + x); });
  const std::string name = dir.file("pic.bmp");
  // Each colour the first entry of its colour in 6 bits.
  writeTrueColour(name, "bmp", 4, 1, [](std::uint32_t x, std::uint32_t) { return indexedColour(4 * x + 20); });
  GFile* file = open(name, {.flags = 2, .paletteFile = palette.c_str()});
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(get(file));
  for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(file->palette[3 * i + 2], (3 * i) & 255) << i;
  for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(indexAt(file, x, 0), 4 * x + 20);
  GFileClose(file);

  const std::string missing = dir.file("missing.pcx");
  file = open(name, {.flags = 2, .paletteFile = missing.c_str()});
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(get(file));
  EXPECT_TRUE(said(2, "Error opening palette graphics file."));
  GFileClose(file);
}

// GFileBestPalette on a palette source of five frames: the frames it
// counted, 65536 at the end, 0 when the callback stops it.
TEST(PaletteDelivery, BestPaletteCountsFramesUntilTheEnd) {
  zet::testing::TempDir dir;
  const std::string name = writeMovie(dir.file("grey.mvr"), 5);
  std::uint8_t palette[768] = {};
  GFile* source = open(name, {.flags = 2, .framesPerPalette = 2, .systemColours = 2});
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(GFileBestPalette(source, palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0), 2u);
  EXPECT_EQ(GFileBestPalette(source, palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0), 2u);
  EXPECT_EQ(GFileBestPalette(source, palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0), 65536u);
  GFileClose(source);

  source = open(name, {.flags = 2, .framesPerPalette = 2, .systemColours = 2});
  answer = 1;
  EXPECT_EQ(GFileBestPalette(source, palette, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0), 0u);
  GFileClose(source);
}

// Weights come from the frame delivered last: a slot its pixels use keeps
// its colour when a new colour could go elsewhere.
TEST(PaletteDelivery, BestPaletteWeightsTheLastFrame) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("two.bmp");
  writeTrueColour(name, "bmp", 2, 1, [](std::uint32_t x, std::uint32_t) { return x == 0 ? 0x000000u : 0xFFFFFFu; });
  std::uint8_t palette[768] = {};
  palette[3 * 1] = 250;  // entry 1 red, entry 2 black
  const std::uint8_t frame[4] = {1, 1, 1, 1};
  GFile* source = open(name, {.flags = 2, .start = 1, .size = 2, .systemColours = 2});
  ASSERT_NE(source, nullptr);
  // Without weights black goes to entry 2, where black was; with entry 1
  // in use by every pixel, white (farther from red) goes to entry 2.
  EXPECT_EQ(GFileBestPalette(source, palette, frame, 4, 1, 4, 0, 0, 0, 0, 0, 0, 0, 100, 1.0f, 0), 65536u);
  EXPECT_EQ(palette[3 * 1], 0);
  EXPECT_EQ(palette[3 * 2], 255);
  GFileClose(source);
}

// Palette settings past the palette are kept inside it, and a range that
// the static colours fill entirely stays as it is.
TEST(PaletteDelivery, RangesAreKeptInsideThePalette) {
  zet::testing::TempDir dir;
  const std::string name = dir.file("ramp.bmp");
  writeTrueColour(name, "bmp", 16, 16, [](std::uint32_t x, std::uint32_t y) { return (16 * x) << 16 | (16 * y) << 8; });
  struct Case {
    PaletteOptions options;
    std::uint32_t first, end;
  } cases[] = {
      {{.start = 250, .size = 20, .systemColours = 2}, 236, 256},
      {{.start = 0, .size = 5}, 0, 5},  // all five are static colours
  };
  for (const Case& c : cases) {
    GFile* file = open(name, c.options);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(get(file));
    const std::set<std::uint8_t> used = indicesOf(file);
    EXPECT_GE(*used.begin(), c.first);
    EXPECT_LT(*used.rbegin(), c.end);
    GFileClose(file);
  }
}

}  // namespace
