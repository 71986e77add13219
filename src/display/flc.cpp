// The FLC player, the palette-file reader and the inspection helpers. Every
// count, offset and run of a frame is checked against the chunk's bytes and
// the animation's rectangle in the screen port; a frame that breaks a bound
// is refused.
#include "display/flc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "display/palette.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"

// Decodes FLC animations frame by frame into the screen port and reads palette files. FlcOpen
// checks the header and fills g_Flc, the state that all playing routines share. PlayOneFrame then
// reads each chunk into the locked GENERAL port and hands it to FlcDecodeChunk, which picks the
// decoder by type. The pixel decoders write through a Target that describes the locked screen port
// and record the changed area in g_Flc's box; colour chunks go through the staging table into
// GamePalette. PlayFlcToDisplay blits that box after each frame, while FlcPlayFrames leaves the
// showing to its caller.
FlcState g_Flc;

namespace {

constexpr int32_t kPaletteFileHeader = 8;
// 8 + 768 = 776 bytes: the header, then red, green and blue for 256 colours.
constexpr int32_t kPaletteFileSize = kPaletteFileHeader + 768;

uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t LE32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// CoreFileRead takes the wanted count in got and leaves the count read there, so a read that
// succeeds but comes up short is a failure here too.
bool ReadExactly(int32_t file, uint8_t* buffer, int32_t count) {
    int32_t got = count;
    return CoreFileRead(file, buffer, &got) && got == count;
}

// Reads a chunk's data front to back; every read is checked.
struct Cursor {
    const uint8_t* at;
    const uint8_t* end;
    bool Byte(uint8_t* v) {
        if (at >= end) return false;
        *v = *at++;
        return true;
    }
    bool Word(uint16_t* v) {
        // Compares what is left instead of forming at + 2, which could point past the end of the
        // buffer. A failed read leaves the cursor where it was.
        if (end - at < 2) return false;
        *v = LE16(at);
        at += 2;
        return true;
    }
    bool Bytes(int64_t n, const uint8_t** out) {
        if (n < 0 || end - at < n) return false;
        *out = at;
        at += n;
        return true;
    }
};

// The animation's rectangle in the screen port.
struct Target {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0, width = 0, height = 0;
    // The span of n pixels at a byte offset lies inside one row of the
    // animation.
    bool Holds(int64_t offset, int64_t n) const {
        if (offset < 0 || n < 0) return false;
        // With pitch 640 and width 320, offset 650 is row 1, column 10: 310 pixels fit and 311 do
        // not. Testing the column against the width keeps a run from spilling into the bytes
        // between the animation's edge and the next row.
        int64_t row = offset / pitch, col = offset % pitch;
        return row < height && col + n <= width;
    }
};

// On true the screen port stays locked and the caller has to unlock it; on false no lock is left
// behind. A Target therefore holds a usable pointer only until that unlock.
bool ScreenTarget(Target* t) {
    if (g_Flc.width < 1 || g_Flc.height < 1) return false;
    uint8_t* pixels = PortLock(&ScreenPort);
    if (!pixels) return false;
    // The offsets of the chunks count in the target pitch, which must be the
    // screen port's row length for the rows to land where they belong.
    if (ScreenPort.pitch != g_Flc.targetPitch || g_Flc.height > ScreenPort.rows || g_Flc.width > ScreenPort.pitch) {
        PortUnlock(&ScreenPort);
        return false;
    }
    *t = Target{pixels, g_Flc.targetPitch, g_Flc.width, g_Flc.height};
    return true;
}

// Sets the box inside out, minimum at the target's size and maximum at 0, so that the first
// WidenBox call replaces the minimums. A frame that changes no pixels keeps minimum above maximum,
// and PlayFlcToDisplay takes that as nothing to blit.
void ResetBox() {
    g_Flc.boxMinX = int16_t(g_Flc.targetWidth);
    g_Flc.boxMaxX = 0;
    g_Flc.boxMinY = int16_t(g_Flc.targetHeight);
    g_Flc.boxMaxY = 0;
}

void WholeTargetBox() {
    g_Flc.boxMinX = 0;
    g_Flc.boxMinY = 0;
    g_Flc.boxMaxX = int16_t(g_Flc.targetWidth - 1);
    g_Flc.boxMaxY = int16_t(g_Flc.targetHeight - 1);
}

// The box's maximums are inclusive, hence the - 1: 4 pixels from column 10 give columns 10 to 13.
// The run must lie in one row and n must be at least 1, which the decoders check before they call
// this.
void WidenBox(const Target& t, int64_t offset, int64_t n) {
    int16_t row = int16_t(offset / t.pitch), col = int16_t(offset % t.pitch);
    g_Flc.boxMinX = std::min<int16_t>(g_Flc.boxMinX, col);
    g_Flc.boxMaxX = std::max<int16_t>(g_Flc.boxMaxX, int16_t(col + n - 1));
    g_Flc.boxMinY = std::min<int16_t>(g_Flc.boxMinY, row);
    g_Flc.boxMaxY = std::max<int16_t>(g_Flc.boxMaxY, row);
}

bool ChunkColor(Cursor c) {
    uint16_t packets;
    if (!c.Word(&packets)) return false;
    uint8_t staging[768];
    // The packets change a copy, so a chunk that is refused halfway leaves both the staging table
    // and GamePalette as they were. Starting from the old table keeps the colours that the packets
    // skip.
    std::memcpy(staging, g_Flc.staging, sizeof(staging));
    int32_t position = 0;
    for (uint32_t p = 0; p < packets; ++p) {
        uint8_t skip, count;
        const uint8_t* rgb;
        if (!c.Byte(&skip) || !c.Byte(&count)) return false;
        // The skip counts colours, not bytes. From position 0, skip 2 and count 1 fill bytes 6 to
        // 8, and the next packet goes on from 9.
        position += skip * 3;
        // A count of 0 stands for 256 colours, which a byte cannot say; those 768 bytes pass the
        // next test only from position 0.
        int32_t bytes = (count == 0 ? 256 : count) * 3;
        if (position + bytes > 768 || !c.Bytes(bytes, &rgb)) return false;
        std::memcpy(staging + position, rgb, size_t(bytes));
        position += bytes;
    }
    std::memcpy(g_Flc.staging, staging, sizeof(staging));
    for (int i = 0; i < 256; ++i) {
        GamePalette[i].red = staging[3 * i];
        GamePalette[i].green = staging[3 * i + 1];
        GamePalette[i].blue = staging[3 * i + 2];
    }
    PaletteShown = 1;
    FillGodPalette(GamePalette);
    return true;
}

bool ChunkCopy(Cursor c, const Target& t) {
    const uint8_t* src;
    // The whole picture is claimed from the chunk before the first row is written, so a short
    // chunk changes no pixel. The chunk's rows follow each other without gaps, while the port's
    // rows lie a pitch apart.
    if (!c.Bytes(int64_t(t.width) * t.height, &src)) return false;
    for (int32_t row = 0; row < t.height; ++row)
        std::memcpy(t.pixels + size_t(row) * t.pitch, src + size_t(row) * t.width, size_t(t.width));
    WholeTargetBox();
    return true;
}

bool ChunkByteRun(Cursor c, const Target& t) {
    for (int32_t row = 0; row < t.height; ++row) {
        uint8_t* dst = t.pixels + size_t(row) * t.pitch;
        uint8_t packets;
        if (!c.Byte(&packets)) return false;   // not used: the row's width ends it
        int32_t col = 0;
        while (col < t.width) {
            uint8_t code;
            if (!c.Byte(&code)) return false;
            // The sign works the other way round than in the two delta decoders: a positive count
            // repeats one byte and a negative one copies. Code 5 fills five pixels with the next
            // byte; code 0xFB is -5 and copies the next five bytes.
            int32_t count = int8_t(code);
            if (count >= 0) {
                uint8_t value;
                // A count of 0 moves no column but still uses up two bytes, so a row made of such
                // packets ends when the chunk's bytes run out and cannot loop for ever.
                if (!c.Byte(&value) || col + count > t.width) return false;
                std::memset(dst + col, value, size_t(count));
                col += count;
            } else {
                const uint8_t* src;
                if (!c.Bytes(-count, &src) || col - count > t.width) return false;
                std::memcpy(dst + col, src, size_t(-count));
                col -= count;
            }
        }
    }
    WholeTargetBox();
    return true;
}

// Works with byte offsets into the screen port, counted in its pitch. Each line starts with words
// told apart by their top bits: 0xC000 and above skip rows, 0x8000 to 0xBFFF carry a last pixel,
// and lower values are the packet count. Rows decoded before a refusal stay changed.
bool ChunkDeltaFlc(Cursor c, const Target& t) {
    const int64_t limit = int64_t(t.pitch) * t.height;
    uint16_t lines;
    if (!c.Word(&lines)) return false;
    int64_t offset = 0;
    for (uint32_t line = 0; line < lines; ++line) {
        uint16_t w;
        if (!c.Word(&w)) return false;
        while (w >= 0xC000) {
            // The word is a negative row count: 0xFFFE is -2 and moves the offset down two
            // pitches. Reaching the limit exactly is allowed, since nothing is drawn until Holds
            // has passed the run.
            offset += -int64_t(int16_t(w)) * t.pitch;
            if (offset > limit || !c.Word(&w)) return false;
        }
        // The line's first pixel: the packets and the last pixel count from it.
        const int64_t lineStart = offset;
        int32_t lastPixel = -1;
        if (w >= 0x8000) {
            // The low byte is the pixel's colour. The packet count is then in the following word.
            lastPixel = w & 0xFF;
            if (!c.Word(&w)) return false;
        }
        for (uint32_t packet = 0; packet < w; ++packet) {
            uint8_t skip, code;
            if (!c.Byte(&skip) || !c.Byte(&code)) return false;
            offset += skip;
            if (offset > limit) return false;
            int32_t count = int8_t(code);
            if (count == 0) continue;
            const uint8_t* src;
            // Counts are in pairs of pixels. Count 3 copies six bytes from the chunk; count -3
            // also covers six pixels but reads only one pair and writes it three times.
            int64_t n = count > 0 ? 2 * int64_t(count) : -2 * int64_t(count);
            if (!c.Bytes(count > 0 ? n : 2, &src) || !t.Holds(offset, n)) return false;
            uint8_t* dst = t.pixels + offset;
            if (count > 0) {
                std::memcpy(dst, src, size_t(n));
            } else {
                for (int64_t k = 0; k < n; k += 2) {
                    dst[k] = src[0];
                    dst[k + 1] = src[1];
                }
            }
            WidenBox(t, offset, n);
            offset += n;
        }
        // The last pixel of an odd width, which no word of the line holds,
        // goes to the line's end wherever its packets stopped; the line is
        // done.
        if (lastPixel >= 0) {
            const int64_t last = lineStart + t.width - 1;
            if (!t.Holds(last, 1)) return false;
            t.pixels[last] = uint8_t(lastPixel);
            WidenBox(t, last, 1);
            // Moves the offset into this row even if no packet did, so that the rounding below
            // goes on to the next row. The max keeps an offset that the packets have already taken
            // further.
            offset = std::max(offset, last + 1);
        }
        // Rounds up to the start of a row. At pitch 640 a line that stopped at 650 goes on at
        // 1280, while one that filled its row and stands at 640 is already at the next and stays.
        offset = (offset + t.pitch - 1) / t.pitch * t.pitch;
    }
    return true;
}

// DELTA_FLI: the first line changed and the count of lines, then per line a
// count of byte packets, each a skip and a signed count: so many bytes
// copied, or (negative) one byte repeated.
bool ChunkDeltaFli(Cursor c, const Target& t) {
    uint16_t first, lines;
    // The sum is taken in 64 bits and tested once, so every row of the loop below lies inside the
    // animation.
    if (!c.Word(&first) || !c.Word(&lines) || int64_t(first) + lines > t.height) return false;
    for (int64_t y = first; y < int64_t(first) + lines; ++y) {
        const int64_t row = y * t.pitch;
        uint8_t packets;
        if (!c.Byte(&packets)) return false;
        int64_t col = 0;
        for (uint32_t p = 0; p < packets; ++p) {
            uint8_t skip, code;
            if (!c.Byte(&skip) || !c.Byte(&code)) return false;
            col += skip;
            const int32_t count = int8_t(code);
            // Counts are single bytes here, not the pairs of DELTA_FLC: code 0xFD is -3 and
            // repeats one byte over three pixels.
            const int64_t n = count >= 0 ? count : -int64_t(count);
            const uint8_t* src;
            if (!c.Bytes(count >= 0 ? n : 1, &src)) return false;
            if (n == 0) continue;
            // The skips are not tested when they are added. A column past the edge matters only if
            // a run is drawn there, and this test catches it before the write.
            if (col + n > t.width) return false;
            if (count > 0) std::memcpy(t.pixels + row + col, src, size_t(n));
            else std::memset(t.pixels + row + col, src[0], size_t(n));
            WidenBox(t, row + col, n);
            col += n;
        }
    }
    return true;
}

// Copies the cleared port to the display at once and leaves the changed box alone, so the black
// screen appears without a blit by the caller.
void ChunkBlack() {
    PortClear(&ScreenPort, 1);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
}

// Reads and decodes the next frame of the open animation. The GENERAL port
// must be locked as the chunk buffer.
bool PlayOneFrame() {
    int32_t file = g_Flc.file;
    uint8_t head[kFlcFrameHeaderSize];
    if (!ReadExactly(file, head, kFlcFrameHeaderSize)) return false;
    uint32_t frameSize = LE32(head);
    if (LE16(head + 4) != kFlcFrameMagic || frameSize < uint32_t(kFlcFrameHeaderSize)) return false;
    // What the frame's size leaves for its chunks. A LITERAL chunk holds 2
    // bytes more than its size field says (the paint program that writes
    // cels counts it so: its data is size - 4 bytes), and a frame's size may
    // count those bytes or not: grace is what the LITERAL chunks so far may
    // have taken beyond it.
    int64_t left = int64_t(frameSize) - kFlcFrameHeaderSize;
    int64_t grace = 0;
    uint16_t chunks = LE16(head + 6);
    // The box covers one frame only; without the reset PlayFlcToDisplay would blit the areas of
    // earlier frames again.
    ResetBox();
    for (uint32_t i = 0; i < chunks; ++i) {
        uint8_t ch[kFlcChunkHeaderSize];
        if (!ReadExactly(file, ch, kFlcChunkHeaderSize)) return false;
        uint32_t size = LE32(ch);
        uint16_t type = LE16(ch + 4);
        int64_t held = size;
        if (type == kFlcLiteral) {
            held += kFlcLiteralSizeShortfall;
            grace += kFlcLiteralSizeShortfall;
        }
        // A LITERAL chunk of 100 pixels has 104 in its size field and holds 106 bytes. In a frame
        // of size 120, left is 104 and grace 2, so it passes and left ends at -2, which the return
        // below accepts as nothing more to skip.
        if (held < kFlcChunkHeaderSize || held > left + grace) return false;
        left -= held;
        int64_t bytes = held - kFlcChunkHeaderSize;
        // The type and the size are tested before the read, because the read writes straight into
        // the GENERAL port and chunkCapacity is all the room it has.
        if (!FlcChunkName(type) || bytes > g_Flc.chunkCapacity) return false;
        if (!ReadExactly(file, g_Flc.chunkBuffer, int32_t(bytes))) return false;
        if (!FlcDecodeChunk(type, g_Flc.chunkBuffer, int32_t(bytes))) return false;
    }
    // Whatever the frame holds beyond its chunks is passed over.
    return left <= 0 || (left <= INT32_MAX && CoreFileSeek(file, int32_t(left), 3));
}

// The chunk buffer for the frames of one call.
bool LockChunkBuffer() {
    g_Flc.chunkBuffer = PortLock(&GeneralPort);
    if (!g_Flc.chunkBuffer) {
        LogErr("DD Error", __FILE__, __LINE__);
        return false;
    }
    g_Flc.chunkCapacity = int32_t(GeneralPort.pitch) * GeneralPort.rows;
    return true;
}

void UnlockChunkBuffer() { PortUnlock(&GeneralPort); }

}  // namespace

