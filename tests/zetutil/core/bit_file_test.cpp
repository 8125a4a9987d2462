// The buffered bit file through the exported interface, with the library's
// own write-failure report.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "zetutil/core/bit_file.h"
#include "tests/support/temp_dir.h"
#include "zetutil.h"

namespace {

using zet::testing::readFile;
using zet::testing::TempDir;
using zet::testing::writeFile;

constexpr std::int32_t kBufferSizes[] = {0, 1, 2, 4096};

// Builds a string one byte per value, so zero bytes and bytes above 0x7F need no escapes; each
// value is cut to a char.
std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int value : values) text.push_back(static_cast<char>(value));
  return text;
}

// Each test gets a fresh temporary directory; path() names a file inside it and openWith fills
// that file before opening it.
class BitFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name = "file.bin") const { return dir_.file(name); }

  // Overwrites the file with content on every call, so each handle starts from exactly those
  // bytes; the handle is returned unchecked and may be null.
  ZetFile openWith(const std::string& content, std::int32_t bufferSize, std::uint32_t mode = ZET_FILE_READ) {
    writeFile(path(), content);
    return ZetFileOpen(bufferSize, path().c_str(), mode);
  }

  TempDir dir_;
};

// One write scenario: a label for the trace, the calls made on a freshly created handle, and the
// exact bytes the file must hold after close.
struct WriteCase {
  const char* what;
  std::function<void(ZetFile)> write;
  std::string expected;
};

TEST_F(BitFileTest, WritesTheBitStreamLeastSignificantBitFirst) {
  const WriteCase cases[] = {
      {"3 bits then 1 bit make one byte",
       [](ZetFile f) {
         // 5 in 3 bits sets bits 0 and 2, and the 1 goes to bit 3: 0b1101 is 13.
         ZetFilePutBits(f, 5, 3);
         ZetFilePutBits(f, 1, 1);
       },
       bytes({13})},
      {"a byte after 3 bits continues the stream; close pads",
       [](ZetFile f) {
         // Bits 1,0,1 fill bits 0-2 (0x05); the byte 255 fills bits 3-7 of the first byte (0xF8 |
         // 0x05 = 0xFD), and its last three 1 bits become 0x07 in the second byte.
         ZetFilePutBits(f, 1, 1);
         ZetFilePutBits(f, 0, 1);
         ZetFilePutBits(f, 1, 1);
         ZetFilePut8(f, 255);
       },
       bytes({0xFD, 0x07})},
      {"words are little-endian",
       [](ZetFile f) {
         // Low byte first: 0x1234 gives 34 12 and 0x89ABCDEF gives EF CD AB 89.
         ZetFilePut16(f, 0x1234);
         ZetFilePut32(f, 0x89ABCDEF);
       },
       bytes({0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89})},
      {"a 12-bit field spans two bytes",
       [](ZetFile f) {
         // The low 8 bits 0xBC make byte one; the nibble 0xA lands in the low half of byte two and
         // the alignment zeroes the upper half.
         ZetFilePutBits(f, 0xABC, 12);
         ZetFileByteAlign(f);
       },
       bytes({0xBC, 0x0A})},
      {"widths wrap modulo 32, 64 counts as 32 and 0 writes nothing",
       [](ZetFile f) {
         // Width 33 writes the single bit 1, and width 64 writes 0x81020304 (bytes 04 03 02 81)
         // shifted up by that bit: 04 becomes 09, 03 becomes 06, 02 becomes 04, and 81 becomes 02
         // with its top bit carried into a fifth byte, 01.
         ZetFilePutBits(f, 1, 33);
         ZetFilePutBits(f, 0xFFFFFFFF, 0);
         ZetFilePutBits(f, 0x81020304, 64);
       },
       bytes({0x09, 0x06, 0x04, 0x02, 0x01})},
      {"whole bytes ignore the bit cursor; the pending bits follow them",
       [](ZetFile f) {
         // 'A' and 'B' go straight to the byte position while the pending bit is held; it comes
         // out after them as 0x01 at close.
         ZetFilePutBits(f, 1, 1);
         ZetFilePutNB(f, "AB", 2);
       },
       bytes({'A', 'B', 0x01})},
      {"bit-aware bytes are shifted into the stream",
       [](ZetFile f) {
         ZetFilePutBits(f, 1, 1);
         // With one pending 1 bit, 0x80 shifts to 0x01 and carries its top bit into 0x01, giving
         // 0x03; the carried-out 0 bit of the second byte is padded to 0x00 at close.
         ZetFilePut(f, "\x80\x01", 2);
       },
       bytes({0x01, 0x03, 0x00})},
      {"a flush pads the partial byte and the stream goes on byte-aligned",
       [](ZetFile f) {
         // 3 in 2 bits becomes 0x03 when the flush pads it; the next bit starts byte 1 as 0x01.
         ZetFilePutBits(f, 3, 2);
         ZetFileFlush(f, 0);
         ZetFilePutBits(f, 1, 1);
       },
       bytes({0x03, 0x01})},
      {"aligning a writer pads with zero bytes",
       [](ZetFile f) {
         // The one bit becomes byte 0x01, and alignment to 4 adds three zero bytes.
         ZetFilePutBits(f, 1, 1);
         ZetFileAlign(f, 4);
       },
       bytes({0x01, 0x00, 0x00, 0x00})},
  };
  // Each case runs at each buffer size on a freshly created file; the file is read back only after
  // close, because buffered bytes may not have reached it before.
  for (const WriteCase& c : cases) {
    for (std::int32_t bufferSize : kBufferSizes) {
      SCOPED_TRACE(testing::Message() << c.what << ", buffer " << bufferSize);
      ZetFile f = ZetFileCreate(bufferSize, path().c_str());
      // ASSERT returns from the whole test body, so a failed create skips all the remaining cases.
      ASSERT_NE(f, nullptr);
      c.write(f);
      ZetFileClose(f);
      EXPECT_EQ(readFile(path()), c.expected);
    }
  }
}

