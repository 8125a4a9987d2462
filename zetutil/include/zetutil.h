/*
 * zetutil: the toolkit's utility library.
 *
 * Plain C interface. Strings are NUL-terminated byte strings owned by the
 * caller; functions that change a string rewrite the caller's buffer in
 * place. Path buffers are 256 bytes (255 characters and the NUL). Handles
 * are pointers to records that the library allocates and frees; no C++
 * exception crosses this interface.
 *
 * On 64-bit systems pointers are 8 bytes, so records that hold pointers are
 * larger than on 32-bit Windows; 32-bit values keep their fixed width.
 */
#ifndef ZETUTIL_H
#define ZETUTIL_H

#include <stddef.h>
#include <stdint.h>

#include "zet_call.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Strings -------------------------------------------------------- */

/* A blank is a control character or a space (bytes 0..32); every other byte,
 * including 128..255 (UTF-8 text), is text. */
ZET_EXPORT char* ZET_CALL Trim(char* text);
ZET_EXPORT char* ZET_CALL TrimL(char* text);
ZET_EXPORT char* ZET_CALL TrimAscii(char* text);
ZET_EXPORT int32_t ZET_CALL RemoveQuotes(char* text);
/* `out` must hold at least as many bytes as `line`. An item ends at a blank;
 * the blanks behind it and one comma after them are a separator, part of
 * neither the item nor the rest. */
ZET_EXPORT char* ZET_CALL GetAndRemoveFirst(char* out, char* line);
ZET_EXPORT char* ZET_CALL GetAndRemoveFirstQuoted(char* out, char* line);
ZET_EXPORT char* ZET_CALL findchar(const char* text, uint8_t byte);
ZET_EXPORT char* ZET_CALL U32toa(char* buffer, uint32_t value);
ZET_EXPORT uint32_t ZET_CALL atoU32(const char* text);
/* `buffer` holds at least 27 bytes. */
ZET_EXPORT char* ZET_CALL CommaNum(char* buffer, uint64_t value);
/* `buffer` holds at least 64 bytes. */
ZET_EXPORT char* ZET_CALL GetElapsedTime(char* buffer, uint32_t milliseconds);
ZET_EXPORT void ZET_CALL GCDNums(int32_t* numerator, int32_t* denominator);
ZET_EXPORT const char* ZET_CALL atofr(const char* text, int32_t* numerator, int32_t* denominator);
ZET_EXPORT int32_t ZET_CALL MakeFrameRate(int32_t value);

/* ---- Command-line switches ------------------------------------------ */

/* The switch character is compared without regard to ASCII case. */
ZET_EXPORT int32_t ZET_CALL GetSwitch(char* commandLine, uint8_t character);
ZET_EXPORT int32_t ZET_CALL GetSwitchNum(char* commandLine, uint8_t character, int32_t defaultValue);
ZET_EXPORT void ZET_CALL GetSwitchFractional(char* commandLine, uint8_t character, int32_t* numerator,
                                             int32_t* denominator, int32_t defaultNumerator,
                                             int32_t defaultDenominator);
/* `out` is a 256-byte buffer. A value of 256 bytes or more is refused: the
 * switch counts as absent (default copied, 0 returned, line unchanged). */
ZET_EXPORT int32_t ZET_CALL GetSwitchStr(char* commandLine, uint8_t character, char* out,
                                         const char* defaultValue);
ZET_EXPORT char* ZET_CALL RemoveMinusSwitches(char* commandLine);

/* ---- File names ------------------------------------------------------ */

/* Both '/' and '\' separate folders; a separator that is added is '/'.
 * `path` is a 256-byte buffer; a full one gets nothing appended. */
ZET_EXPORT char* ZET_CALL AddBackslash(char* path);
ZET_EXPORT char* ZET_CALL HasExtension(const char* name);
/* `name` is a 256-byte buffer; it is left unchanged when the full path does not fit. */
ZET_EXPORT void ZET_CALL ExpandFileName(char* name);
ZET_EXPORT uint8_t ZET_CALL GetDrive(char* name);
/* `name` is a 256-byte buffer, rewritten as the full path without a trailing
 * separator; when that does not fit it stays as it was and the answer is 0. */
ZET_EXPORT int32_t ZET_CALL IsDirectory(char* name, int32_t stay);
/* `path` is a 256-byte buffer; it stays trimmed when the result does not fit. */
ZET_EXPORT void ZET_CALL GetFilePieces(char* path, uint8_t drive, uint8_t directory, uint8_t name,
                                       uint8_t extension);