// Doubles as the list of accepted types: PlayOneFrame refuses a frame with a chunk that has no
// name here. A new chunk type needs an entry here as well as a case in FlcDecodeChunk.
const char* FlcChunkName(uint16_t type) {
    switch (type) {
        case kFlcColor256: return "COLOR_256";
        case kFlcDeltaFlc: return "DELTA_FLC";
        case kFlcColor64: return "COLOR_64";
        case kFlcDeltaFli: return "DELTA_FLI";
        case kFlcBlack: return "BLACK";
        case kFlcByteRun: return "BYTE_RUN";
        case kFlcLiteral: return "LITERAL";
        case kFlcPostageStamp: return "PSTAMP";
        default: return nullptr;
    }
}

int16_t FlcDecodeChunk(uint16_t type, const uint8_t* data, int32_t size) {
    if (!data || size < 0) return 0;
    Cursor c{data, data + size};
    switch (type) {
        case kFlcColor256:
        case kFlcColor64: return ChunkColor(c) ? 1 : 0;
        // The small preview picture is no part of the frame, so it is accepted and passed over.
        case kFlcPostageStamp: return 1;
        case kFlcBlack: ChunkBlack(); return 1;
        case kFlcDeltaFli:
        case kFlcDeltaFlc:
        case kFlcByteRun:
        case kFlcLiteral: break;
        default: return 0;
    }
    Target t;
    if (!ScreenTarget(&t)) return 0;
    bool ok = type == kFlcDeltaFlc   ? ChunkDeltaFlc(c, t)
              : type == kFlcDeltaFli ? ChunkDeltaFli(c, t)
              : type == kFlcByteRun  ? ChunkByteRun(c, t)
                                     : ChunkCopy(c, t);
    // ScreenTarget left the port locked, so it is unlocked whether or not the decoder accepted the
    // chunk.
    PortUnlock(&ScreenPort);
    return ok ? 1 : 0;
}