// One read scenario: a label, the file content, and the checks run on a handle opened on that
// content.
struct ReadCase {
  const char* what;
  std::string content;
  std::function<void(ZetFile)> check;
};

TEST_F(BitFileTest, ReadsTheBitStreamLeastSignificantBitFirst) {
  const ReadCase cases[] = {
      {"32 bits are a little-endian word", bytes({1, 2, 3, 4}),
       [](ZetFile f) { EXPECT_EQ(ZetFileGetBits(f, 32), 0x04030201u); }},
      {"two nibbles: low first", bytes({0xAB}),
       [](ZetFile f) {
         EXPECT_EQ(ZetFileGetBits(f, 4), 0xBu);
         EXPECT_EQ(ZetFileGetBits(f, 4), 0xAu);
       }},
      {"a partly read byte is the current position", bytes({0xFF, 0xFF}),
       [](ZetFile f) {
         // Positions count whole bytes: after 3 bits byte 0 is still current with bit position 3,
         // and 3 + 5 = 8 bits move to byte 1 at bit 0.
         ZetFileGetBits(f, 3);
         EXPECT_EQ(ZetFileGetPos(f), 0u);
         EXPECT_EQ(ZetFileBitPos(f), 3u);
         ZetFileGetBits(f, 5);
         EXPECT_EQ(ZetFileGetPos(f), 1u);
         EXPECT_EQ(ZetFileBitPos(f), 0u);
       }},
      {"a 12-bit field spans two bytes", bytes({0xBC, 0x0A}),
       [](ZetFile f) { EXPECT_EQ(ZetFileGetBits(f, 12), 0xABCu); }},
      {"bytes after 4 bits are the next 8 bits each", bytes({0x21, 0x43, 0x65}),
       [](ZetFile f) {
         // After the low nibble of 0x21, each byte is the next 8 bits: nibbles 2 and 3 give 0x32,
         // nibbles 4 and 5 give 0x54, and 6 is left over.
         EXPECT_EQ(ZetFileGetBits(f, 4), 0x1u);
         std::uint8_t two[2] = {};
         EXPECT_EQ(ZetFileGet(f, two, 2), 2u);
         EXPECT_EQ(two[0], 0x32);
         EXPECT_EQ(two[1], 0x54);
         EXPECT_EQ(ZetFileGetBits(f, 4), 0x6u);
       }},
      {"the fixed-size readers continue the stream too", bytes({0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F}),
       [](ZetFile f) {
         // The same shifted stream: 0x32, then 0x54 and 0x76 as 0x7654, then 98 BA DC FE as
         // 0xFEDCBA98.
         EXPECT_EQ(ZetFileGetBits(f, 4), 0x1u);
         EXPECT_EQ(ZetFileGet8(f), 0x32);
         EXPECT_EQ(ZetFileGet16(f), 0x7654);
         EXPECT_EQ(ZetFileGet32(f), 0xFEDCBA98u);
       }},
      {"whole bytes ignore the bit cursor", bytes({0xAB, 'x'}),
       [](ZetFile f) {
         // GetNB returns 'x', the byte after the partly read one, and the held high nibble of 0xAB
         // is still what the next bit read returns.
         EXPECT_EQ(ZetFileGetBits(f, 4), 0xBu);
         char one = 0;
         EXPECT_EQ(ZetFileGetNB(f, &one, 1), 1u);
         EXPECT_EQ(one, 'x');
         EXPECT_EQ(ZetFileGetBits(f, 4), 0xAu);
       }},
      {"widths wrap modulo 32 and 0 reads nothing", bytes({0x09, 0x06, 0x04, 0x02, 0x01}),
       [](ZetFile f) {
         // This mirrors the write case: width 0 takes nothing, 33 takes the single bit 1, and 64
         // takes 32 bits that shift back to 0x81020304.
         EXPECT_EQ(ZetFileGetBits(f, 0), 0u);
         EXPECT_EQ(ZetFileGetBits(f, 33), 1u);
         EXPECT_EQ(ZetFileGetBits(f, 64), 0x81020304u);
       }},
      {"missing bytes read as 0", bytes({1, 2}),
       [](ZetFile f) {
         // Only two bytes exist, so the upper half of the word is zero; the reads after that give
         // 0 and the handle reports the end.
         EXPECT_EQ(ZetFileGet32(f), 0x0201u);
         EXPECT_EQ(ZetFileGet8(f), 0);
         EXPECT_EQ(ZetFileGetBits(f, 5), 0u);
         EXPECT_TRUE(ZetFileAtEnd(f));
       }},
      {"bits past the end read as 0 and finish the byte", bytes({0xFF}),
       [](ZetFile f) {
         // 6 bits of 0xFF give 0x3F with 2 bits left, so the end is not reached; 7 bits take those
         // 2 (0x3) plus 5 zero bits, and the position stops at the file size, 1.
         EXPECT_EQ(ZetFileGetBits(f, 6), 0x3Fu);
         EXPECT_FALSE(ZetFileAtEnd(f));
         EXPECT_EQ(ZetFileGetBits(f, 7), 0x3u);
         EXPECT_TRUE(ZetFileAtEnd(f));
         EXPECT_EQ(ZetFileGetPos(f), 1u);
       }},
  };
  for (const ReadCase& c : cases) {
    for (std::int32_t bufferSize : kBufferSizes) {
      SCOPED_TRACE(testing::Message() << c.what << ", buffer " << bufferSize);
      ZetFile f = openWith(c.content, bufferSize);
      ASSERT_NE(f, nullptr);
      c.check(f);
      ZetFileClose(f);
    }
  }
}