/* `out` is a 256-byte buffer; it is left empty when the directory and the
 * 12-byte name do not fit 255 bytes. A prefix longer than 8 bytes is cut to 8. */
ZET_EXPORT char* ZET_CALL GetTempName(char* out, const char* directory, const char* prefix, uint32_t number);
/* Names are the same when their full paths are equal byte for byte, or when
 * both lead to one existing file (hard or symbolic links). */
ZET_EXPORT int32_t ZET_CALL CheckForDup(const char* inputName, const char* outputName);
/* Asks whenever a directory entry of that name exists, readable or not. */
ZET_EXPORT int32_t ZET_CALL overwrite(const char* name, int32_t useDialog);
ZET_EXPORT uint64_t ZET_CALL zetfilesize(const char* name);

/* ---- Memory, messages and time --------------------------------------- */

ZET_EXPORT void* ZET_CALL zetmalloc(uint32_t bytes);
ZET_EXPORT void ZET_CALL zetfree(void* block);
ZET_EXPORT intptr_t ZET_CALL CopyData(void* window, uintptr_t sender, uintptr_t dataValue, uint32_t byteCount,
                                      const void* data);
ZET_EXPORT uint32_t ZET_CALL ZetTimerRead(void);

/* ---- Buffered bit file ------------------------------------------------ */

/* Bit fields are packed least significant bit first; words are little-endian.
 * A null handle reads and writes nothing, its position and size are 0 and it
 * is at its end. Names longer than 127 bytes are refused (open and create
 * return null); ZetFileGetName's `out` holds 128 bytes. After a move the
 * system refuses, ZetFileGetPos returns all ones and the handle reads and
 * writes nothing until a later ZetFileSetPos succeeds. */
typedef struct ZetFileRecord* ZetFile;

#define ZET_FILE_READ 250
#define ZET_FILE_READ_WRITE 251

ZET_EXPORT ZetFile ZET_CALL ZetFileOpen(int32_t bufferSize, const char* name, uint32_t mode);
ZET_EXPORT ZetFile ZET_CALL ZetFileCreate(int32_t bufferSize, const char* name);
ZET_EXPORT ZetFile ZET_CALL ZetFileCreateWithRead(int32_t bufferSize, const char* name);
ZET_EXPORT void ZET_CALL ZetFileClose(ZetFile file);
ZET_EXPORT void ZET_CALL ZetFileFlush(ZetFile file, int32_t hard);
ZET_EXPORT char* ZET_CALL ZetFileGetName(ZetFile file, char* out);

ZET_EXPORT uint32_t ZET_CALL ZetFileGetNB(ZetFile file, void* destination, uint32_t count);
ZET_EXPORT uint32_t ZET_CALL ZetFileGet(ZetFile file, void* destination, uint32_t count);
ZET_EXPORT uint8_t ZET_CALL ZetFileGet8(ZetFile file);
ZET_EXPORT uint16_t ZET_CALL ZetFileGet16(ZetFile file);
ZET_EXPORT uint32_t ZET_CALL ZetFileGet32(ZetFile file);
ZET_EXPORT uint32_t ZET_CALL ZetFileGetBits(ZetFile file, uint32_t bitCount);
ZET_EXPORT char* ZET_CALL ZetFileGetLine(ZetFile file, char* buffer, uint32_t size);

ZET_EXPORT uint32_t ZET_CALL ZetFilePutNB(ZetFile file, const void* source, uint32_t count);
ZET_EXPORT uint32_t ZET_CALL ZetFilePut(ZetFile file, const void* source, uint32_t count);
ZET_EXPORT uint8_t ZET_CALL ZetFilePut8(ZetFile file, uint8_t value);
ZET_EXPORT uint16_t ZET_CALL ZetFilePut16(ZetFile file, uint16_t value);
ZET_EXPORT uint32_t ZET_CALL ZetFilePut32(ZetFile file, uint32_t value);
ZET_EXPORT uint32_t ZET_CALL ZetFilePutBits(ZetFile file, uint32_t value, uint32_t bitCount);

ZET_EXPORT uint64_t ZET_CALL ZetFileGetPos(ZetFile file);
ZET_EXPORT uint64_t ZET_CALL ZetFileSetPos(ZetFile file, uint32_t positionLow, uint32_t positionHigh);
ZET_EXPORT uint32_t ZET_CALL ZetFileBitPos(ZetFile file);
ZET_EXPORT void ZET_CALL ZetFileByteAlign(ZetFile file);
ZET_EXPORT void ZET_CALL ZetFileAlign(ZetFile file, uint32_t alignment);
ZET_EXPORT uint64_t ZET_CALL ZetFileSize(ZetFile file);
ZET_EXPORT int32_t ZET_CALL ZetFileAtEnd(ZetFile file);
ZET_EXPORT int32_t ZET_CALL ZetFileIsInBuffer(ZetFile file, uint32_t positionLow, uint32_t positionHigh);