int16_t FlcOpen(const char* path, int32_t* file) {
    if (file) *file = kCoreFileNone;
    int32_t h = kCoreFileNone;
    if (!CoreFileOpen(path ? path : "", &h, kFileRead)) return 0;
    // Measured whole: a file past 2 GB is not taken for an empty one.
    const int64_t fileSize = CoreFileSize64(h);
    if (!LockChunkBuffer()) {
        CoreFileClose(h);
        return 0;
    }
    // The new state is built aside and replaces g_Flc only when the header has passed. The staging
    // table is carried over because a colour chunk may set only some entries and leave the others
    // to the colours before it.
    FlcState s;
    std::memcpy(s.staging, g_Flc.staging, sizeof(s.staging));
    s.targetPitch = PicPort.pitch;
    s.targetHeight = PicPort.height;
    s.targetWidth = PicPort.width;
    uint8_t head[kFlcHeaderSize];
    bool ok = ReadExactly(h, head, kFlcHeaderSize) && LE16(head + 4) == kFlcMagic;
    // The header's offset of the first frame. It has to lie behind the header and within the file,
    // or the seek below would land outside the frames.
    uint32_t first = ok ? LE32(head + 80) : 0;
    if (ok) {
        s.frameCount = LE16(head + 6);
        s.width = LE16(head + 8);
        s.height = LE16(head + 10);
        s.speed = int32_t(LE32(head + 16));
        // The animation has to fit the PIC port's size; the screen port's own size is tested
        // later, by ScreenTarget at each pixel chunk.
        ok = s.width >= 1 && s.height >= 1 && s.width <= s.targetWidth && s.width <= s.targetPitch &&
             s.height <= s.targetHeight && first >= uint32_t(kFlcHeaderSize) && int64_t(first) <= fileSize;
    }
    ok = ok && CoreFileSeek(h, int32_t(first), 1);
    UnlockChunkBuffer();
    if (!ok) {
        CoreFileClose(h);
        return 0;
    }
    s.slack = s.targetWidth - s.width;
    s.centreX = s.slack / 2;
    s.centreY = (s.targetHeight - s.height) / 2;
    s.file = h;
    s.nextFrame = 0;
    // This also clears chunkBuffer and chunkCapacity, so whoever plays frames has to call
    // LockChunkBuffer again.
    g_Flc = s;
    ResetBox();
    if (file) *file = h;
    return 1;
}

