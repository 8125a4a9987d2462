// What the TIFF reader and writer share: the tags they use, the field
// types and the compression and photometric codes.
#pragma once

#include <cstdint>

namespace zet::still::tiff {

// Values of the 16-bit version field that follows the byte-order mark in the header. The writer
// always writes the classic one, 42.
inline constexpr std::uint16_t kClassicVersion = 42;
inline constexpr std::uint16_t kBigTiffVersion = 43;

// Tag numbers, as stored in the first two bytes of each 12-byte directory entry. The writer sorts
// its fields by these numbers before writing the directory.
inline constexpr std::uint16_t kImageWidth = 256;
inline constexpr std::uint16_t kImageLength = 257;
inline constexpr std::uint16_t kBitsPerSample = 258;
inline constexpr std::uint16_t kCompression = 259;
inline constexpr std::uint16_t kPhotometric = 262;
inline constexpr std::uint16_t kFillOrder = 266;
// StripOffsets and StripByteCounts hold one value per strip, paired by position. The writer stores
// both as LONG arrays.
inline constexpr std::uint16_t kStripOffsets = 273;
inline constexpr std::uint16_t kSamplesPerPixel = 277;
inline constexpr std::uint16_t kRowsPerStrip = 278;
inline constexpr std::uint16_t kStripByteCounts = 279;
inline constexpr std::uint16_t kXResolution = 282;
inline constexpr std::uint16_t kYResolution = 283;
inline constexpr std::uint16_t kPlanarConfiguration = 284;
inline constexpr std::uint16_t kT4Options = 292;
inline constexpr std::uint16_t kT6Options = 293;
inline constexpr std::uint16_t kResolutionUnit = 296;
inline constexpr std::uint16_t kPredictor = 317;
inline constexpr std::uint16_t kColorMap = 320;
// Tiled files use the four tile tags in place of the strip ones.
inline constexpr std::uint16_t kTileWidth = 322;
inline constexpr std::uint16_t kTileLength = 323;
inline constexpr std::uint16_t kTileOffsets = 324;
inline constexpr std::uint16_t kTileByteCounts = 325;
inline constexpr std::uint16_t kExtraSamples = 338;
inline constexpr std::uint16_t kSampleFormat = 339;

// Field types. BYTE, SHORT and LONG are 1, 2 and 4 bytes. A RATIONAL is two LONGs, numerator then
// denominator, so its 8 bytes never fit in an entry's 4-byte value slot.
inline constexpr std::uint16_t kTypeByte = 1;
inline constexpr std::uint16_t kTypeShort = 3;
inline constexpr std::uint16_t kTypeLong = 4;
inline constexpr std::uint16_t kTypeRational = 5;

// Values of the Compression tag. The writer produces codes 1 to 5 and 32773; the others are listed
// for reading.
inline constexpr std::uint32_t kCompressionNone = 1;
inline constexpr std::uint32_t kCompressionCcittRle = 2;  // modified Huffman
inline constexpr std::uint32_t kCompressionCcittT4 = 3;   // Group 3
inline constexpr std::uint32_t kCompressionCcittT6 = 4;   // Group 4
inline constexpr std::uint32_t kCompressionLzw = 5;
inline constexpr std::uint32_t kCompressionOldJpeg = 6;
inline constexpr std::uint32_t kCompressionJpeg = 7;
inline constexpr std::uint32_t kCompressionDeflate = 8;
inline constexpr std::uint32_t kCompressionPackBits = 32773;
inline constexpr std::uint32_t kCompressionOldDeflate = 32946;

// Values of the PhotometricInterpretation tag. For grey pictures, 0 makes the reader invert its
// levels so that sample 0 shows as white.
inline constexpr std::uint32_t kWhiteIsZero = 0;
inline constexpr std::uint32_t kBlackIsZero = 1;
inline constexpr std::uint32_t kRgb = 2;
inline constexpr std::uint32_t kPalette = 3;
inline constexpr std::uint32_t kCmyk = 5;
inline constexpr std::uint32_t kYCbCr = 6;

// T4Options bit 0 selects two-dimensional coding. Bit 1 allows uncompressed mode in T4 and, as the
// same value, in T6.
inline constexpr std::uint32_t kT4TwoDimensional = 1;  // T4Options bits
inline constexpr std::uint32_t kT4Uncompressed = 2;
inline constexpr std::uint32_t kT6Uncompressed = 2;    // T6Options bit

// A predictor of 2 means horizontal differencing. The ExtraSamples values 1 and 2 mark a sample as
// alpha.
inline constexpr std::uint32_t kPredictorHorizontal = 2;
inline constexpr std::uint32_t kAssociatedAlpha = 1;   // ExtraSamples values
inline constexpr std::uint32_t kUnassociatedAlpha = 2;

}  // namespace zet::still::tiff