// CR LF and LF both end a line and neither is stored; the bare "\r\n" is an empty line, and
// reading past the last line gives "".
TEST_F(BitFileTest, ReadsLinesWithoutTheirEnds) {
  for (std::int32_t bufferSize : kBufferSizes) {
    SCOPED_TRACE(testing::Message() << "buffer " << bufferSize);
    char line[64];
    ZetFile f = openWith("abc\r\n\r\nxyz", bufferSize);
    EXPECT_STREQ(ZetFileGetLine(f, line, sizeof line), "abc");
    EXPECT_FALSE(ZetFileAtEnd(f));
    EXPECT_STREQ(ZetFileGetLine(f, line, sizeof line), "");
    EXPECT_STREQ(ZetFileGetLine(f, line, sizeof line), "xyz");
    EXPECT_TRUE(ZetFileAtEnd(f));
    EXPECT_STREQ(ZetFileGetLine(f, line, sizeof line), "");
    ZetFileClose(f);

    f = openWith("abcdef\n", bufferSize);
    // A 4-byte buffer holds 3 characters plus the terminator, so "abcdef" comes back in two calls.
    EXPECT_STREQ(ZetFileGetLine(f, line, 4), "abc");
    EXPECT_STREQ(ZetFileGetLine(f, line, 4), "def");
    ZetFileClose(f);
  }
}

TEST_F(BitFileTest, LineBuffersTooSmallForTextGetOnlyTheirTerminator) {
  // Size 1 has room only for the terminator, size 0 writes nothing, and a null buffer returns
  // null; none of these moves the position.
  ZetFile f = openWith("abc\n", 16);
  char line[2] = {'x', 'x'};
  EXPECT_EQ(ZetFileGetLine(f, line, 1), line);
  EXPECT_EQ(line[0], '\0');
  line[0] = 'x';
  ZetFileGetLine(f, line, 0);
  EXPECT_EQ(line[0], 'x');
  EXPECT_EQ(ZetFileGetLine(f, nullptr, 10), nullptr);
  EXPECT_EQ(ZetFileGetPos(f), 0u);
  ZetFileClose(f);
}

TEST_F(BitFileTest, AlignsToTheNextMultipleGrowingTheFileWithZeros) {
  std::string content(3000, '\x5A');
  ZetFile f = openWith(content, 1024, ZET_FILE_READ_WRITE);
  // 2048 is already a multiple of 2048, so the alignment does not move; 2049 rounds up to 4096,
  // past the 3000-byte file, so 4096 - 3000 = 1096 zero bytes are appended.
  ZetFileSetPos(f, 2048, 0);
  ZetFileAlign(f, 2048);
  EXPECT_EQ(ZetFileGetPos(f), 2048u);

  ZetFileSetPos(f, 2049, 0);
  ZetFileAlign(f, 2048);
  EXPECT_EQ(ZetFileGetPos(f), 4096u);
  EXPECT_EQ(ZetFileSize(f), 4096u);
  ZetFileClose(f);
  EXPECT_EQ(readFile(path()), content + std::string(1096, '\0'));

  // On a read-only handle the alignment only moves the position from 10 to 16; the size stays 4096
  // and nothing is written.
  f = ZetFileOpen(1024, path().c_str(), ZET_FILE_READ);
  ZetFileSetPos(f, 10, 0);
  ZetFileAlign(f, 16);
  EXPECT_EQ(ZetFileGetPos(f), 16u);
  EXPECT_EQ(ZetFileSize(f), 4096u);

  // Alignments 0 and 1 only finish the partly read byte.
  ZetFileGetBits(f, 3);
  ZetFileAlign(f, 0);
  EXPECT_EQ(ZetFileGetPos(f), 17u);
  EXPECT_EQ(ZetFileBitPos(f), 0u);
  ZetFileGetBits(f, 3);
  ZetFileAlign(f, 1);
  EXPECT_EQ(ZetFileGetPos(f), 18u);
  ZetFileClose(f);
}