int16_t FlcPlayFrames(int32_t file, int32_t last) {
    if (file < 0 || file != g_Flc.file) return 0;
    int32_t stop = std::min<int32_t>(last, g_Flc.frameCount);
    // The buffer is locked only if there is a frame to play. The unlock below repeats this
    // condition and so has to come before nextFrame is moved.
    if (g_Flc.nextFrame < stop && !LockChunkBuffer()) return 0;
    for (int32_t frame = g_Flc.nextFrame; frame < stop; ++frame) {
        // Starts the clock without waiting on it: the frames of one call are decoded back to back,
        // and any pacing is up to the caller.
        CountdownClocks[0] = g_Flc.speed / 60;
        if (!PlayOneFrame()) {
            UnlockChunkBuffer();
            return 0;
        }
    }
    if (g_Flc.nextFrame < stop) UnlockChunkBuffer();
    g_Flc.nextFrame = stop;
    return 1;
}

void FlcClose(int32_t file) {
    if (file < 0) return;
    CoreFileClose(file);
    if (file == g_Flc.file) g_Flc.file = kCoreFileNone;
}

// Goes through FlcOpen and so takes over g_Flc. Called while another animation is open, it would
// end that one's playing, since FlcPlayFrames accepts only the handle in g_Flc.
int32_t GetFlcFrameCount(const char* name) {
    std::string path = name ? name : "";
    ForceExtension(&path, ".FLC");
    if (!MakeDataPath(&path, 6)) return 0;
    int32_t file;
    if (!FlcOpen(path.c_str(), &file)) return 0;
    int32_t count = g_Flc.frameCount;
    FlcClose(file);
    return count;
}

