// Slot previews: file format, capture, reading, writing, drawing and the
// slot numbers of the save folder.
#include "game/preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/arch.h"
#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "rules/mapfiles.h"
#include "sprite/cursor.h"
#include "sprite/rle_encode.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite_build.h"

namespace {

constexpr const char* kSaveFolder = "save_g";
constexpr uint8_t kTransparent = 0;
constexpr int16_t kDateColour = 246;
constexpr int16_t kDateFont = 1;
constexpr int16_t kPreviewFrame = 4;   // the save and load screens' menu whose item 1 frames the preview

struct PreviewState {
    int16_t saveMode = 0;
    SlotPreviewHeader header;
    uint8_t* block = nullptr;   // sprite header + rows
    int64_t blockBytes = 0;
    int32_t pictureSize = 0;    // 0: no picture to show or write
    Sprite sprite;
};
PreviewState g;

void Put16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v) & 0xFF);
    p[1] = uint8_t(uint16_t(v) >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
int16_t Get16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Report(const char* text) { LogErr(text, __FILE__, __LINE__); }

void ClearPicture() {
    g.pictureSize = 0;
    g.sprite = Sprite{};
}

// Reads the whole file and checks it; with keep the picture lands in the
// preview block. The header goes to *header in every successful case; why
// (when given) says what was wrong otherwise.
bool LoadPreviewFile(const std::string& path, bool keep, SlotPreviewHeader* header, std::string* why = nullptr) {
    std::string ignored;
    if (!why) why = &ignored;
    ArchStream* s = ArchOpen(path, "rb");
    if (!s) {
        *why = plat::FileErrorText();
        if (!ArchReadsQuiet()) Report("WARNING: Could not load save data file.");
        return false;
    }
    ShowBusyCursor();
    uint8_t raw[kPreviewHeaderBytes];
    bool ok = ArchRead(raw, kPreviewHeaderBytes, s) != 0 && DecodePreviewHeader(raw, header);
    uint8_t* block = nullptr;
    const int32_t size = ok ? int32_t(header->pictureSize) : 0;
    if (ok) {
        block = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, size));
        ok = block && ArchRead(block, size, s) != 0 && ArchCheckIntact(s) != 0;
    }
    // A file the reader refused says why; one it took is judged as a preview.
    const std::string refusal = ArchRefusal(s);
    ArchClose(s);
    Sprite sprite;
    ok = ok && DecodePreviewPicture(block, size, &sprite);
    if (!ok) *why = refusal.empty() ? "not a saved game's preview" : refusal;
    if (ok && keep) {
        FreePreviewBuffer();
        g.block = block;
        g.blockBytes = size;
        g.pictureSize = size;
        g.sprite = sprite;
        g.header = *header;
        block = nullptr;
    }
    if (block) CORE_FREE_PTR(block);
    ShowArrowCursor();
    return ok;
}

}  // namespace

int64_t PreviewPictureBound(int32_t width, int32_t height) {
    return kSpriteRecordHeaderSize + RleEncodeBound(width, height);
}

void EncodePreviewHeader(const SlotPreviewHeader& h, uint8_t out[kPreviewHeaderBytes]) {
    Put32(out, h.pictureSize);
    Put32(out + 4, uint32_t(h.marker));
    std::memcpy(out + 8, h.description, kPreviewTextBytes);
    std::memcpy(out + 8 + kPreviewTextBytes, h.dateStamp, kPreviewTextBytes);
    out[8 + kPreviewTextBytes - 1] = 0;
    out[kPreviewHeaderBytes - 1] = 0;
}

bool DecodePreviewHeader(const uint8_t in[kPreviewHeaderBytes], SlotPreviewHeader* h) {
    h->pictureSize = Get32(in);
    h->marker = int32_t(Get32(in + 4));
    std::memcpy(h->description, in + 8, kPreviewTextBytes);
    std::memcpy(h->dateStamp, in + 8 + kPreviewTextBytes, kPreviewTextBytes);
    h->description[kPreviewTextBytes - 1] = 0;
    h->dateStamp[kPreviewTextBytes - 1] = 0;
    return h->marker == kPreviewMarker && h->pictureSize >= uint32_t(kSpriteRecordHeaderSize) &&
           int64_t(h->pictureSize) <= PreviewPictureBound(kPreviewMaxWidth, kPreviewMaxHeight);
}