ZET_EXPORT uint32_t ZET_CALL ZetFileGetTime(ZetFile file);
ZET_EXPORT void ZET_CALL ZetFileSetTime(ZetFile file, uint32_t stamp);
ZET_EXPORT int32_t ZET_CALL ZetFileErase(const char* name);
ZET_EXPORT int32_t ZET_CALL ZetFileRename(const char* newName, const char* existingName);

/* ---- Status window and dialog frame ---------------------------------- */

/* Windows are opaque handles: keys that are compared and passed on, never
 * looked behind by the library. One status window and one dialog frame per
 * process. With a display (or a running Qt application) they are Qt windows;
 * otherwise, or with ZET_NO_GUI set, the status window is a progress line
 * on stderr and questions are asked on the terminal (the default button's
 * answer when standard input is not a terminal). While either is open,
 * Ctrl-C is a press of Cancel, unless the program handles SIGINT itself. */

/* Builds the tool's "ZetDialog" as a QDialog (returned as void*) whose
 * controls carry their number in the dynamic property "controlId"; `owner`
 * is the owner window given to ZetDialogInit. Called on the window thread. */
typedef void* (ZET_CALL* ZetDialogFactory)(void* owner, void* context);

/* What a module's resources hold on Windows, as a record the caller owns and
 * keeps alive while its windows are open; its address is the `instance` of
 * StatusInit and ZetDialogInit. */
typedef struct ZetResources {
  const char* icon_file; /* the windows' icon: a picture file, or null */
  ZetDialogFactory make_dialog;
  void* factory_context;
} ZetResources;

typedef void(ZET_CALL* ZetStatusCancel)(void);

/* `instance` is a ZetResources record or null. Returns `instance`. */
ZET_EXPORT void* ZET_CALL StatusInit(void* instance, void* owner, uint8_t noWait);
/* 1, or 0 when a status window is already open. The window stays hidden
 * until the first StatusSet. */
ZET_EXPORT int32_t ZET_CALL StatusOpen(const char* title, const char* subtitle, ZetStatusCancel onCancel);
ZET_EXPORT void ZET_CALL StatusSet(const char* text);
/* Non-zero once after the window was closed by the user. */
ZET_EXPORT int32_t ZET_CALL StatusCheck(void);
ZET_EXPORT int32_t ZET_CALL StatusDoCancel(void);
ZET_EXPORT int32_t ZET_CALL StatusAsk(const char* question, int32_t noIsDefault);
ZET_EXPORT void ZET_CALL StatusMessage(const char* text, int32_t error);
ZET_EXPORT void ZET_CALL StatusMessageTitle(const char* text, const char* caption, int32_t error);
ZET_EXPORT void* ZET_CALL StatusGetHWND(void);
/* Sends the owner (when it is a CopyData receiver) the final report, data
 * value 4660: title, " - ", subtitle, "\r\n  ", status text, with its NUL. */
ZET_EXPORT void ZET_CALL StatusClose(int32_t wait);

typedef int32_t(ZET_CALL* ZetDialogWork)(void* argument, void* dialog);
/* Returns 0 to close the dialog (for a control's command). */
typedef int32_t(ZET_CALL* ZetDialogCommand)(void* dialog, int32_t control);
typedef void(ZET_CALL* ZetDialogTimer)(void* dialog);
/* Sees every event of the dialog first, with the event's type as `message`;
 * a non-zero result ends the event's handling. */
typedef intptr_t(ZET_CALL* ZetDialogFilter)(void* dialog, uint32_t message, uintptr_t first, intptr_t second);

/* Runs the work on its own thread while the dialog is open; returns the
 * work's result, or 0 when the dialog cannot be made (null instance or
 * factory: "Couldn't create window."). */
ZET_EXPORT int32_t ZET_CALL ZetDialogInit(void* instance, void* owner, void* argument, int32_t showCommand,
                                          int32_t autoClose, ZetDialogWork work, ZetDialogCommand command);
/* 1 Yes, 0 No, 2 Cancel. Styles 32..63 add Cancel; low 5 bits 0: the second
 * button is the default, 2: the third, otherwise the first. */
