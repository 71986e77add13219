// PCX pictures: the reader into a port, the overlay reader, the screen
// picture loaders and the screen-shot writer. A picture is refused, not
// guessed at, when it is not an 8-bit one-plane run-length picture with its
// palette, when it does not fit its buffer or port, or when its rows end
// early; nothing is ever read or written outside the file's bytes and the
// picture's rectangle.
#include "display/pcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/arch.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "display/fatal.h"
#include "display/palette.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"

// Moves pictures between PCX files and ports. In a load, ReadPicture brings the whole file into a
// buffer, PcxDecodeImage checks it and unpacks it row by row into the port, and ReportRefused
// tells the user when either fails. The screen loaders decode into PicPort and copy onward only
// after success, so a refused picture does not reach the other ports. They share
// g_CurrentPictureName, which must be set before LoadPcxScreen runs. These loads also replace
// GamePalette, but the live colours follow only when the palette code next fills from it. Saving
// encodes each row with PcxEncodeRow.
std::string g_PictureNames[kPictureNames] = {"Pallete", "Pallete"};
std::string g_CurrentPictureName;
int16_t g_CurrentScreenPicture = 0;
int16_t g_LastShownPicture = 0;
int16_t g_CurrentButtonPicture = 0;

namespace {

constexpr int32_t kScreenPictureWidth = 640;
constexpr int32_t kScreenPictureHeight = 480;

// Put together byte by byte, so neither the host's byte order nor alignment matters: 0x7F, 0x02
// gives 0x027F, which is 639.
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutLE16(uint8_t* p, int32_t v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

// The read position in the picture's rows while one is decoded; the rows end
// where the palette begins. Empty between pictures.
struct RowReader {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
    bool truncated = false;
};
// Shared so that PcxDecodeRow can go on from the same position; it allows for one decode at a
// time.
RowReader g_rows;

// Decodes one row of rowBytes bytes, of which the first width go to dst. A
// run stops at the row's end. With Overlay, index 0 is left out.
template <bool Overlay>
bool DecodeRowAs(RowReader& r, uint8_t* dst, int32_t width, int32_t rowBytes) {
    const uint8_t* at = r.at;
    const uint8_t* const end = r.end;
    int32_t col = 0;
    while (col < rowBytes) {
        if (at >= end) break;
        uint8_t value = *at++;
        // Columns from width on are padding: their bytes are consumed, so that the next row starts
        // at the right place, but not written.
        if (value < 0xC0) {   // one pixel
            if (col < width && !(Overlay && value == 0)) dst[col] = value;
            ++col;
            continue;
        }
        if (at >= end) break;
        // The low six bits are the run length: 0xC5 covers five columns. At column 638 of 640 that
        // run stops at 640 and the other three are dropped, not carried into the next row. A
        // length of 0 uses up its two bytes and moves no column.
        int32_t stop = std::min(col + (value & 0x3F), rowBytes);
        value = *at++;
        int32_t shown = std::min(stop, width);
        if (col < shown && !(Overlay && value == 0)) {
            if (shown - col == 1)
                dst[col] = value;
            else
                std::memset(dst + col, value, size_t(shown - col));
        }
        col = stop;
    }
    r.at = at;
    // The input ended inside the row, either between runs or between a count and its value.
    if (col < rowBytes) r.truncated = true;
    return !r.truncated;
}

bool DecodeRow(RowReader& r, uint8_t* dst, int32_t width, int32_t rowBytes, bool overlay) {
    return overlay ? DecodeRowAs<true>(r, dst, width, rowBytes) : DecodeRowAs<false>(r, dst, width, rowBytes);
}

// Reads the whole file into buffer; count receives its size.
PcxStatus ReadPicture(const char* path, uint8_t* buffer, int32_t bufferSize, int32_t* count) {
    int32_t file = kCoreFileNone;
    if (!CoreFileOpen(path ? path : "", &file, kFileRead)) GraphicsFatalFile(1, 0, path ? path : "", plat::FileErrorText());
    // Measured whole: a file past 2 GB is too large, not too short.
    const int64_t length = CoreFileSize64(file);
    // A negative length becomes 0, which ends as too short when there is a buffer. The comparison
    // with bufferSize below uses the unclamped length.
    const int32_t size = length < 0 ? 0 : int32_t(std::min<int64_t>(length, INT32_MAX));
    PcxStatus status = PcxStatus::Ok;
    if (!buffer || length > bufferSize) {
        status = PcxStatus::TooLarge;
    } else if (size < kPcxHeaderSize + kPcxPaletteSize) {
        status = PcxStatus::TooShort;
    } else {
        int32_t got = size;
        if (!CoreFileRead(file, buffer, &got) || got != size) status = PcxStatus::CannotRead;
    }
    CoreFileClose(file);
    *count = size;
    return status;
}

void ReportRefused(const char* path, PcxStatus status) {
    if (status == PcxStatus::NoPixels) {
        LogErr("Failed to get base addr!", __FILE__, __LINE__);
        return;
    }
    const std::string text = std::string("Picture refused\n") + ArchShownPath(path ? path : "") + ": " +
                             PcxStatusText(status) + ".\nThe picture is not shown.";
    LogErr(text.c_str(), __FILE__, __LINE__);
}

// The file at path decoded into the port; 1, or 0 after a report.
int32_t DecodeFile(const char* path, Port* port, uint8_t* buffer, int32_t bufferSize, PalEntry* palette,
                   bool overlay) {
    int32_t size = 0;
    PcxStatus status = ReadPicture(path, buffer, bufferSize, &size);
    if (status == PcxStatus::Ok) status = PcxDecodeImage(buffer, size_t(size), port, palette, overlay);
    if (status == PcxStatus::Ok) return 1;
    ReportRefused(path, status);
    return 0;
}

// Decodes path into PIC with a work buffer of its own; 0 when the buffer
// cannot be had or the picture was refused.
int16_t DecodeIntoPic(const std::string& path) {
    // 1024 * 768 * 2 + 128 + 769 makes 1573761 bytes; a longer file is refused. The buffer is
    // freed before the result is looked at, so a refusal does not leak it.
    void* buffer = CORE_ALLOC_PTR(GMEM_FIXED, kPcxWorkBufferSize);
    if (!buffer) {
        LogErr("DD Error", __FILE__, __LINE__);
        return 0;
    }
    int32_t ok = PcxDecodeToPort(path.c_str(), &PicPort, static_cast<uint8_t*>(buffer), kPcxWorkBufferSize);
    CORE_FREE_PTR(buffer);
    return ok ? 1 : 0;
}

void CopyFullScreen(Port* from, Port* to) { PortCopyRect(from, to, &FullScreenRect, &FullScreenRect); }

bool ValidPicture(int16_t picture) { return picture >= 0 && picture < kPictureNames; }

}  // namespace

const char* PcxStatusText(PcxStatus status) {
    switch (status) {
        case PcxStatus::Ok: return "ok";
        case PcxStatus::TooShort: return "shorter than header and palette";
        case PcxStatus::TooLarge: return "larger than its buffer";
        case PcxStatus::NotPcx: return "not an 8-bit picture with a palette";
        case PcxStatus::DoesNotFit: return "larger than the port";
        case PcxStatus::Truncated: return "rows end early";
        case PcxStatus::NoPixels: return "no pixels to draw into";
        case PcxStatus::CannotRead: return "cannot be read";
    }
    return "";
}

PcxStatus PcxReadHeader(const uint8_t* data, size_t size, PcxHeader* h) {
    // This test comes first because the reads below depend on it: with at least 897 bytes, both
    // offset 67 and the marker at size - 769 exist.
    if (!data || size < size_t(kPcxHeaderSize + kPcxPaletteSize)) return PcxStatus::TooShort;
    h->manufacturer = data[0];
    h->version = data[1];
    h->encoding = data[2];
    h->bitsPerPixel = data[3];
    h->xMin = LE16(data + 4);
    h->yMin = LE16(data + 6);
    h->xMax = LE16(data + 8);
    h->yMax = LE16(data + 10);
    h->planes = data[65];
    h->bytesPerLine = LE16(data + 66);
    // Both limits are inclusive: 0 to 639 is 640 pixels. The difference is signed, so a maximum
    // below its minimum gives a value under 1 and is refused instead of turning into a huge width.
    h->width = int32_t(h->xMax) - h->xMin + 1;
    h->height = int32_t(h->yMax) - h->yMin + 1;
    if (h->manufacturer != 10 || h->encoding != 1 || h->bitsPerPixel != 8 || h->planes != 1) return PcxStatus::NotPcx;
    if (h->width < 1 || h->height < 1 || h->bytesPerLine < h->width) return PcxStatus::NotPcx;
    if (data[size - kPcxPaletteSize] != kPcxPaletteMarker) return PcxStatus::NotPcx;
    return PcxStatus::Ok;
}

PcxStatus PcxDecodeImage(const uint8_t* data, size_t size, Port* port, PalEntry* palette, bool overlay) {
    PcxHeader h;
    PcxStatus status = PcxReadHeader(data, size, &h);
    if (status != PcxStatus::Ok) return status;
    if (!port) return PcxStatus::NoPixels;
    uint8_t* pixels = PortLock(port);
    if (!pixels) return PcxStatus::NoPixels;
    int32_t portHeight = PortDrawHeight(port);
    // This check keeps the row writes below inside the port. Each way out after a successful
    // PortLock has its PortUnlock.
    if (h.width > PortDrawWidth(port) || h.height > portHeight) {
        PortUnlock(port);
        return PcxStatus::DoesNotFit;
    }
    // The rows end at the palette marker, so a run cannot take palette bytes for pixels.
    g_rows = RowReader{data + kPcxHeaderSize, data + size - kPcxPaletteSize, false};
    bool bottomUp = g_DibOrientation == 1;
    for (int32_t r = 0; r < h.height; ++r) {
        // Bottom-up, a 480-row picture in a 768-row port has its first row at 767 and its last at
        // 288.
        int32_t row = bottomUp ? portHeight - 1 - r : r;
        if (!DecodeRow(g_rows, pixels + size_t(row) * port->pitch, h.width, h.bytesPerLine, overlay)) break;
    }
    PortUnlock(port);
    // The read position points into the caller's bytes, which may go as soon
    // as this returns (LoadPcxToPort frees its work buffer): a later
    // PcxDecodeRow finds nothing to read rather than freed memory.
    const bool truncated = g_rows.truncated;
    g_rows = RowReader{};
    // Rows decoded before the shortfall stay in the port, but palette is left untouched.
    if (truncated) return PcxStatus::Truncated;
    if (palette) {
        const uint8_t* rgb = data + size - kPcxPaletteSize + 1;
        for (int i = 0; i < 256; ++i) palette[i] = PalEntry{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 1};
    }
    return PcxStatus::Ok;
}

void PcxDecodeRow(uint8_t* destination, int32_t count) {
    // count is both the width and the row size, so no padding is skipped. Between pictures g_rows
    // is empty: nothing is written, and the truncated mark this leaves is dropped when the next
    // picture starts.
    if (destination) DecodeRow(g_rows, destination, count, count, false);
}

int32_t PcxDecodeToPort(const char* path, Port* port, uint8_t* buffer, int32_t bufferSize) {
    return DecodeFile(path, port, buffer, bufferSize, GamePalette, false);
}

void LoadPcxOverlay(const char* path, Port* port, uint8_t* buffer, int32_t bufferSize) {
    // No status comes back, but DecodeFile has already reported a refusal. The null palette keeps
    // GamePalette as it was.
    DecodeFile(path, port, buffer, bufferSize, nullptr, true);
}

int16_t LoadPcxToPort(const char* name, Port* port) {
    std::string file = name ? name : "";
    ForceExtension(&file, ".PCX");
    // As a picture that cannot be opened, without opening the name.
    const DataFile picture(file, 7);
    if (!picture.found()) GraphicsFatalFile(1, 0, picture.where(), picture.why());
    const std::string& path = picture.path();
    if (!DecodeIntoPic(path)) return 0;
    CopyFullScreen(&PicPort, port);
    return 1;
}

int16_t LoadPcxScreen(int16_t mode) {
    if (!DecodeIntoPic(g_CurrentPictureName + ".pcx")) return 0;
    switch (mode) {
        case 0:
        case 1:
            PortBlit(&DisplayPort, 0, 0, kScreenPictureWidth, kScreenPictureHeight, &PicPort, 0, 0);
            if (mode == 1) {
                CopyFullScreen(&PicPort, &PristinePort);
                CopyFullScreen(&PicPort, &ScreenPort);
            }
            break;
        case 2: CopyFullScreen(&PicPort, &ScreenPort); break;
        case 3: CopyFullScreen(&PicPort, &PristinePort); break;
        case 4: CopyFullScreen(&PicPort, &ButtonPort); break;
        // Any other mode succeeds with the picture in PicPort alone; LoadButtonPicture passes 5
        // for this and does its own copy.
        default: break;
    }
    return 1;
}

int16_t LoadScreenPictureMode(int16_t picture, int16_t mode) {
    if (!ValidPicture(picture)) return 0;
    // Number and name change before the load, so after a refusal they already stand for the new
    // picture. While g_HotZoneScreenInPic is set, only the name follows.
    if (!g_HotZoneScreenInPic) g_CurrentScreenPicture = picture;
    g_CurrentPictureName = g_PictureNames[picture];
    return LoadPcxScreen(mode);
}

void LoadScreenPicture(int16_t picture) {
    if (!LoadScreenPictureMode(picture, 0)) return;
    CopyFullScreen(&PicPort, &ScreenPort);
    CopyFullScreen(&PicPort, &PristinePort);
    g_LastShownPicture = picture;
}

void ShowScreenPicture(int16_t picture) { LoadScreenPicture(picture); }

void LoadButtonPicture(int16_t picture) {
    if (!ValidPicture(picture)) return;
    g_CurrentPictureName = g_PictureNames[picture];
    if (!LoadPcxScreen(5)) return;
    Rect16 r{0, 0, kScreenPictureWidth, kScreenPictureHeight};
    PortCopyRect(&PicPort, &ButtonPort, &r, &r);
    g_CurrentButtonPicture = picture;
}

int32_t PcxEncodeRow(const uint8_t* pixels, int32_t count, uint8_t* out) {
    int32_t n = 0;
    for (int32_t i = 0; i < count;) {
        uint8_t v = pixels[i];
        int32_t run = 1;
        while (i + run < count && run < 63 && pixels[i + run] == v) ++run;
        // A lone value of 0xC0 or more needs a count too, or the reader would take it for one: 200
        // is written as 0xC1, 0xC8. That is the worst case, two bytes for a pixel. A run ends at
        // 63, the most that six bits hold, so 100 equal pixels become runs of 63 and 37.
        if (run >= 2 || v >= 0xC0) out[n++] = uint8_t(0xC0 + run);
        out[n++] = v;
        i += run;
    }
    return n;
}

int32_t SavePcx(const char* path, Port* port, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!path || !port) return 0;
    int64_t pw = PortDrawWidth(port), ph = PortDrawHeight(port);
    int64_t left = x, top = y, w = width, h = height;
    if (pw < 1 || ph < 1) return 0;
    left = left < 0 ? 0 : std::min(left, pw - 1);
    top = top < 0 ? 0 : std::min(top, ph - 1);
    if (w < 1) w = 1;
    // The right edge is cut to the port: left 600 and width 100 in a port 640 wide leave 40. Since
    // left is at most pw - 1, w stays at least 1. The 64-bit sums cannot overflow for any int32_t
    // input.
    if (left + w > pw) w -= left + w - pw;
    if (top + h > ph) h -= top + h - ph;
    if (w < 1 || h < 1) return 0;