bool DecodePreviewPicture(const uint8_t* block, int64_t size, Sprite* sprite) {
    if (!block || size < kSpriteRecordHeaderSize) return false;
    const int16_t width = Get16(block + 4), height = Get16(block + 6);
    if (width < 1 || width > kPreviewMaxWidth || height < 1 || height > kPreviewMaxHeight) return false;
    const int64_t rowBytes = size - kSpriteRecordHeaderSize;
    if (rowBytes > RleEncodeBound(width, height)) return false;
    int64_t used = 0;
    const uint8_t* rows = block + kSpriteRecordHeaderSize;
    if (!SpriteRowsValid(rows, rowBytes, width, height, &used) || used != rowBytes) return false;
    *sprite = Sprite{};
    sprite->x = Get16(block);
    sprite->y = Get16(block + 2);
    sprite->width = width;
    sprite->height = height;
    sprite->rowBytes = int32_t(rowBytes);
    sprite->rows = rows;
    return true;
}

std::string SlotPreviewPath(int32_t slot) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/KEZS%d.SAP", kSaveFolder, int(slot));
    return name;
}

std::string SavedGamePath(int32_t slot) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/A%07d.SAV", kSaveFolder, int(slot));
    return name;
}

int32_t ParseSlotFileName(const std::string& name) {
    if (name.size() < 9 || name.size() > 13) return 0;
    if (!plat::NamesEqualIgnoreCase(name.substr(0, 4), "KEZS") ||
        !plat::NamesEqualIgnoreCase(name.substr(name.size() - 4), ".SAP"))
        return 0;
    const std::string digits = name.substr(4, name.size() - 8);
    if (digits.empty() || digits[0] == '0') return 0;
    int32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
        if (n > kMaxSlotNumber) return 0;
    }
    return n;
}

std::vector<std::string> SlotFiles(int32_t slot) {
    const std::string savePath = SavedGamePath(slot);
    return {CompanionTextPath(savePath), SlotPreviewPath(slot), savePath};
}

namespace {

// The slot a hidden file an interrupted save left belongs to (a staged
// ".A0000001.SAV.new", a temporary "..KEZS1.SAP.new.XXXXXX"); 0 when none.
int32_t SlotOfLeftover(const std::string& name) {
    size_t at = name.find_first_not_of('.');
    if (at == 0 || at == std::string::npos) return 0;
    // Up to count digits from the position: the slot number they make.
    auto digits = [&](size_t from, size_t count) {
        int32_t n = 0;
        for (size_t k = from; k < name.size() && k < from + count && name[k] >= '0' && name[k] <= '9'; ++k)
            n = n * 10 + (name[k] - '0');
        return n >= 1 && n <= kMaxSlotNumber ? n : 0;
    };
    if ((name[at] == 'A' || name[at] == 'a') && name.size() > at + 8 && name[at + 8] == '.') return digits(at + 1, 7);
    if (name.size() > at + 4 && plat::NamesEqualIgnoreCase(name.substr(at, 4), "KEZS")) return digits(at + 4, 6);
    return 0;
}

// What earlier builds staged a slot's saved game and its text under:
// "new-A0000001.SAV" and "new-A0000001.txt", and the temporaries of their
// writers (".new-A0000001.SAV.XXXXXX"). Nothing ever takes them into a slot.
bool IsOldStagingFile(const std::string& name) {
    const size_t at = name.size() > 0 && name[0] == '.' ? 1 : 0;
    if (name.size() < at + 16 || !plat::NamesEqualIgnoreCase(name.substr(at, 4), "new-")) return false;
    const std::string rest = name.substr(at + 4);
    if (rest[0] != 'A' && rest[0] != 'a') return false;
    for (size_t k = 1; k <= 7; ++k)
        if (rest[k] < '0' || rest[k] > '9') return false;
    const std::string ext = rest.substr(8, 4);
    if (!plat::NamesEqualIgnoreCase(ext, ".SAV") && !plat::NamesEqualIgnoreCase(ext, ".txt")) return false;
    // The name alone (the staged file), or a writer's temporary: a dot and
    // six characters more.
    return (at == 0 && rest.size() == 12) || (at == 1 && rest.size() == 19 && rest[12] == '.');
}

// Saves interrupted at any moment are finished or undone, and what they
// left is removed, before the slots are listed; so are the staging files an
// earlier build left.
void RecoverInterruptedSaves() {
    std::vector<plat::DirEntry> entries;
    if (!plat::FileExists(kSaveFolder) || !plat::ListDirectory(kSaveFolder, &entries)) return;
    std::vector<int32_t> slots;
    for (const plat::DirEntry& e : entries) {
        if (e.directory) continue;
        if (IsOldStagingFile(e.name)) {
            plat::FileDelete(std::string(kSaveFolder) + "/" + e.name);
            continue;
        }
        if (const int32_t n = SlotOfLeftover(e.name); n > 0 && std::find(slots.begin(), slots.end(), n) == slots.end())
            slots.push_back(n);
    }
    for (int32_t n : slots) RecoverFileSet(SlotFiles(n));
}

}  // namespace