int32_t PlayFlcToDisplay(const char* path) {
    int32_t file;
    if (!FlcOpen(path, &file)) return 0;
    if (!LockChunkBuffer()) {
        FlcClose(file);
        return 0;
    }
    int32_t result = 1;
    for (int32_t frame = 0; frame < g_Flc.frameCount; ++frame) {
        CountdownClocks[0] = 1;
        if (!PlayOneFrame()) {
            result = 0;
            break;
        }
        if (g_Flc.boxMinX <= g_Flc.boxMaxX && g_Flc.boxMinY <= g_Flc.boxMaxY) {
            // The box is in the animation's own coordinates, so the centring offset is added on
            // the display side only. The + 1 turns the inclusive maximums into a width and a
            // height.
            PortBlit(&DisplayPort, DisplayPort.bounds.left + g_Flc.centreX + g_Flc.boxMinX,
                     DisplayPort.bounds.top + g_Flc.centreY + g_Flc.boxMinY, g_Flc.boxMaxX - g_Flc.boxMinX + 1,
                     g_Flc.boxMaxY - g_Flc.boxMinY + 1, &ScreenPort, g_Flc.boxMinX, g_Flc.boxMinY);
        }
        bool clicked = false;
        // Messages are pumped at least once a frame, even if the clock has already run out, so a
        // click is noticed during slow decoding too. The flag is cleared before each pump so that
        // only a new press counts.
        do {
            CoreInput.leftPressed = 0;
            CorePumpMessage();
            clicked = CoreInput.leftPressed != 0;
        } while (!clicked && CountdownClocks[0] != 0);
        if (clicked) break;
    }
    UnlockChunkBuffer();
    FlcClose(file);
    return result;
}