ZET_EXPORT int32_t ZET_CALL ZetDialogAsk(const char* text, int32_t style);
/* 0 OK, 2 Cancel. Styles 32..63 add Cancel; low 5 bits 2: Cancel is the default. */
ZET_EXPORT int32_t ZET_CALL ZetDialogMessage(const char* text, int32_t style);
/* Non-zero when the timer runs; 0 without a dialog window. */
ZET_EXPORT uintptr_t ZET_CALL ZetDialogSetTimer(ZetDialogTimer handler, uint32_t milliseconds);
ZET_EXPORT void ZET_CALL ZetDialogSetFilter(ZetDialogFilter filter);

/* ---- Log ---------------------------------------------------------------- */

ZET_EXPORT void ZET_CALL LogString(const char* fileName, const char* text);

/* ---- Flic animations ------------------------------------------------ */

/* An open FLI or FLC animation. Callers read these fields; the library's own
 * state follows them. `rate_code` is minus the frame period in units of 10
 * microseconds. `pitch` and `rows` are `width` and `height` rounded up to a
 * multiple of 4: a frame buffer holds `pitch` x `rows` bytes of palette
 * indices, rows `pitch` bytes apart. */
typedef struct FlicReader {
  uint32_t file_size;
  uint32_t pitch;
  uint32_t rows;
  uint32_t frames;
  int32_t rate_code;
  uint32_t width;
  uint32_t height;
} FlicReader;

/* A name without extension is tried with ".flc", then ".fli". Null when no
 * file opens, or it is no flic. Names longer than 127 bytes are refused. */
ZET_EXPORT FlicReader* ZET_CALL ZetFlicOpen(const char* name);
ZET_EXPORT void ZET_CALL ZetFlicClose(FlicReader* reader);
/* Decodes the next frame on top of the buffer's contents; the last frame is
 * followed by the first, decoded onto a cleared buffer. 1, or 2 when the
 * palette changed; 0 without a reader. */
ZET_EXPORT int32_t ZET_CALL ZetFlicGetNext(FlicReader* reader, uint8_t* buffer);
/* Decodes frames 1 to `frame` (at most `frames`), from frame 1 again when
 * `frame` is not past the frames already read. 2 when a palette changed on
 * the way, 1 otherwise, 0 when the frame could not be reached. */
ZET_EXPORT int32_t ZET_CALL ZetFlicGoto(FlicReader* reader, uint32_t frame, uint8_t* buffer);
/* 256 entries of 8-bit red, green, blue. */
ZET_EXPORT uint8_t* ZET_CALL ZetFlicGetPalette(FlicReader* reader);
/* `out`, when not null, receives the file's name: at most 128 bytes with the NUL. */
ZET_EXPORT char* ZET_CALL ZetFlicGetName(FlicReader* reader, char* out);

/* Writes an FLC file. `rate` is milliseconds per frame when >= 0, else minus
 * the frame period in units of 10 microseconds. A name without extension
 * gets ".flc". The file is written as NAME.tmp beside it and replaces NAME
 * at close. Null for an odd width, a width or height of 0, or a file that
 * cannot be created. */
typedef struct FlicWriter FlicWriter;
ZET_EXPORT FlicWriter* ZET_CALL ZetOFlicCreate(const char* name, uint16_t width, uint16_t height, int32_t rate);
/* `pixels`: width x height palette indices, rows width bytes apart;
 * `palette`: 256 entries of red, green, blue, or null when it is unchanged.
 * 0 once any write failed, and for a frame after the 65535th or one that
 * would take the file past 4 GiB (which also fails the file). */
ZET_EXPORT int32_t ZET_CALL ZetOFlicPutNext(FlicWriter* writer, const uint8_t* pixels, const uint8_t* palette);
/* The file's size, or 0 when anything failed: then the file is not written
 * and an existing file of that name is kept. */
ZET_EXPORT uint32_t ZET_CALL ZetOFlicClose(FlicWriter* writer);

/* ---- Media input ------------------------------------------------------ */

/* Status and message function of media input: called with a text and its
 * level (0 progress, 1 the first line of a skip run, 2 an error that ends
 * the operation, 4 a warning after which it goes on). A non-zero answer to
 * a progress text asks the operation to stop. */
typedef uint8_t(ZET_CALL* GFileCallback)(const char* text, uint32_t level);

struct GFilePrivate;

/* An open source. Callers read these fields; the library's working state
 * sits behind `internal`. Flags are 0 or 1. `rate_code` is minus the output
 * frame period in units of 10 microseconds. `pixels` and `pitch` describe
 * the frame the last GFileGet delivered; it lives until the next call. */