    uint8_t* pixels = PortLock(port);
    if (!pixels) return 0;
    int32_t file = kCoreFileNone;
    if (!CoreFileOpen(path, &file, kFileWrite | kFileCreate)) {
        PortUnlock(port);
        return 0;
    }
    auto write = [file](const uint8_t* bytes, int32_t count) {
        int32_t moved = count;
        return CoreFileWrite(file, bytes, &moved) && moved == count;
    };

    uint8_t header[kPcxHeaderSize] = {};
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    PutLE16(header + 8, int32_t(w - 1));
    PutLE16(header + 10, int32_t(h - 1));
    header[65] = 1;
    // The row size equals the width, so rows carry no padding. The minima stay 0 from the
    // initialiser: the file does not record where in the port the rectangle lay.
    PutLE16(header + 66, int32_t(w));
    PutLE16(header + 68, 1);
    bool ok = write(header, kPcxHeaderSize);

    std::vector<uint8_t> row(size_t(w) * 2);
    for (int64_t r = 0; ok && r < h; ++r) {
        const uint8_t* src = pixels + size_t(top + r) * port->pitch + size_t(left);
        ok = write(row.data(), PcxEncodeRow(src, int32_t(w), row.data()));
    }
    PortUnlock(port);

    if (ok) {
        uint8_t palette[kPcxPaletteSize];
        palette[0] = kPcxPaletteMarker;
        for (int i = 0; i < 256; ++i) {
            // These are the wanted colours, not the live ones, so a shot taken in mid-fade is
            // stored at full brightness.
            palette[1 + 3 * i] = GamePalette[i].red;
            palette[2 + 3 * i] = GamePalette[i].green;
            palette[3 + 3 * i] = GamePalette[i].blue;
        }
        ok = write(palette, kPcxPaletteSize);
    }
    if (!ok) {
        plat::FileAbandon(file);
        return 0;
    }
    // Closing counts as part of the write: if it fails, the save has failed.
    return CoreFileClose(file) ? 1 : 0;
}

int32_t SaveScreenShotPcx(const char* path, Port* port, int32_t width, int32_t height) {
    if (!path || !port) return 0;
    if (SavePcx(path, port, 0, 0, width, height)) return 1;
    const std::string text = "Could not save " + ArchShownPath(path) + ": " + plat::FileErrorText() + ".";
    LogErr(text.c_str(), __FILE__, __LINE__);
    return 0;
}

void PcxResetForTests() {
    for (std::string& n : g_PictureNames) n.clear();
    // These are the names the table starts with; the other entries are empty there too.
    g_PictureNames[0] = g_PictureNames[1] = "Pallete";
    g_CurrentPictureName.clear();
    g_CurrentScreenPicture = 0;
    g_LastShownPicture = 0;
    g_CurrentButtonPicture = 0;
    g_rows = RowReader{};
}
KEZ_REGISTER_TEST_RESET(g_pcxResetRegistered, Graphics, &PcxResetForTests);