int32_t FlcPreview(const char* path, int16_t* shown, int16_t* frameCount, int16_t* colour) {
    int32_t file;
    if (!FlcOpen(path, &file)) return 0;
    PortClear(&ScreenPort, 0);
    PaletteFadeIn(1);
    if (shown) *shown = 1;
    if (frameCount) *frameCount = int16_t(g_Flc.frameCount);
    // The end is exclusive: the first call decodes frame 0 and the second frame 1 on top of it.
    // The port was cleared before, so pixels that neither frame writes do not keep an older
    // picture.
    FlcPlayFrames(file, 1);
    FlcPlayFrames(file, 2);
    PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
    if (colour) *colour = PortMostCommonColour(&ScreenPort);
    FlcClose(file);
    return 1;
}

int16_t PortMostCommonColour(const Port* port) {
    if (!port || !port->pixels) return 1;
    uint32_t counts[256] = {};
    // Counts whole rows of pitch bytes. A negative pitch is taken as 0, which counts nothing and
    // gives the answer 1.
    size_t bytes = size_t(PortDrawHeight(port)) * size_t(std::max<int16_t>(port->pitch, 0));
    for (size_t i = 0; i < bytes; ++i) ++counts[port->pixels[i]];
    int16_t best = 1;
    for (int16_t i = 1; i <= 253; ++i)
        if (counts[i] > counts[best]) best = i;
    return best;
}