TEST_F(BitFileTest, OpensOnlyInItsTwoModes) {
  writeFile(path(), "data");
  // These two mode values, a missing file, a null name and an empty name are all refused; Create
  // refuses a null name and a directory.
  EXPECT_EQ(ZetFileOpen(0, path().c_str(), 249), nullptr);
  EXPECT_EQ(ZetFileOpen(0, path().c_str(), 252), nullptr);
  EXPECT_EQ(ZetFileOpen(0, path("missing").c_str(), ZET_FILE_READ), nullptr);
  EXPECT_EQ(ZetFileOpen(0, nullptr, ZET_FILE_READ), nullptr);
  EXPECT_EQ(ZetFileOpen(0, "", ZET_FILE_READ), nullptr);
  EXPECT_EQ(ZetFileCreate(0, nullptr), nullptr);
  EXPECT_EQ(ZetFileCreate(0, dir_.path().c_str()), nullptr);

  ZetFile f = ZetFileOpen(0, path().c_str(), ZET_FILE_READ);
  ASSERT_NE(f, nullptr);
  // "data" read low byte first: 'a' 't' 'a' 'd' are 61 74 61 64.
  EXPECT_EQ(ZetFileGet32(f), 0x61746164u);
  ZetFileClose(f);
}

TEST_F(BitFileTest, RefusesNamesLongerThanTheRecordHolds) {
  // The directory prefix is padded with 'n' to exactly kExportedFileNameCapacity characters; the
  // assertion leaves room for the padding, and tooLong is one character more.
  const std::string folder = dir_.path().string() + "/";
  ASSERT_LT(folder.size(), 100u);
  const std::string longest = folder + std::string(zet::kExportedFileNameCapacity - folder.size(), 'n');
  const std::string tooLong = longest + "n";

  ZetFile f = ZetFileCreate(0, longest.c_str());
  ASSERT_NE(f, nullptr);
  char name[128];
  EXPECT_STREQ(ZetFileGetName(f, name), longest.c_str());
  EXPECT_STREQ(name, longest.c_str());
  ZetFileClose(f);

  // Both creates refuse the long name without making the file, and Open refuses it even once the
  // file exists.
  EXPECT_EQ(ZetFileCreate(0, tooLong.c_str()), nullptr);
  EXPECT_EQ(ZetFileCreateWithRead(0, tooLong.c_str()), nullptr);
  EXPECT_FALSE(std::filesystem::exists(tooLong));
  std::filesystem::copy_file(longest, tooLong);
  EXPECT_EQ(ZetFileOpen(0, tooLong.c_str(), ZET_FILE_READ), nullptr);
}

TEST_F(BitFileTest, LibraryCallersTakeWholePathBuffers) {
  // Inside the libraries names live in 256-byte buffers (the encoder's
  // temporary name among them), so the internal calls take 255 bytes.
  std::string longest = dir_.path().string() + "/";
  // Each component stays at 99 characters and is created as a real folder, and the loop stops
  // before another 100 characters would pass the capacity; the last component fills the name to
  // kFileNameCapacity exactly.
  while (longest.size() + 100 < zet::kFileNameCapacity) {
    longest += std::string(99, 'd') + "/";
    std::filesystem::create_directory(longest);
  }
  longest += std::string(zet::kFileNameCapacity - longest.size(), 'n');

  // The internal create takes exactly kFileNameCapacity characters and refuses one more; the name
  // buffer has one extra byte for the terminator.
  ZetFileRecord* f = zet::fileCreate(0, longest.c_str(), false);
  ASSERT_NE(f, nullptr);
  char name[zet::kFileNameCapacity + 1];
  EXPECT_STREQ(zet::fileGetName(f, name), longest.c_str());
  zet::fileClose(f);
  EXPECT_EQ(zet::fileCreate(0, (longest + "n").c_str(), false), nullptr);
}

TEST_F(BitFileTest, CreateHoldsTheFileAndCreateWithReadLetsReadersIn) {
  ZetFile writer = ZetFileCreate(4096, path().c_str());
  // While a handle from plain Create is open, opening the same file for reading fails.
  EXPECT_EQ(ZetFileOpen(0, path().c_str(), ZET_FILE_READ), nullptr);
  ZetFileClose(writer);

  writer = ZetFileCreateWithRead(4096, path().c_str());
  ZetFilePut(writer, "abc", 3);
  // The flush pushes "abc" to the file, so the second handle can read it.
  ZetFileFlush(writer, 0);
  ZetFile reader = ZetFileOpen(0, path().c_str(), ZET_FILE_READ);
  ASSERT_NE(reader, nullptr);
  char got[3] = {};
  EXPECT_EQ(ZetFileGet(reader, got, 3), 3u);
  EXPECT_EQ(std::string(got, 3), "abc");
  ZetFileClose(reader);
  ZetFileClose(writer);
}