std::vector<SlotInfo> ListSavedSlots() {
    std::vector<SlotInfo> out;
    std::vector<plat::DirEntry> entries;
    RecoverInterruptedSaves();
    if (!plat::FileExists(kSaveFolder) || !plat::ListDirectory(kSaveFolder, &entries)) return out;
    // The slots passed over, each with why: said in one box for the list
    // (a box for each would stand between the player and the list).
    std::string notListed;
    for (const plat::DirEntry& e : entries) {
        // A folder of a slot's name is named too, with why: it takes the
        // slot's number, and the player looks for his game under it.
        const int32_t n = ParseSlotFileName(e.name);
        if (n == 0) continue;
        // Two names for one number ("kezs3.sap" beside "KEZS3.SAP") list once.
        if (std::any_of(out.begin(), out.end(), [n](const SlotInfo& s) { return s.slot == n; })) continue;
        const std::string path = std::string(kSaveFolder) + "/" + e.name;
        std::string why;
        SlotPreviewHeader header;
        if (e.link) {
            // A slot's file is the save's own, never a link to some other file.
            why = "a link to another file, not a saved game's own file";
        } else {
            ArchQuietReads quiet;
            LoadPreviewFile(path, false, &header, &why);
        }
        if (!why.empty()) {
            const std::string line = ArchShownPath(path) + ": " + why;
            LOG_MSG(("save slot not listed: " + line).c_str());
            notListed += "\n" + line + ".";
            continue;
        }
        out.push_back({n, header.description});
    }
    if (!notListed.empty())
        Report(("Saved games not listed: their previews cannot be read." + notListed).c_str());
    std::sort(out.begin(), out.end(), [](const SlotInfo& a, const SlotInfo& b) { return a.slot < b.slot; });
    return out;
}

int32_t NextFreeSlot() {
    for (int32_t n = 1; n <= kMaxSlotNumber; ++n)
        if (!plat::FileExists(SlotPreviewPath(n)) && !plat::FileExists(SavedGamePath(n))) return n;
    return 0;
}

// ---- The screens' preview ------------------------------------------------------------------
int16_t AllocPreviewBuffer() {
    FreePreviewBuffer();
    const int64_t bytes = PreviewPictureBound(ScreenPort.width, ScreenPort.height);
    if (bytes <= kSpriteRecordHeaderSize || bytes > INT32_MAX) return 0;
    g.block = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, int32_t(bytes)));
    if (!g.block) return 0;
    g.blockBytes = bytes;
    return 1;
}

int16_t AllocPreviewBlock(int32_t size) {
    FreePreviewBuffer();
    if (size < kSpriteRecordHeaderSize) return 0;
    g.block = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, size));
    if (!g.block) return 0;
    g.blockBytes = size;
    return 1;
}

void FreePreviewBuffer() {
    if (g.block) CORE_FREE_PTR(g.block);
    g.block = nullptr;
    g.blockBytes = 0;
    ClearPicture();
}

void SetPreviewSaveMode(int16_t on) { g.saveMode = on ? 1 : 0; }

void DrawDateStamp(Port* port, const Rect16& rect) {
    const plat::LocalTime t = plat::GetLocalTime();
    std::snprintf(g.header.dateStamp, sizeof g.header.dateStamp, "%2d/%2d/%2d  %2d:%2d", t.month, t.day, t.year,
                  t.hour, t.minute);
    const int16_t height = MenuFontHeight(kDateFont);
    if (!port || height <= 0) return;
    MenuSetFontColor(kDateFont, kDateColour, 1);
    MenuDrawText(port, kDateFont, g.header.dateStamp, int16_t(rect.left + 4), int16_t(rect.bottom - height - 1));
}

