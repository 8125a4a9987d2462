// The movie offset in an executable's string table: PE32 and PE32+ files made
// in code, damaged and cut-short ones, and a real PE32+ linked by the MinGW
// binutils when they are installed.
#include "zetutil/media/pe/pe_resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/executable_fixture.h"
#include "tests/support/temp_dir.h"

namespace zet {
namespace {

using namespace zet::testing;

// Reads from an in-memory span source, so executables built in code need no file on disk.
std::optional<std::uint64_t> offsetIn(const Bytes& bytes) { return embeddedMovieOffset(SpanByteSource(bytes)); }

// The same three strings are built in both layouts. 65536 lies inside the 70000-byte file, so both
// layouts must report it.
TEST(PeResources, FindsTheOffsetInPe32AndPe32Plus) {
  for (const bool plus : {false, true}) {
    const Bytes bytes = makeExecutable(plus, {u"", u"title", u"play:65536"}, 70000);
    EXPECT_EQ(offsetIn(bytes), 65536u) << plus;
  }
}

TEST(PeResources, TakesTheFirstColonBeforeADigit) {
  struct Case {
    const char* what;
    std::vector<std::u16string> strings;
    std::optional<std::uint64_t> offset;
  };
  // The offset is the digit run right after the first ASCII colon that a digit follows, searched
  // string by string. "a:b" and "x: 1" are passed over, "go:12:34" gives 12 and stops the search,
  // "::7" takes its second colon, and a digit before any colon counts for nothing.
  const Case cases[] = {
      {"strings in order", {u"a:b", u"x: 1", u"go:12:34", u"z:5"}, 12},
      {"colon twice", {u"::7"}, 7},
      {"number ends at a non-digit", {u"at:42kb"}, 42},
      {"non-ASCII before", {u"\u00e9t\u00e9:5"}, 5},
      {"full-width colon is no colon", {u"\uff1a5"}, std::nullopt},
      {"digit before the colon", {u"7:"}, std::nullopt},
      {"no colon", {u"no colon 12"}, std::nullopt},
      {"last string", {u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"", u"e:9"}, 9},
      {"last byte of the file", {u"p:69999"}, 69999},
      {"at the end of the file", {u"p:70000", u"q:1"}, std::nullopt},
      {"far beyond the file", {u"p:99999999999999999999999999"}, std::nullopt},
  };
  // Every file here is 70000 bytes, so 69999 is kept and 70000 is not. The first string with a
  // match decides, so "q:1" after "p:70000" never counts, and the sixteenth string is still
  // searched.
  for (const Case& c : cases) EXPECT_EQ(offsetIn(makeExecutable(false, c.strings, 70000)), c.offset) << c.what;
}

// Slots come back in ID order with empty strings kept, so string 2 sits at index 2.
TEST(PeResources, GivesTheSixteenStringsOfBlockOne) {
  Bytes bytes = makeExecutable(false, {u"", u"title", u"/L:3000~~"});
  const std::optional<std::vector<std::u16string>> strings = stringBlockOne(SpanByteSource(bytes));
  ASSERT_TRUE(strings);
  ASSERT_EQ(strings->size(), 16u);
  EXPECT_EQ((*strings)[1], u"title");
  EXPECT_EQ((*strings)[2], u"/L:3000~~");

  // A string longer than the block ends the list before it.
  put16(bytes, kResources + kStrings + 2 + 2 + 10, 500);
  const std::optional<std::vector<std::u16string>> cut = stringBlockOne(SpanByteSource(bytes));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 2u);