TEST_F(BitFileTest, BufferedBytesCountInTheSizeAndReachTheFileOnFlush) {
  ZetFile f = ZetFileCreateWithRead(4096, path().c_str());
  ZetFilePut(f, "0123456789", 10);
  // The size and the end test count the 10 buffered bytes even though the file on disk is still
  // empty.
  EXPECT_EQ(ZetFileSize(f), 10u);
  EXPECT_TRUE(ZetFileAtEnd(f));
  EXPECT_EQ(readFile(path()), "");
  ZetFileFlush(f, 1);
  EXPECT_EQ(readFile(path()), "0123456789");
  EXPECT_FALSE(zet::fileWriteFailed(f));
  ZetFileClose(f);
}

TEST_F(BitFileTest, ANegativeBufferSizeMeansItsAbsoluteValue) {
  ZetFile f = openWith(std::string(32, 'z'), -16);
  // -16 acts as 16: nothing is buffered before the first read, and afterwards bytes 0-15 are; the
  // second argument is the high 32 bits, so (0, 1) is position 2^32.
  EXPECT_FALSE(ZetFileIsInBuffer(f, 0, 0));
  ZetFileGet8(f);
  EXPECT_TRUE(ZetFileIsInBuffer(f, 0, 0));
  EXPECT_TRUE(ZetFileIsInBuffer(f, 15, 0));
  EXPECT_FALSE(ZetFileIsInBuffer(f, 16, 0));
  EXPECT_FALSE(ZetFileIsInBuffer(f, 0, 1));
  ZetFileClose(f);
}

TEST_F(BitFileTest, MovingInsideTheReadBufferLeavesTheSystemFileAlone) {
  std::string content(100, 'a');
  // The first Get8 loads bytes 0-63; after the file is rewritten, moves within that range still
  // read the buffered 'a'.
  ZetFile f = openWith(content, 64);
  EXPECT_EQ(ZetFileGet8(f), 'a');
  // Changed underneath the handle: only a system read can see this.
  writeFile(path(), std::string(100, 'b'));

  // SetPos returns the previous position: 1 after one byte, and 11 after reading byte 10 and 3
  // bits of byte 11; moving to another byte clears the bit position.
  EXPECT_EQ(ZetFileSetPos(f, 10, 0), 1u);
  EXPECT_EQ(ZetFileGet8(f), 'a');
  ZetFileGetBits(f, 3);
  EXPECT_EQ(ZetFileSetPos(f, 5, 0), 11u);
  EXPECT_EQ(ZetFileBitPos(f), 0u);
  EXPECT_EQ(ZetFileGet8(f), 'a');

  // Position 80 lies outside the buffer, so a system read sees the new 'b', and the old range is
  // no longer buffered.
  ZetFileSetPos(f, 80, 0);
  EXPECT_FALSE(ZetFileIsInBuffer(f, 10, 0));
  EXPECT_EQ(ZetFileGet8(f), 'b');
  ZetFileClose(f);
}

TEST_F(BitFileTest, MovingToTheCurrentPositionKeepsAPartlyReadByte) {
  ZetFile f = openWith(bytes({0xAB}), 16);
  EXPECT_EQ(ZetFileGetBits(f, 4), 0xBu);
  // Unlike a move to another byte, a move to the current byte keeps bit position 4, so the high
  // nibble 0xA is still next.
  EXPECT_EQ(ZetFileSetPos(f, 0, 0), 0u);
  EXPECT_EQ(ZetFileBitPos(f), 4u);
  EXPECT_EQ(ZetFileGetBits(f, 4), 0xAu);
  ZetFileClose(f);
}

TEST_F(BitFileTest, SwitchesBetweenWritingAndReadingOnOneHandle) {
  for (std::int32_t bufferSize : kBufferSizes) {
    SCOPED_TRACE(testing::Message() << "buffer " << bufferSize);
    // A Create handle can also read: it holds 11 bytes plus 3 pending bits, so the read at the end
    // first writes the pending bits as byte 0x05, and the size becomes 12.
    ZetFile f = ZetFileCreate(bufferSize, path().c_str());
    ZetFilePut(f, "hello world", 11);
    ZetFilePutBits(f, 5, 3);
    // A read at the end finds nothing, but the partial byte went out first.
    EXPECT_EQ(ZetFileGet8(f), 0);
    EXPECT_EQ(ZetFileSize(f), 12u);
    EXPECT_EQ(ZetFileSetPos(f, 6, 0), 12u);
    char word[5] = {};
    EXPECT_EQ(ZetFileGet(f, word, 5), 5u);
    EXPECT_EQ(std::string(word, 5), "world");
    // The 3 bits of the 0x05 byte read back as 5.
    EXPECT_EQ(ZetFileGetBits(f, 3), 5u);

    // Writing after a partly read byte starts at that byte.
    ZetFileSetPos(f, 0, 0);
    EXPECT_EQ(ZetFileGetBits(f, 4), 0x8u);  // 'h' is 0x68
    // 'H' replaces byte 0, the partly read byte, and the position moves on to 1.
    ZetFilePut8(f, 'H');
    EXPECT_EQ(ZetFileGetPos(f), 1u);
    EXPECT_EQ(ZetFileGet8(f), 'e');
    // "LLO" overwrites bytes 2-4, so the file becomes "HeLLO world" followed by the 0x05 byte.
    ZetFilePutNB(f, "LLO", 3);
    ZetFileClose(f);
    EXPECT_EQ(readFile(path()), "HeLLO world\x05");
  }
}