int32_t CaptureSlotPreview(Port* port, const Rect16& rect) {
    ClearPicture();
    if (!port || !port->pixels || !g.block) return 0;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (rect.left < 0 || rect.top < 0 || w < 1 || h < 1 || w > kPreviewMaxWidth || h > kPreviewMaxHeight ||
        rect.right > port->width || rect.bottom > port->height)
        return 0;
    if (g.saveMode) DrawDateStamp(port, rect);
    const int64_t room = g.blockBytes - kSpriteRecordHeaderSize;
    const int64_t encoded = RleEncodeRect(port, rect, kTransparent, g.block + kSpriteRecordHeaderSize, room);
    if (encoded <= 0) return 0;
    const uint32_t size = uint32_t(encoded + kSpriteRecordHeaderSize);
    uint8_t* p = g.block;
    Put16(p, rect.left);
    Put16(p + 2, rect.top);
    Put16(p + 4, int16_t(w));
    Put16(p + 6, int16_t(h));
    Put16(p + 8, 0);
    Put16(p + 10, 0);
    Put32(p + 12, size);
    Put32(p + 16, 0);   // the rows pointer: a reader points it itself
    Put32(p + 20, 0);
    if (!DecodePreviewPicture(g.block, size, &g.sprite)) return 0;
    g.pictureSize = int32_t(size);
    g.header.pictureSize = size;
    g.header.marker = kPreviewMarker;
    return g.pictureSize;
}

int16_t ReadSlotPreview(const char* path, int16_t withPicture) {
    if (!path) return 0;
    SlotPreviewHeader header;
    if (withPicture) ClearPicture();
    return LoadPreviewFile(path, withPicture != 0, &header) ? 1 : 0;
}

int16_t WriteSlotPreview(int32_t slot) { return WriteSlotPreviewFile(slot, SlotPreviewPath(slot)); }

int16_t WriteSlotPreviewFile(int32_t slot, const std::string& path) {
    if (slot < 1 || slot > kMaxSlotNumber || g.pictureSize <= 0 || !g.block) return 0;
    if (!plat::FileExists(kSaveFolder)) plat::MakeDirectory(kSaveFolder);
    ArchStream* s = ArchOpen(path, "wb");
    if (!s) {
        Report("Could not write file..Check drive space and see if dir exist save_g.");
        return 0;
    }
    // A save writes the preview under a staged name: what goes wrong is told
    // of the slot's own file, and once (by the write or the close).
    ArchSetShownName(s, SlotPreviewPath(slot));
    ShowBusyCursor();
    g.header.marker = kPreviewMarker;
    g.header.pictureSize = uint32_t(g.pictureSize);
    uint8_t raw[kPreviewHeaderBytes];
    EncodePreviewHeader(g.header, raw);
    bool ok = ArchWrite(raw, kPreviewHeaderBytes, s) != 0;
    ok = ok && ArchWrite(g.block, g.pictureSize, s) != 0;
    if (ok) ok = ArchClose(s) != 0;
    else ArchAbandon(s);
    ShowArrowCursor();
    return ok ? 1 : 0;
}

void DrawSlotPreview() {
    const Sprite* sprite = PreviewSprite();
    int16_t x = 0, y = 0, w = 0, h = 0;
    if (!sprite || !MenuGetAttr(kPreviewFrame, 1, kAttrX, &x) || !MenuGetAttr(kPreviewFrame, 1, kAttrY, &y) ||
        !MenuGetAttr(kPreviewFrame, 1, kAttrWidth, &w) || !MenuGetAttr(kPreviewFrame, 1, kAttrHeight, &h))
        return;
    const int32_t W = sprite->width, H = sprite->height;
    const int32_t dx = x + std::abs(W / 3 / 2 - w / 2), dy = y + std::abs(H / 3 / 2 - h / 2);
    // Every third column and row from the first: (W + 2) / 3 by (H + 2) / 3.
    const int32_t shownW = (W + 2) / 3, shownH = (H + 2) / 3;
    if (dx < 0 || dy < 0 || dx + shownW > ScreenPort.width || dy + shownH > ScreenPort.height) return;
    RleDrawScaled(&ScreenPort, sprite, dx, dy, 2);
    const Rect16 r{int16_t(dx), int16_t(dy), int16_t(dx + shownW), int16_t(dy + shownH)};
    PortCopyRect(&ScreenPort, &DisplayPort, &r, &r);
}

SlotPreviewHeader& PreviewHeader() { return g.header; }
const Sprite* PreviewSprite() { return g.pictureSize > 0 ? &g.sprite : nullptr; }
int32_t PreviewPictureSize() { return g.pictureSize; }
int64_t PreviewBufferBytes() { return g.blockBytes; }

void PreviewResetForTests() {
    FreePreviewBuffer();
    g = PreviewState{};
}
KEZ_REGISTER_TEST_RESET(g_previewResetRegistered, Game, &PreviewResetForTests);
