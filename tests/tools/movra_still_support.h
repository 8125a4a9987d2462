// What the movra-still tests share: running the tool and the netpbm
// converters, reading netpbm pictures, and the small source pictures.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "tests/support/temp_dir.h"

namespace zet::still_tool::testing {

// status stays -1 when the process did not exit normally.
struct ToolRun {
  int status = -1;
  std::string out, err;
};

struct Picture {
  // depth is 3 unless a PAM header gives another value; a failed parse returns width and height of
  // 0 and no samples.
  std::uint32_t width = 0, height = 0, depth = 3;
  std::string samples;  // top-down
};

inline bool havePeer(const char* program) {
  // command -v exits 0 only when the shell finds the program.
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The header of a raw PPM or a PAM; the samples after it.
inline Picture parseNetpbm(const std::string& bytes) {
  Picture picture;
  std::size_t at = 0;
  // Inputs that are neither a PAM with an ENDHDR line nor a P6 return an empty Picture.
  if (bytes.rfind("P7\n", 0) == 0) {
    const std::size_t end = bytes.find("ENDHDR\n");
    if (end == std::string::npos) return {};
    const std::string header = bytes.substr(0, end);
    // Reads the number after the first match of key anywhere in the header; a key that is not
    // there gives 0.
    auto field = [&](const char* key) {
      const std::size_t found = header.find(key);
      return found == std::string::npos ? 0u : static_cast<std::uint32_t>(std::stoul(header.substr(found + std::strlen(key))));
    };
    picture = {field("WIDTH "), field("HEIGHT "), field("DEPTH "), {}};
    // Skips the 7 bytes of "ENDHDR\n"; MAXVAL and TUPLTYPE are not read.
    at = end + 7;
  } else if (bytes.rfind("P6", 0) == 0) {
    // Reads width, height and maxval in turn, skipping whitespace before each; stoul reports
    // through used how many characters it consumed.
    std::size_t next = 2;
    std::uint32_t values[3];
    for (std::uint32_t& value : values) {
      next = bytes.find_first_not_of(" \t\r\n", next);
      std::size_t used = 0;
      value = static_cast<std::uint32_t>(std::stoul(bytes.substr(next, 12), &used));
      next += used;
    }
    // Depth is fixed at 3 for P6, and the maxval in values[2] is not kept.
    picture = {values[0], values[1], 3, {}};
    // Skips the single whitespace byte that ends the header.
    at = next + 1;
  } else {
    return {};
  }
  // The samples are everything after the header, and their length is not checked against the size.
  picture.samples = bytes.substr(at);
  return picture;
}

// rgb returns a colour as 0xRRGGBB for each pixel, visited row by row from the top.
inline std::string ppm(std::uint32_t width, std::uint32_t height, const std::function<std::uint32_t(std::uint32_t, std::uint32_t)>& rgb) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t colour = rgb(x, y);
      // Each char cast keeps the low 8 bits, so the bits above 24 in colour are dropped.
      bytes += {static_cast<char>(colour >> 16), static_cast<char>(colour >> 8), static_cast<char>(colour)};
    }
  }
  return bytes;
}

// The product wraps modulo 2^32 and the shift keeps its top 24 bits as the colour.
inline std::uint32_t paletteColour(std::uint32_t i) { return (i * 0x9E3779B1u) >> 8; }

// Pictures of 2, 13 and 200 colours, many colours, and grey.
struct Sources {
  // All five pictures are written on construction, so they exist before any test body runs.
  explicit Sources(const zet::testing::TempDir& dir) : dir_(dir) {
    // A two-colour picture: white where (x + y) % 3 is nonzero, black elsewhere.
    write("mono.ppm", ppm(19, 7, [](auto x, auto y) { return (x + y) % 3 ? 0xFFFFFFu : 0u; }));
    write("c13.ppm", ppm(37, 11, [](auto x, auto y) { return paletteColour((x / 3 + y) % 13); }));
    write("c200.ppm", ppm(37, 11, [](auto x, auto y) { return paletteColour((x + 11 * y) % 200); }));
    write("rgb.ppm", ppm(37, 11, [](auto x, auto y) { return (x * 7) << 16 | (y * 23) << 8 | (x * y) % 256; }));
    write("grey.ppm", ppm(37, 11, [](auto x, auto y) { return ((x * 5 + y * 9) % 256) * 0x010101u; }));
  }
  // Gives the path of a picture in the shared folder.
  std::string operator()(const std::string& name) const { return dir_.file(name); }

 private:
  void write(const std::string& name, const std::string& bytes) { zet::testing::writeFile(dir_.file(name), bytes); }
  // A reference, so the TempDir must outlive this object.
  const zet::testing::TempDir& dir_;
};

class MovraStillTest : public ::testing::Test {
 protected:
  ToolRun run(const std::string& program, const std::string& arguments) {
    const std::string outName = dir_.file("stdout.txt");
    const std::string errName = dir_.file("stderr.txt");
    // The parentheses make the redirections apply to a whole pipeline passed as program or
    // arguments.
    const std::string command = "(" + program + " " + arguments + ") >" + outName + " 2>" + errName + " </dev/null";
    const int result = std::system(command.c_str());
    return {WIFEXITED(result) ? WEXITSTATUS(result) : -1, zet::testing::readFile(outName),
            zet::testing::readFile(errName)};
  }
  ToolRun still(const std::string& arguments) { return run(MOVRA_STILL_PATH, arguments); }

  // photo256.ppm: a photograph's crop in 256 colours, large enough for an
  // LZW coder to fill its table many times over.
  void writePhotoIn256Colours() {
    const ToolRun made = run("pamcut", std::string("-left 100 -top 100 -width 300 -height 200 ") + ZET_SOURCE_DIR +
                                           "/tools/sample-scene/media/coffee.ppm | pnmquant 256 >" +
                                           sources_("photo256.ppm"));
    // ASSERT in a void function returns from this helper only; the caller goes on unless it checks
    // for a fatal failure.
    ASSERT_EQ(made.status, 0) << made.err;
  }

  // photo.ppm: a photograph's crop of many colours; returns its name.
  std::string writePhotoCrop() {
    const std::string photo = dir_.file("photo.ppm");
    const ToolRun cut = run("pamcut", std::string("-left 200 -top 150 -width 67 -height 45 ") + ZET_SOURCE_DIR +
                                          "/tools/sample-scene/media/coffee.ppm >" + photo);
    EXPECT_EQ(cut.status, 0) << cut.err;
    return photo;
  }

  // Our decode of `file` as RGB samples.
  Picture decoded(const std::string& file) {
    const std::string pam = dir_.file("decoded.pam");
    // --overwrite is needed because every decode reuses decoded.pam.
    const ToolRun result = still("decode " + file + " " + pam + " --overwrite");
    EXPECT_EQ(result.status, 0) << file << ": " << result.err;
    return parseNetpbm(zet::testing::readFile(pam));
  }

  zet::testing::TempDir dir_;
  // Declared after dir_, so it is built after the folder it writes into and holds a reference to.
  Sources sources_{dir_};
};

}  // namespace zet::still_tool::testing