TEST_F(BitFileTest, PositionsGoPastFourGigabytes) {
  // 5 << 30 is 0x140000000: low word 0x40000000, high word 1; SetPos returns the previous
  // position, 1.
  constexpr std::uint64_t kFiveGigabytes = 5ull << 30;
  ZetFile f = ZetFileCreate(4096, path().c_str());
  ZetFilePut8(f, 1);
  EXPECT_EQ(ZetFileSetPos(f, static_cast<std::uint32_t>(kFiveGigabytes), kFiveGigabytes >> 32), 1u);
  EXPECT_EQ(ZetFileGetPos(f), kFiveGigabytes);
  ZetFilePut32(f, 0xCAFEF00D);
  EXPECT_EQ(ZetFileGetPos(f), kFiveGigabytes + 4);
  EXPECT_EQ(ZetFileSize(f), kFiveGigabytes + 4);
  ZetFileClose(f);
  EXPECT_EQ(std::filesystem::file_size(path()), kFiveGigabytes + 4);

  f = ZetFileOpen(4096, path().c_str(), ZET_FILE_READ);
  EXPECT_EQ(ZetFileSize(f), kFiveGigabytes + 4);
  ZetFileSetPos(f, static_cast<std::uint32_t>(kFiveGigabytes), kFiveGigabytes >> 32);
  EXPECT_FALSE(ZetFileAtEnd(f));
  EXPECT_EQ(ZetFileGet16(f), 0xF00D);
  // After the first 16-bit read, the 5 GiB position is still inside the read buffer.
  EXPECT_TRUE(ZetFileIsInBuffer(f, static_cast<std::uint32_t>(kFiveGigabytes), kFiveGigabytes >> 32));
  EXPECT_EQ(ZetFileGet16(f), 0xCAFE);
  EXPECT_TRUE(ZetFileAtEnd(f));
  ZetFileClose(f);
}

TEST_F(BitFileTest, AMoveTheSystemRefusesStopsReadsAndWritesUntilTheNextMove) {
  // The move is tried in read mode and in read-write mode; in read-write mode the extra Put8 makes
  // the previous position 2, not 1.
  for (std::uint32_t mode : {ZET_FILE_READ, ZET_FILE_READ_WRITE}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    ZetFile f = openWith("abcdef", 4, mode);
    EXPECT_EQ(ZetFileGet8(f), 'a');
    if (mode == ZET_FILE_READ_WRITE) ZetFilePut8(f, 'B');
    // No system takes a position at or above 2^63.
    EXPECT_EQ(ZetFileSetPos(f, 0, 0x80000000u), mode == ZET_FILE_READ ? 1u : 2u);
    // After the refused move the position is unknown: reads give 0, writes take 0, the end test
    // reports true, and the size stays 6.
    EXPECT_EQ(ZetFileGetPos(f), zet::kUnknownFilePosition);
    char two[2] = {};
    EXPECT_EQ(ZetFileGet8(f), 0);
    EXPECT_EQ(ZetFileGetBits(f, 12), 0u);
    EXPECT_EQ(ZetFileGetNB(f, two, 2), 0u);
    EXPECT_EQ(ZetFilePutNB(f, "xy", 2), 0u);
    EXPECT_EQ(ZetFilePut32(f, 7), 0u);
    EXPECT_EQ(ZetFilePutBits(f, 7, 3), 0u);
    EXPECT_TRUE(ZetFileAtEnd(f));
    EXPECT_EQ(ZetFileSize(f), 6u);
    char line[8];
    EXPECT_STREQ(ZetFileGetLine(f, line, sizeof line), "");

    // The next valid move reports kUnknownFilePosition as the previous position, and reading works
    // again from byte 2.
    EXPECT_EQ(ZetFileSetPos(f, 2, 0), zet::kUnknownFilePosition);
    EXPECT_EQ(ZetFileGet8(f), 'c');
    ZetFileClose(f);
    // The 'B' written before the refused move still reaches the file.
    EXPECT_EQ(readFile(path()), mode == ZET_FILE_READ ? "abcdef" : "aBcdef");
  }
}