typedef struct GFile {
  char name[128];
  char type_name[128];
  uint32_t true_color;
  uint32_t want_alpha;
  uint32_t type;
  uint32_t width;
  uint32_t height;
  uint32_t source_width;
  uint32_t source_height;
  uint32_t has_sound;
  uint32_t has_alpha;
  uint32_t flags;
  int32_t rate_code;
  uint32_t rate_num;
  uint32_t rate_den;
  uint32_t play_num;
  uint32_t play_den;
  uint32_t source_num;
  uint32_t source_den;
  uint32_t frames;
  uint32_t frames_read;
  uint32_t output_frames;
  uint32_t output_frame;
  uint32_t scaled_width;
  uint32_t scaled_height;
  uint32_t bits;
  uint8_t* pixels;
  uint32_t pitch;
  uint32_t frame_bytes;
  uint64_t file_size;
  uint32_t source_frames;
  uint8_t palette[768];
  uint32_t last_frame;
  uint32_t palette_changed;
  uint8_t source_palette[768];
  struct GFilePrivate* internal;
} GFile;

/* Null when the source cannot be opened (reported through `callback` at
 * level 2, except when the record itself cannot be allocated). Bits 0..2 of
 * `flags` 0 deliver 32-bit pixels, 1..3 palette indices (take an 8-bit
 * source's palette, always build palettes, build one when the source's
 * palette changes). `paletteSize` is kept to 1..256 and `paletteStart` to
 * 0..256 - size. Names longer than 127 bytes are refused. */
ZET_EXPORT GFile* ZET_CALL GFileOpen(const char* name, uint32_t flags, int32_t forcedNumerator,
                                     int32_t forcedDenominator, int32_t adjustedNumerator,
                                     int32_t adjustedDenominator, int32_t scaleWidth, int32_t scaleHeight,
                                     int32_t cropLeft, int32_t cropTop, int32_t cropWidth, int32_t cropHeight,
                                     uint32_t firstFrame, uint32_t lastFrame, uint32_t framesPerPalette,
                                     uint32_t paletteStart, uint32_t paletteSize, uint32_t rotatingEntries,
                                     uint32_t systemColours, uint32_t halftoning, const char* paletteFile,
                                     const char* statusVerb, GFileCallback callback);
/* 1 when a frame was delivered, 0 when the callback asked to stop.
 * `smoothing`: low 16 bits horizontal, high 16 bits vertical, in 1/256 of a
 * percent. */
ZET_EXPORT int32_t ZET_CALL GFileGet(GFile* file, int32_t denoise, int32_t smoothing, int32_t contrast,
                                     int32_t brightness, float gamma, int32_t blackClamp);
ZET_EXPORT void ZET_CALL GFileReset(GFile* file);
ZET_EXPORT void ZET_CALL GFileClose(GFile* file);
/* Reads the common input switches out of `commandLine`; each output is
 * written only when its pointer is not null. `paletteFile` is a 256-byte
 * buffer. */
ZET_EXPORT void ZET_CALL GFileCommandLine(char* commandLine, uint32_t* flags, int32_t* forcedNumerator,
                                          int32_t* forcedDenominator, int32_t* adjustedNumerator,
                                          int32_t* adjustedDenominator, int32_t* denoise, int32_t* smoothing,
                                          int32_t* contrast, int32_t* brightness, float* gamma,
                                          int32_t* blackClamp, int32_t* scaleWidth, int32_t* scaleHeight,
                                          int32_t* cropLeft, int32_t* cropTop, int32_t* cropWidth,
                                          int32_t* cropHeight, uint32_t* firstFrame, uint32_t* lastFrame,
                                          uint32_t* framesPerPalette, uint32_t* paletteStart,
                                          uint32_t* paletteSize, uint32_t* rotatingEntries,
                                          uint8_t* systemColours, uint8_t* halftoning, char* paletteFile);
/* Builds the next palette from the coming frames of `source`, a record
 * opened for 8-bit delivery (the palette source), into its current range of
 * `palette` (256 x R, G, B, read and written). `frame` is the 8-bit frame
 * delivered last (or null) with its size and row pitch; `left`, `top`,
 * `rightMargin` and `bottomMargin` say how its window lies over the picture
 * (negative: window parts outside it); the last six arguments are
 * GFileGet's filter values. The number of frames analysed, 0 when the
 * callback asked to stop, 65536 when the source reached its end. */
ZET_EXPORT uint32_t ZET_CALL GFileBestPalette(GFile* source, uint8_t* palette, const uint8_t* frame, uint32_t width,
                                              uint32_t height, uint32_t pitch, int32_t left, int32_t top,
                                              int32_t rightMargin, int32_t bottomMargin, int32_t denoise,
                                              int32_t smoothing, int32_t contrast, int32_t brightness, float gamma,
                                              int32_t blackClamp);