  // A file of 100 zero bytes gives no list at all, not an empty one.
  EXPECT_EQ(stringBlockOne(SpanByteSource(Bytes(100, 0))), std::nullopt);
}

TEST(PeResources, GivesNoOffsetForDamagedFiles) {
  // PE32 data directories start 96 bytes into the optional header and are 8 bytes each. The
  // resource table is directory 2, so its address is at +16 and its size at +20, and an optional
  // header size of 96 + 16 ends the header before that entry. The section table follows the
  // optional header.
  const std::size_t directories = kOptionalHeader + 96;
  const std::size_t section = kOptionalHeader + optionalHeaderSize(false);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    bool wide;
    std::optional<std::uint64_t> offset;
  };
  // Each case writes one value, 32 bits when wide and 16 otherwise, into a freshly built valid
  // file. In a resource directory the named and ID counts sit at +12 and +14, and the first
  // entry's ID and offset sit at +16 and +20. The offset's high bit marks a subdirectory, so
  // 0x80000000 points back at the root.
  const Case cases[] = {
      {"no MZ", 0, 0x5A4E, false, std::nullopt},
      {"header pointer beyond the file", 0x3C, 0xFFFFFFF0u, true, std::nullopt},
      {"no PE signature", kNewHeader, 0x00004551, true, std::nullopt},
      {"unknown optional magic", kOptionalHeader, 0x10C, false, std::nullopt},
      {"two data directories", directories - 4, 2, true, std::nullopt},
      {"optional header too short", kNewHeader + 20, 96 + 16, false, std::nullopt},
      {"section table beyond the file", kNewHeader + 6, 0xFFFF, false, std::nullopt},
      {"resources outside every section", directories + 16, 0x9000, true, std::nullopt},
      {"section without raw data", section + 16, 0, true, std::nullopt},
      {"no string type", kResources + 16, 5, true, std::nullopt},
      {"string type is data", kResources + 20, kTypeDirectory, true, std::nullopt},
      {"type directory beyond the area", kResources + 20, 0x80001000u, true, std::nullopt},
      {"no block 1", kResources + kTypeDirectory + 16, 2, true, std::nullopt},
      {"block 1 is a name", kResources + kTypeDirectory + 16, 0x80000001u, true, std::nullopt},
      {"language is a directory pointing at itself", kResources + kBlockDirectory + 20, 0x80000000u | kBlockDirectory,
       true, std::nullopt},
      {"block leads back to the root", kResources + kTypeDirectory + 20, 0x80000000u, true, std::nullopt},
      {"no language", kResources + kBlockDirectory + 14, 0, false, std::nullopt},
      {"data entry beyond the area", kResources + kBlockDirectory + 20, 0x7FFFFFF0u, true, std::nullopt},
      {"string data outside every section", kResources + kDataEntry, 0x40, true, std::nullopt},
      {"string block cut before the number", kResources + kDataEntry + 4, 2 + 2 + 4, true, std::nullopt},
      {"first string longer than the block", kResources + kStrings, 0xFFFF, false, std::nullopt},
      // Counts that claim more entries than the area holds are cut to what
      // it holds; the real entry is still found.
      {"entry count beyond the area", kResources + 14, 0xFFFF, false, 65536},
      {"named entries counted too", kResources + 12, 0xFFFF, false, 65536},
      {"resource size larger than the section", directories + 20, 0xFFFFFFFFu, true, 65536},
  };
  for (const Case& c : cases) {
    Bytes bytes = makeExecutable(false, {u"play:65536"}, 70000);
    if (c.wide) {
      put32(bytes, c.at, c.value);
    } else {
      put16(bytes, c.at, c.value);
    }
    EXPECT_EQ(offsetIn(bytes), c.offset) << c.what;
  }
}

// Cuts the file at every shorter length, starting from empty. A cut may lose the offset but must
// never give a number other than 1.
TEST(PeResources, EveryCutOfTheFileGivesTheOffsetOrNone) {
  for (const bool plus : {false, true}) {
    const Bytes bytes = makeExecutable(plus, {u"x", u"play:1"});
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
      const std::optional<std::uint64_t> offset = offsetIn(cut);
      EXPECT_TRUE(!offset || *offset == 1) << length;
    }
    EXPECT_EQ(offsetIn(bytes), 1u);
  }
}

// Pads the linked program with zeros to exactly 65536 bytes and appends further bytes there, so
// the offset its string names is where those bytes start. The test is skipped when no executable
// is linked.
TEST(PeResources, ReadsALinkedPe32PlusFromItsFile) {
  testing::TempDir folder;
  const std::optional<std::string> linked =
      testing::linkExecutable(folder.path().string(), "  0, \"Player\"\n  3, \"play:65536\"");
  if (!linked) GTEST_SKIP() << "the MinGW binutils (binutils-mingw-w64-x86-64) are not installed";
  const std::string& executable = *linked;

  std::string program = testing::readFile(executable);
  ASSERT_LT(program.size(), 65536u);
  program.resize(65536, '\0');
  testing::writeFile(executable, program + "MVRi and the rest of a movie");
  // This overload takes a file path and reads the file itself.
  EXPECT_EQ(embeddedMovieOffset(executable.c_str()), 65536u);

  // The program alone names an offset beyond its end.
  testing::writeFile(executable, program.substr(0, 60000));
  EXPECT_EQ(embeddedMovieOffset(executable.c_str()), std::nullopt);
}

}  // namespace
}  // namespace zet