TEST_F(BitFileTest, StampsRoundTripThroughTheFileTimes) {
  ZetFile f = ZetFileCreate(4096, path().c_str());
  // The stamp counts units of 2^32 * 100 ns since 1601.
  const auto now = static_cast<std::uint64_t>(std::time(nullptr));
  // 11644473600 is the number of seconds from 1601 to 1970; the total in 100 ns units shifted
  // right by 32 gives the stamp, and one stamp unit is about 429 s, so a tolerance of 1 covers
  // crossing a unit boundary.
  const std::uint64_t expected = ((now + 11644473600ull) * 10000000ull) >> 32;
  const std::uint32_t stamp = ZetFileGetTime(f);
  EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(expected), 1.0);

  ZetFilePut(f, "pending", 7);
  // The stamp is set while bytes are still pending; the reopened handle shows it outlives the
  // final flush at close.
  ZetFileSetTime(f, stamp - 1000);
  ZetFileClose(f);
  EXPECT_EQ(readFile(path()), "pending");

  f = ZetFileOpen(0, path().c_str(), ZET_FILE_READ);
  EXPECT_EQ(ZetFileGetTime(f), stamp - 1000);
  ZetFileClose(f);
}

TEST_F(BitFileTest, EraseAndRenameTellAMissingFileFromOtherFailures) {
  writeFile(path("old"), "old");
  writeFile(path("new"), "replaced");
  // The first argument is the new name and the second the existing file: a missing source gives 1,
  // and a missing target folder or a null name gives 2.
  EXPECT_EQ(ZetFileRename(path("gone").c_str(), path("missing").c_str()), 1);
  EXPECT_EQ(ZetFileRename(path("no-folder/new").c_str(), path("old").c_str()), 2);
  // Renaming "old" onto the existing "new" replaces it and returns 0.
  EXPECT_EQ(ZetFileRename(path("new").c_str(), path("old").c_str()), 0);
  EXPECT_EQ(readFile(path("new")), "old");
  EXPECT_FALSE(std::filesystem::exists(path("old")));
  EXPECT_EQ(ZetFileRename(nullptr, path("new").c_str()), 2);

  // Erase returns 0 when it removes the file, 1 when the file is missing, and 2 for a directory or
  // a null name.
  EXPECT_EQ(ZetFileErase(path("new").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(path("new")));
  EXPECT_EQ(ZetFileErase(path("new").c_str()), 1);
  EXPECT_EQ(ZetFileErase(dir_.path().c_str()), 2);
  EXPECT_EQ(ZetFileErase(nullptr), 2);
}

TEST(BitFileNullHandle, EveryCallGivesItsFailureResult) {
  // Each call on a null handle returns its failure value and leaves caller buffers untouched; the
  // end test reports 1, the buffer test 0, the void calls just return, the write-failed flag reads
  // true and a checked close reports false.
  char out[128] = "unchanged";
  std::uint8_t data[4] = {1, 2, 3, 4};
  EXPECT_EQ(ZetFileGetName(nullptr, out), nullptr);
  EXPECT_STREQ(out, "unchanged");
  EXPECT_EQ(ZetFileGetNB(nullptr, data, 4), 0u);
  EXPECT_EQ(ZetFileGet(nullptr, data, 4), 0u);
  EXPECT_EQ(ZetFileGet8(nullptr), 0);
  EXPECT_EQ(ZetFileGet16(nullptr), 0);
  EXPECT_EQ(ZetFileGet32(nullptr), 0u);
  EXPECT_EQ(ZetFileGetBits(nullptr, 7), 0u);
  EXPECT_STREQ(ZetFileGetLine(nullptr, out, sizeof out), "");
  EXPECT_EQ(ZetFilePutNB(nullptr, data, 4), 0u);
  EXPECT_EQ(ZetFilePut(nullptr, data, 4), 0u);
  EXPECT_EQ(ZetFilePut8(nullptr, 9), 0);
  EXPECT_EQ(ZetFilePut16(nullptr, 9), 0);
  EXPECT_EQ(ZetFilePut32(nullptr, 9), 0u);
  EXPECT_EQ(ZetFilePutBits(nullptr, 9, 4), 0u);
  EXPECT_EQ(ZetFileGetPos(nullptr), 0u);
  EXPECT_EQ(ZetFileSetPos(nullptr, 5, 0), 0u);
  EXPECT_EQ(ZetFileBitPos(nullptr), 0u);
  EXPECT_EQ(ZetFileSize(nullptr), 0u);
  EXPECT_EQ(ZetFileAtEnd(nullptr), 1);
  EXPECT_EQ(ZetFileIsInBuffer(nullptr, 0, 0), 0);
  EXPECT_EQ(ZetFileGetTime(nullptr), 0u);
  ZetFileByteAlign(nullptr);
  ZetFileAlign(nullptr, 16);
  ZetFileFlush(nullptr, 1);
  ZetFileSetTime(nullptr, 1);
  ZetFileClose(nullptr);
  EXPECT_TRUE(zet::fileWriteFailed(nullptr));
  EXPECT_FALSE(zet::fileCloseChecked(nullptr));
}

TEST_F(BitFileTest, EmptyTransfersAndMissingBuffersMoveNothing) {
  // Null buffers and zero counts move nothing: the position stays 0 and the file keeps "abc".
  ZetFile f = openWith("abc", 16, ZET_FILE_READ_WRITE);
  EXPECT_EQ(ZetFileGetNB(f, nullptr, 3), 0u);
  EXPECT_EQ(ZetFileGet(f, nullptr, 3), 0u);
  char one = 0;
  EXPECT_EQ(ZetFileGetNB(f, &one, 0), 0u);
  EXPECT_EQ(ZetFilePutNB(f, nullptr, 3), 0u);
  EXPECT_EQ(ZetFilePut(f, &one, 0), 0u);
  EXPECT_EQ(ZetFileGetPos(f), 0u);
  ZetFileClose(f);
  EXPECT_EQ(readFile(path()), "abc");
}

// Runs `body` in a child process whose files may grow to `limit` bytes; the
// system then refuses to write further instead of stopping the process.
int exitCodeWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
  // The limit and the ignored signal apply only to the forked child, so the test process itself is
  // never limited.
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit fileSize{limit, limit};
    // Exit 100 when the limit cannot be set; callers expect 0, so this shows up as a failure.
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(100);
    // _exit ends the child without running atexit handlers or flushing stdio inherited from the
    // test process.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 200 stands for a child that did not exit normally; each body returns a bitmask in which each
  // failed check sets its own bit, so 0 means every check passed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(BitFileTest, WritersLearnOfAFullDiskThroughTheWriteFailedFlag) {
  const std::string name = path();
  const std::string payload(1500, 'p');

  // Everything fits: no failure.
  EXPECT_EQ(exitCodeWithFileSizeLimit(1000, [&] {
              // 900 bytes stay under the 1000-byte limit, so both the flag and the checked close
              // succeed.
              ZetFileRecord* f = zet::fileCreate(4096, name.c_str(), false);
              zet::filePut(f, payload.data(), 900);
              return (zet::fileWriteFailed(f) ? 1 : 0) | (zet::fileCloseChecked(f) ? 0 : 2);
            }),
            0);

  // The bytes wait in the buffer, so only the final flush at close fails.
  EXPECT_EQ(exitCodeWithFileSizeLimit(1000, [&] {
              ZetFileRecord* f = zet::fileCreate(4096, name.c_str(), false);
              // 1500 bytes fit the 4096-byte buffer, so the flag stays clear, while the flush at
              // close passes the limit and the checked close returns false.
              zet::filePut(f, payload.data(), 1500);
              return (zet::fileWriteFailed(f) ? 1 : 0) | (zet::fileCloseChecked(f) ? 2 : 0);
            }),
            0);

  // Unbuffered, the count returned is what the system took.
  EXPECT_EQ(exitCodeWithFileSizeLimit(1000, [&] {
              ZetFileRecord* f = zet::fileCreate(0, name.c_str(), false);
              // Without a buffer the system takes 1000 of the 1500 bytes and the flag is set; the
              // 'q' written later at position 0 fits, but the flag stays and the checked close
              // still reports false.
              std::uint32_t taken = zet::filePutWholeBytes(f, payload.data(), 1500);
              int result = (taken == 1000 ? 0 : 1) | (zet::fileWriteFailed(f) ? 0 : 2);
              // The flag stays set even when later writes succeed.
              zet::fileSetPos(f, 0);
              zet::filePut8(f, 'q');
              result |= zet::fileWriteFailed(f) ? 0 : 4;
              return result | (zet::fileCloseChecked(f) ? 8 : 0);
            }),
            0);
  EXPECT_EQ(std::filesystem::file_size(name), 1000u);

  // Buffered, the count leaves out this call's bytes that a full buffer lost:
  // 10 of them reached the file and the last 894 wait in the buffer.
  EXPECT_EQ(exitCodeWithFileSizeLimit(1000, [&] {
              const std::string large(4000, 'l');
              ZetFileRecord* f = zet::fileCreate(4096, name.c_str(), false);
              zet::filePut(f, payload.data(), 990);
              // 990 buffered bytes plus 3106 of this call fill 4096 bytes; the flush gets only
              // 1000 bytes to disk, 10 of them from this call, and the other 4000 - 3106 = 894
              // wait in the buffer: 10 + 894 = 904.
              std::uint32_t taken = zet::filePut(f, large.data(), 4000);
              zet::fileClose(f);
              return taken == 904 ? 0 : 1;
            }),
            0);

  // A hard flush reports the failure before close.
  EXPECT_EQ(exitCodeWithFileSizeLimit(1000, [&] {
              ZetFileRecord* f = zet::fileCreate(4096, name.c_str(), false);
              zet::filePut(f, payload.data(), 1500);
              // true forces the write now, so the flag is already set before close.
              zet::fileFlush(f, true);
              int result = zet::fileWriteFailed(f) ? 0 : 1;
              zet::fileClose(f);
              return result;
            }),
            0);
}

TEST_F(BitFileTest, WritingToAReadOnlyHandleFailsAtTheFlush) {
  writeFile(path(), "abc");
  ZetFileRecord* f = zet::fileOpen(16, path().c_str(), zet::kFileOpenRead);
  // A read-only handle buffers the put without setting the flag; the flush at close fails, and the
  // file keeps "abc".
  zet::filePut(f, "xyz", 3);
  EXPECT_FALSE(zet::fileWriteFailed(f));
  EXPECT_FALSE(zet::fileCloseChecked(f));
  EXPECT_EQ(readFile(path()), "abc");
}

}  // namespace