/* Movies of that platform component are not read here: nothing to shut down. */
ZET_EXPORT void ZET_CALL ZetQTShutdown(void);

/* ---- Sound input ------------------------------------------------------ */

/* Messages of sound input: a text and its level (0 and 1 progress, 2 an
 * error that ends the open). The answer is not used. */
typedef uint8_t(ZET_CALL* SFileCallback)(const char* text, uint32_t level);

struct SFilePrivate;

/* An open sound source. Callers read these fields; the working state sits
 * behind `internal`. Sound comes out as interleaved little-endian PCM in
 * the output format (`rate`, `bits`, `channels`); the `source_` fields give
 * the format as read. `remaining` and `length` count source bytes (output
 * bytes for a list, type 4). Flags are 0 or 1. */
typedef struct SFile {
  char name[128];
  char type_name[128];
  uint32_t at_end;
  uint32_t rate;
  uint32_t bits;
  uint32_t channels;
  uint32_t block;
  uint32_t source_rate;
  uint32_t source_bits;
  uint32_t source_channels;
  uint32_t source_block;
  uint32_t type;
  uint64_t remaining;
  uint64_t length;
  struct SFilePrivate* internal;
} SFile;

/* `start` and `end` in milliseconds, or -n for video frame n. A non-zero
 * `rawFormat` reads the file as headerless sound: bit 0 stereo, bit 1
 * 16-bit, bits 3 and up the rate; `skipHigh`:`skipLow` bytes are skipped
 * first. Null when nothing reads the source (told through `callback`). */
ZET_EXPORT SFile* ZET_CALL SFileOpen(const char* name, uint32_t rate, uint32_t bits, uint32_t channels,
                                     int32_t start, int32_t end, uint32_t track, uint32_t rawFormat,
                                     uint32_t skipLow, uint32_t skipHigh, SFileCallback callback);
/* Bytes written to `buffer`: `bytes` rounded down to whole output frames,
 * fewer at the end of the sound and at the end of each list entry. Call
 * again until `at_end` is set. */
ZET_EXPORT uint32_t ZET_CALL SFileGet(SFile* file, void* buffer, uint32_t bytes);
ZET_EXPORT void ZET_CALL SFileReset(SFile* file);
ZET_EXPORT void ZET_CALL SFileClose(SFile* file);
/* Takes /R rate, /C channels, /B bits, /S start, /E end, /T track, /Y raw
 * type, /D raw rate and /K skip out of `commandLine`; a null pointer leaves
 * its switch in the line. */
ZET_EXPORT void ZET_CALL SFileCommandLine(char* commandLine, uint32_t* rate, uint32_t* bits, uint32_t* channels,
                                          int32_t* start, int32_t* end, uint32_t* track, uint32_t* rawFormat,
                                          uint32_t* skip);
/* Movies of that platform component are not read here: the open returns
 * null, the others do nothing. */
ZET_EXPORT void* ZET_CALL QTSFileOpen(const char* name, uint32_t track);
ZET_EXPORT uint32_t ZET_CALL QTSFileGet(void* file, void* buffer, uint32_t bytes);
ZET_EXPORT void ZET_CALL QTSFileGoto(void* file, uint32_t milliseconds);
ZET_EXPORT void ZET_CALL QTSFileClose(void* file);

/* ---- Huffman encoder -------------------------------------------------- */

struct HuffTreePrivate;

/* Counts 8-bit or 16-bit values, builds a prefix code from the counts,
 * writes the code's description and then the codes to `output`, every bit
 * field least significant bit first. `codes` and `lengths` have 256 or 65536
 * entries: while counting, `codes` holds each value's count; after
 * HuffStartEncode, its code, stored so that writing it least significant
 * bit first sends the root's branch first. A length of 255 marks an escape
 * that is never sent. `lasts` are the three most recent values of a 16-bit
 * tree, most recent first; `escapes` counts how often each of them was hit
 * while counting, then holds the three escape values. */
typedef struct HuffTree {
  uint32_t count;
  uint32_t bits;
  ZetFile output;
  struct HuffTree* low_tree;
  struct HuffTree* high_tree;
  uint32_t lasts[3];
  uint32_t escapes[3];
  uint32_t* codes;
  uint8_t* lengths;
  uint32_t has_stats;
  uint32_t too_deep;
  struct HuffTreePrivate* internal;
} HuffTree;

/* A non-zero `byteTree` makes an 8-bit tree, 0 a 16-bit tree with its two
 * byte trees. Null when memory runs out. */