namespace {
enum class PaletteRead { Ok, NotOpened, TooShort, TooLarge };
// Reads the file's first 776 bytes into bytes; size receives its length.
PaletteRead ReadPaletteBytes(const char* path, uint8_t* bytes, int64_t* size) {
    int32_t file;
    if (!CoreFileOpen(path ? path : "", &file, kFileRead)) return PaletteRead::NotOpened;
    constexpr int64_t kLargestPaletteFile = 64 << 10;
    *size = CoreFileSize64(file);
    // Up to 65536 bytes are accepted and only the first 776 are read, so a palette file with more
    // data behind its colours still loads.
    const bool large = *size > kLargestPaletteFile;
    const bool ok = !large && ReadExactly(file, bytes, kPaletteFileSize);
    CoreFileClose(file);
    return large ? PaletteRead::TooLarge : ok ? PaletteRead::Ok : PaletteRead::TooShort;
}
void StorePalette(const uint8_t* bytes, PalEntry* palette) {
    const uint8_t* rgb = bytes + kPaletteFileHeader;
    for (int i = 0; i < 256; ++i) {
        palette[i].red = rgb[3 * i];
        palette[i].green = rgb[3 * i + 1];
        palette[i].blue = rgb[3 * i + 2];
    }
}
}  // namespace

int32_t LoadPaletteFile(const char* path, PalEntry* palette) {
    uint8_t bytes[kPaletteFileSize];
    int64_t size = 0;
    const PaletteRead read = ReadPaletteBytes(path, bytes, &size);
    if (read == PaletteRead::NotOpened) {
        plat::MessageBox("Cannot open palette file!", "Error", plat::MB_OK | plat::MB_ICONERROR);
        return 0;
    }
    if (read != PaletteRead::Ok) {
        plat::MessageBox("Palette file too short!", "Error", plat::MB_OK | plat::MB_ICONERROR);
        return 0;
    }
    if (!palette) return 0;
    StorePalette(bytes, palette);
    return 1;
}

// The reason is written through why without a test, so it must not be null. A null palette gives 0
// and leaves why as it was.
int32_t ReadPaletteFile(const char* path, PalEntry* palette, std::string* why) {
    uint8_t bytes[kPaletteFileSize];
    int64_t size = 0;
    switch (ReadPaletteBytes(path, bytes, &size)) {
        // Asked straight after the failed open, before another file call can replace the system's
        // error.
        case PaletteRead::NotOpened: *why = plat::FileErrorText(); return 0;
        case PaletteRead::TooLarge:
            *why = "it holds " + std::to_string(size) + " bytes, far more than a palette file";
            return 0;
        case PaletteRead::TooShort:
            *why = "shorter than a palette file (" + std::to_string(kPaletteFileSize) + " bytes)";
            return 0;
        case PaletteRead::Ok: break;
    }
    // A file of nothing but zeros is a disk's damage, not a palette anyone
    // made: its header is empty too.
    if (std::all_of(bytes, bytes + kPaletteFileSize, [](uint8_t b) { return b == 0; })) {
        *why = "it holds nothing but zeros";
        return 0;
    }
    if (!palette) return 0;
    StorePalette(bytes, palette);
    return 1;
}

void ShowPortOnDisplay(Port* port) { PortCopyRect(port, &DisplayPort, &ScreenRect, &ScreenRect); }

void FlcResetForTests() {
    // A test that stopped in mid-animation may have left its file open; it has to be closed before
    // the handle is lost with the old state.
    if (g_Flc.file >= 0) CoreFileClose(g_Flc.file);
    g_Flc = FlcState{};
}
KEZ_REGISTER_TEST_RESET(g_flcResetRegistered, Graphics, &FlcResetForTests);