ZET_EXPORT HuffTree* ZET_CALL HuffOpen(int32_t byteTree);
ZET_EXPORT void ZET_CALL HuffSetOutput(HuffTree* tree, ZetFile file);
ZET_EXPORT void ZET_CALL HuffClose(HuffTree* tree);
ZET_EXPORT void ZET_CALL HuffInitStats(HuffTree* tree);
ZET_EXPORT void ZET_CALL HuffInitLasts(HuffTree* tree);
ZET_EXPORT void ZET_CALL HuffAddStat(HuffTree* tree, uint32_t value);
/* Builds the code and writes its description: 12 when nothing was counted,
 * 20 for a single value, 16 + 8 x the internal nodes otherwise, and -1 when
 * a code would be 31 bits or longer. The code is built before any bit is
 * written, so after -1 the output and the counts are untouched and the
 * caller may scale the counts down and call again. */
ZET_EXPORT int32_t ZET_CALL HuffStartEncode(HuffTree* tree);
/* Writes the value's code (or an escape's shorter code); the bit write's
 * result. */
ZET_EXPORT uint32_t ZET_CALL HuffEncode(HuffTree* tree, uint32_t value);

/* ---- Compressed sound writer ------------------------------------------ */

struct CSFilePrivate;

/* Pulls sound from sound input and writes it in chunks: uncompressed,
 * Huffman-coded sample differences, or blocks of the transform sound codec
 * (`encoder` is then set). `level` is the compression code modulo 100;
 * `silence` the fill pattern (0 for 16-bit sound, 0x80808080 for 8-bit).
 * `lead_*` count the bytes of silence before the sound, `total_*` every
 * byte produced; `last_*` describe the last chunk, `total_decoded` and
 * `total_written` sum every chunk. Flags are 0 or 1. */
typedef struct CSFile {
  SFile* source;
  void* encoder;
  uint32_t level;
  uint32_t raw;
  uint32_t silence;
  uint32_t lead_left;
  uint32_t lead_bytes;
  uint32_t total_left;
  uint32_t total_bytes;
  uint32_t delta_mask;
  uint32_t error_limit;
  uint32_t restart_source;
  uint32_t start_over;
  ZetFile output;
  HuffTree* trees[4];
  uint32_t last_decoded;
  uint32_t last_chunk;
  uint32_t total_decoded;
  uint32_t total_written;
  struct CSFilePrivate* internal;
} CSFile;

/* Opens `name` through SFileOpen(name, rate, bits, channels, start, end,
 * track, rawFormat, skipLow, 0, callback). `code` mod 100 is the level; 100
 * or more asks for the transform codec, used for 16-bit sound of 16000 to
 * 65535 Hz. A non-zero `rawFormat` reads raw sound at its own rate and
 * writes it uncompressed. `leadMs` of silence come first; `totalMs` (0: the
 * source's length, plus the lead-in) bounds everything produced. Null when
 * the source does not open, memory runs out or the total exceeds 2^32 - 1
 * bytes. */
ZET_EXPORT CSFile* ZET_CALL CSFileOpen(const char* name, uint32_t code, uint32_t restartSource, uint32_t startOver,
                                       uint32_t leadMs, uint32_t totalMs, uint32_t rate, uint32_t bits,
                                       uint32_t channels, int32_t start, int32_t end, uint32_t track,
                                       uint32_t rawFormat, uint32_t skip, SFileCallback callback);
ZET_EXPORT void ZET_CALL CSFileSetOutput(CSFile* file, ZetFile output);
/* Writes one chunk of the next `bytes` bytes of sound (whole sample frames):
 * the chunk's size in bytes, 0 when no sound was left or a write failed. */
ZET_EXPORT uint32_t ZET_CALL CSFilePut(CSFile* file, uint32_t bytes);
ZET_EXPORT void ZET_CALL CSFileClose(CSFile* file);
/* Takes /L (the compression code, default 104) and /P out of the line,
 * then the sound switches as SFileCommandLine does; a null pointer skips
 * its switch. */
ZET_EXPORT void ZET_CALL CSFileCommandline(char* commandLine, uint32_t* code, uint32_t* pSwitch, uint32_t* rate,
                                           uint32_t* bits, uint32_t* channels, int32_t* start, int32_t* end,
                                           uint32_t* track, uint32_t* rawFormat, uint32_t* skip);

/* ---- Colour conversion ------------------------------------------------ */

/* A 4:2:0 picture in memory: the Y plane of `pitch` x `rows` bytes, then the
 * Cr plane and the Cb plane, each (`pitch` / 2) x (`rows` / 2) bytes. The
 * blits copy the rectangle (src_x, src_y, src_w, src_h) of it, cut to the
 * picture, to the 32-bit bitmap whose pixel (x, y) is at
 * dest + y * dest_pitch + x * 4 (a negative pitch is a bottom-up bitmap).
 * Pixels are the bytes B, G, R, 0, or B, G, R, A with A from `alpha` (a
 * plane like Y). Flags: 0x00010000 older colour layout (red and blue
 * exchanged), 0x00020000 grey picture (chroma ignored), 0x00040000 only the
 * plain converter, bits 28..30 the scale mode 0..6. The tables are shared
 * and never change, so blits may run on several threads at once. */
ZET_EXPORT void ZET_CALL YUV_init(int32_t format);
ZET_EXPORT void ZET_CALL YUV_blit_32bpp(void* dest, int32_t x, int32_t y, int32_t dest_pitch, const void* planes,
                                        int32_t src_x, int32_t src_y, int32_t src_w, int32_t src_h, int32_t pitch,
                                        int32_t rows, uint32_t flags);
ZET_EXPORT void ZET_CALL YUV_blit_32abpp(void* dest, int32_t x, int32_t y, int32_t dest_pitch, const void* planes,
                                         int32_t src_x, int32_t src_y, int32_t src_w, int32_t src_h, int32_t pitch,
                                         int32_t rows, const void* alpha, uint32_t flags);

/* ---- Media output ----------------------------------------------------- */

struct OGFilePrivate;

/* An output that receives frames as media input delivers them and writes a
 * flic, an AVI file or numbered still pictures. Callers read these fields;
 * the working state sits behind `internal`. `kind`: 0 flic, 1 BMP, 2 JPEG,
 * 3 TGA, 4 TIF, 5 PCX, 6 GIF, 7 PNG, 128 AVI. For still pictures `name` is
 * the numbered-name pattern ("shot%03i.bmp", a '%' of the name written
 * "%%"); `first_name` and `description` hold names without their folder. */
typedef struct OGFile {
  char name[128];
  char first_name[128];
  char description[256];
  uint32_t true_color;
  uint32_t width;
  uint32_t height;
  uint32_t frames;
  uint32_t rate_num;
  uint32_t rate_den;
  uint32_t source_pitch;
  uint32_t frame_number;
  uint32_t kind;
  uint32_t depth;
  uint64_t bytes_written;
  uint32_t failed;
  struct OGFilePrivate* internal;
} OGFile;

/* The kind comes from the extension. `callback` (may be null) hears errors
 * at level 2, a declined overwrite as (null, 3), warnings at 4. `flags` bit
 * 0: questions in a dialog box, and no message for an unsupported kind;
 * bit 1: overwrite without asking. `format` low 3 bits 0: 32-bit frames,
 * else 8-bit indices. AVI output first takes its codec: a dialog when
 * windows can be shown, else ZET_AVI_CODEC or the "AVICodec" profile value
 * ("DIB ", "mrle", "MJPG"), else uncompressed. Null on failure, with no
 * file touched. */
ZET_EXPORT OGFile* ZET_CALL OGFileCreate(void* owner, const char* name, uint32_t frames, uint32_t rateNumerator,
                                         uint32_t rateDenominator, uint32_t width, uint32_t height,
                                         uint32_t sourcePitch, GFileCallback callback, uint32_t flags,
                                         uint8_t format);
/* `pixels`: `height` rows of `width` pixels, `source_pitch` pixels apart;
 * `palette`: 256 entries of red, green, blue for 8-bit frames. A failed
 * write sets `failed` and the output goes on. */
ZET_EXPORT void ZET_CALL OGFilePut(OGFile* file, const uint8_t* pixels, const uint8_t* palette);
/* The sound bytes to submit before the next frame (AVI; 0 for other kinds,
 * and for a rate of 0, bits other than 8 or 16 or channels other than 1 or
 * 2, which the first call reports). */
ZET_EXPORT uint32_t ZET_CALL OGFilePutSoundAmount(OGFile* file, uint32_t sampleRate, uint32_t bits,
                                                  uint32_t channels);
/* Appends PCM sound to an AVI output; ignored by other kinds. */
ZET_EXPORT void ZET_CALL OGFilePutSound(OGFile* file, const void* data, uint32_t bytes);
/* The size written, or 0 when `failed` is set (a flic or AVI file is then
 * not written and an existing file keeps its contents). Frees the record. */
ZET_EXPORT uint64_t ZET_CALL OGFileClose(OGFile* file);
/* Nothing needs setting up here; kept for callers that call them once. */
ZET_EXPORT void ZET_CALL ZetAVIInit(void);
ZET_EXPORT void ZET_CALL ZetVICInit(void);

#ifdef __cplusplus
}
#endif

#endif
