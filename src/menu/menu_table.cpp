// The menu table and the ".mnu" loader.
//
// A menu file is text: the sheet word, three header lines, the font block,
// then menus (11 header lines each) with their item groups (10 lines each)
// up to a "~" line. Some lines are read "clean" (comments and blank lines
// passed over) and some "raw" (read as they stand), and which reader takes a
// line is part of the format. Lines are cut at 255 characters; numbers keep
// their low 16 bits; the end of the file anywhere ends the parse with what
// was read so far.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/identity.h"
#include "core/log.h"
#include "core/texts.h"
#include "core/types.h"
#include "display/msgbox.h"
#include "menu/game_dialog.h"
#include "menu/hotspot.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "platform/files.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "platform/platform.h"

MainMenu g_MenuTable[kMenuMaxMenus];

namespace {

constexpr int16_t kMenuFolder = 10;

MenuProfileKind g_profileKind = MenuProfileKind::Program;
int16_t g_lastIndex = -1;
int16_t g_fontCounter = 1;

// Area 0: the sheet block (ours) or a lent set.
struct SheetArea {
    void* block = nullptr;            // from CORE_ALLOC_PTR
    Sprite* const* table = nullptr;   // the pointer table (in the block, or lent)
    int32_t count = 0;
    bool lent = false;
} g_sheet;

// Statistics of the current load and the run-long maxima.
int64_t g_spriteMemory = 0;
int16_t g_fileItemMax = 0;
std::vector<char> g_fileBuffer;
int16_t g_runMenuMax = 0, g_runItemMax = 0, g_runFontMax = 0;

void Err(const char* text) { LogErr(text, __FILE__, __LINE__); }
void Msg(const char* text) { LogMsg(text, __FILE__, __LINE__); }

// ---- Line readers ----------------------------------------------------------------
// The whole file is read into memory first; a file larger than this is
// refused (no menu file comes near it).
constexpr int32_t kMenuFileMax = 8 << 20;
// Why the last MenuLoad failed ("<file as it lies>: <why>"), whether there
// was no file to read at all (as opposed to one whose content is refused),
// and the warnings of the failed load, which its one box says.
std::string g_loadProblem;
bool g_loadMissing = false;
std::vector<std::string> g_loadSaid;

// A warning of a load that fails: said in the load's one box.
void Said(const char* text) {
    Msg(text);
    g_loadSaid.push_back(text);
}
constexpr char kEndOfText = 26;   // ends a text file like its end

class MenuReader {
public:
    MenuReader(const char* data, size_t size) : data_(data), size_(size) {
        // Byte 26 ends the text.
        if (const void* end = std::memchr(data_, kEndOfText, size_)) size_ = size_t(static_cast<const char*>(end) - data_);
    }
    // A raw line: as it stands (its line end, LF or CRLF, dropped), cut at
    // 255 characters. False at the end of the file.
    bool Raw(std::string_view* line) {
        if (pos_ >= size_) return false;
        const char* start = data_ + pos_;
        const void* nl = std::memchr(start, '\n', size_ - pos_);
        size_t length = nl ? size_t(static_cast<const char*>(nl) - start) : size_ - pos_;
        pos_ += length + (nl ? 1 : 0);
        if (nl && length > 0 && start[length - 1] == '\r') --length;
        *line = std::string_view(start, std::min<size_t>(length, kMenuLineMax));
        return true;
    }
    // A clean line: comments and lines that end up empty are passed over.
    bool Clean(std::string_view* line) {
        std::string_view raw;
        while (Raw(&raw)) {
            const int32_t n = CleanConfigLine(raw.data(), raw.size(), clean_, sizeof(clean_));
            if (n > 0) {
                *line = std::string_view(clean_, size_t(n));
                return true;
            }
        }
        return false;
    }
    // The first blank-delimited word of the file; false when there is none
    // or it is longer than 255 characters. The clean reader goes on right
    // behind it.
    bool Word(std::string* word) {
        while (pos_ < size_ && IsSpace(data_[pos_])) ++pos_;
        const size_t start = pos_;
        while (pos_ < size_ && !IsSpace(data_[pos_])) ++pos_;
        word->assign(data_ + start, pos_ - start);
        return !word->empty() && word->size() <= size_t(kMenuLineMax);
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
    const char* data_;
    size_t size_;
    size_t pos_ = 0;
    char clean_[kMenuTextSize];
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reads up to count values after the first ":" as "%hd,%hd,..." does: blanks
// before a number are skipped, the comma must follow the number at once.
// Each number keeps its low 16 bits (never undefined). Values not read keep
// what the caller put there. Returns the number of values read.
int ParseValues(std::string_view line, int16_t* out, int count) {
    const void* colon = std::memchr(line.data(), ':', line.size());
    if (!colon) return 0;
    size_t p = size_t(static_cast<const char*>(colon) - line.data()) + 1;
    const size_t n = line.size();
    int read = 0;
    while (read < count) {
        while (p < n && IsSpace(line[p])) ++p;
        bool negative = false;
        if (p < n && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
        if (p >= n || line[p] < '0' || line[p] > '9') break;
        uint16_t value = 0;
        while (p < n && line[p] >= '0' && line[p] <= '9') value = uint16_t(value * 10u + uint16_t(line[p++] - '0'));
        if (negative) value = uint16_t(0u - value);
        out[read++] = int16_t(value);
        if (read < count) {
            if (p >= n || line[p] != ',') break;
            ++p;
        }
    }
    return read;
}

int16_t OneValue(std::string_view line, int16_t keep) {
    int16_t v = keep;
    ParseValues(line, &v, 1);
    return v;
}

void CopyText(char* dest, size_t size, const char* text) {
    std::snprintf(dest, size, "%s", text ? text : "");
}

void CopyText(char* dest, size_t size, std::string_view text) {
    const size_t n = std::min(text.size(), size - 1);
    if (n > 0) std::memcpy(dest, text.data(), n);
    dest[n] = '\0';
}

// The text after the first ":" of a clean line.
std::string_view AfterColon(std::string_view line) {
    const size_t colon = line.find(':');
    return colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
}

// The 11 lines of a menu header; false at the end of the file.
bool ReadMenuHeader(MenuReader& reader, std::string_view first, MainMenu* menu) {
    menu->id = OneValue(first, menu->id);
    std::string_view line;
    int16_t values[9] = {menu->kind, menu->movable, menu->shown, menu->sprite, menu->value6,
                         menu->value7, menu->attachedTo, menu->x, menu->y};
    bool complete = true;
    for (int i = 0; i < 9 && complete; ++i) {
        if (!reader.Clean(&line)) complete = false;
        else values[i] = OneValue(line, values[i]);
    }
    menu->kind = values[0];
    menu->movable = int8_t(values[1] & 0xFF);
    menu->shown = int8_t(values[2] & 0xFF);
    menu->sprite = values[3];
    menu->value6 = values[4];
    menu->value7 = values[5];
    menu->attachedTo = values[6];
    menu->x = values[7];
    menu->y = values[8];
    if (!complete || !reader.Clean(&line)) return false;
    CopyText(menu->name, sizeof(menu->name), AfterColon(line));
    return true;
}

// The 10 lines of an item group; false at the end of the file.
bool ReadItemGroup(MenuReader& reader, std::string_view first, SubMenu* item, int16_t labels) {
    int16_t v[6];
    v[0] = item->id, v[1] = item->linkMenu, v[2] = item->linkItem, v[3] = item->linkValue;
    ParseValues(first, v, 4);
    item->id = v[0], item->linkMenu = v[1], item->linkItem = v[2], item->linkValue = v[3];

    std::string_view line;
    if (!reader.Raw(&line)) return false;
    item->type = OneValue(line, item->type);

    if (!reader.Raw(&line)) return false;
    v[0] = item->frameDelay, v[1] = item->blinkColour, v[2] = item->blinkOn, v[3] = item->blinkPeriod,
    v[4] = item->blinkSprite;
    if (ParseValues(line, v, 5) >= 1) {
        item->frameDelay = v[0];
        item->font = v[0] >= 10 ? int16_t(v[0] / 10) : v[0];
    }
    item->blinkColour = v[1], item->blinkOn = v[2], item->blinkPeriod = v[3], item->blinkSprite = v[4];

    if (!reader.Raw(&line)) return false;
    v[0] = item->enabled, v[1] = item->animRun;
    ParseValues(line, v, 2);
    item->enabled = v[0], item->animRun = v[1];

    if (!reader.Raw(&line)) return false;
    v[0] = item->sprite, v[1] = item->hoverSprite;
    for (int i = 0; i < 4; ++i) v[2 + i] = item->labelSprite[i];
    ParseValues(line, v, 6);
    item->sprite = v[0], item->hoverSprite = v[1];
    for (int i = 0; i < 4 && i < labels; ++i) item->labelSprite[i] = v[2 + i];
    item->baseSprite = item->sprite;

    if (!reader.Raw(&line)) return false;
    item->hotKey = OneValue(line, item->hotKey);

    if (!reader.Raw(&line)) return false;
    v[0] = item->state, v[1] = item->colour, v[2] = item->hoverColour, v[3] = item->textAlign, v[4] = item->hoverHelp;
    ParseValues(line, v, 5);
    item->state = v[0], item->colour = v[1], item->hoverColour = v[2], item->textAlign = v[3];
    item->hoverHelp = int8_t(v[4] & 0xFF);
    item->baseColour = item->colour;

    if (!reader.Raw(&line)) return false;
    item->sprite2 = OneValue(line, item->sprite2);

    if (!reader.Raw(&line)) return false;
    item->clickSound = OneValue(line, item->clickSound);

    if (!reader.Clean(&line)) return false;
    const std::string_view text = AfterColon(line);
    CopyText(item->text, sizeof(item->text), text);
    CopyText(item->help, sizeof(item->help), text);
    return true;
}

// Parses the body into the table; stops at "~", at the end of the file or
// at a capacity warning. False when the file ended without its "~".
bool ParseBody(MenuReader& reader, const std::string& shown) {
    const MenuProfile& profile = MenuActiveProfile();
    bool announced = true;
    std::string_view line;
    while (reader.Raw(&line)) {
        const char c = line.empty() ? '\0' : line[0];
        if (c == '~') return true;
        if (c == '#' || c == ';') continue;
        if (c == '*') {
            announced = true;
            continue;
        }
        if (announced) {
            if (g_lastIndex + 1 >= profile.maxMenus) {
                Err(("WARNING: Too many menus.\n" + shown + ": more menus than the table holds; the rest are not read.")
                        .c_str());
                return true;
            }
            ++g_lastIndex;
            g_runMenuMax = std::max<int16_t>(g_runMenuMax, int16_t(g_lastIndex + 1));
            MainMenu& menu = g_MenuTable[g_lastIndex];
            menu.itemCount = 0;
            announced = false;
            if (!ReadMenuHeader(reader, line, &menu)) return false;
            continue;
        }
        MainMenu& menu = g_MenuTable[g_lastIndex];
        const int16_t count = int16_t(menu.itemCount + 1);
        g_runItemMax = std::max(g_runItemMax, count);
        g_fileItemMax = std::max(g_fileItemMax, count);
        if (count > profile.maxItems) {
            Err(("WARNING: too many sub menus.\n" + shown + ": more items in a menu than the table holds; the rest are "
                 "not read.")
                    .c_str());
            return true;
        }
        menu.itemCount = count;
        if (!ReadItemGroup(reader, line, &menu.items[count - 1], profile.labels)) return false;
    }
    return false;
}

int64_t InKB(int64_t bytes) { return bytes > 1024 ? bytes >> 10 : bytes; }

void LogStatistics(const char* name) {
    const int64_t table = 3681150;
    const int64_t optimized = int64_t(g_runMenuMax) * (int64_t(g_runItemMax) * 1400 + 304) + 2123142;
    const int64_t fonts = MenuFontMemory(), sprites = g_spriteMemory;
    char text[1024];
    std::snprintf(text, sizeof(text),
                  "MENUSYS VER %d File %s\nThere are %d Main Menus and %d Used Sub Menus and %d Fonts.\n"
                  "Sprite Memory = %lld(KB)\nFont   Memory = %lld(KB)\nStruct Memory = %lld(KB)\n"
                  "----------------------------------------\nTotal = %lld(KB)\nOptimized = %lld(KB)\n"
                  "Savings = %lld(KB)\nOverall There are %d Main Menus and %d Used Sub Menus and %d Fonts.",
                  1, name, g_lastIndex + 1, g_fileItemMax, g_fontCounter, (long long)InKB(sprites),
                  (long long)InKB(fonts), (long long)InKB(table), (long long)(InKB(table) + InKB(fonts) + InKB(sprites)),
                  (long long)(InKB(optimized) + InKB(fonts) + InKB(sprites)),
                  (long long)InKB(std::llabs(table - optimized)), g_runMenuMax, g_runItemMax, g_runFontMax);
    Msg(text);
}

}  // namespace

void MenuUseProfile(MenuProfileKind kind) { g_profileKind = kind; }

const MenuProfile& MenuActiveProfile() {
    switch (g_profileKind) {
        case MenuProfileKind::Game: return kMenuGameProfile;
        case MenuProfileKind::Builder: return kMenuBuilderProfile;
        default: return CoreIsBuilder() ? kMenuBuilderProfile : kMenuGameProfile;
    }
}

int16_t MenuLastIndex() { return g_lastIndex; }

int32_t MenuSheetCount() { return g_sheet.table ? g_sheet.count : 0; }

int16_t MenuLoad(const char* name) {
    g_spriteMemory = 0;
    g_fileItemMax = 0;
    menu_internal::ResetFontMemory();
    MenuResetTables();

    g_loadProblem.clear();
    g_loadMissing = false;
    g_loadSaid.clear();
    // A name that is not found is not opened from anywhere else. The whole
    // file is read into a buffer kept from load to load.
    std::vector<char>& bytes = g_fileBuffer;
    int32_t handle = kCoreFileNone;
    DataFile file(name ? name : "", kMenuFolder);
    const std::string shown = file.shown();
    if (!file.found() || !CoreFileOpen(file.path(), &handle, kFileRead)) {
        // No file to read there (missing, a folder, a FIFO): not found, and
        // the problem says which.
        g_loadMissing = true;
        g_loadProblem = shown + ": " + (file.found() ? plat::FileErrorText() : file.why());
        Said("WARNING: .mnu file size = 0.");
        return 0;
    }
    const int64_t size = CoreFileSize64(handle);
    if (size <= 0) {
        CoreFileClose(handle);
        g_loadProblem = shown + ": empty";
        Said("WARNING: .mnu file size = 0.");
        return 0;
    }
    bool read = size <= kMenuFileMax;
    if (read) {
        if (bytes.size() < size_t(size)) bytes.resize(size_t(size));
        int32_t got = int32_t(size);
        read = CoreFileRead(handle, bytes.data(), &got) && got == size;
        if (!read) g_loadProblem = shown + ": " + plat::FileErrorText();
    } else {
        // Said with its real size: no menu file comes near the limit.
        g_loadProblem = shown + ": " + std::to_string(size) + " bytes, more than a menu file can hold (" +
                        std::to_string(kMenuFileMax) + ")";
        Said(("WARNING: .mnu file size = " + std::to_string(size) + ".").c_str());
    }
    CoreFileClose(handle);
    std::string notText;
    if (read && !TextBytesAreText(bytes.data(), size_t(size), &notText)) {
        read = false;
        g_loadProblem = shown + ": " + notText;
    }
    if (!read) {
        Said("WARNING: Could not load .mnu data file.");
        return 0;
    }
    MenuReader reader(bytes.data(), size_t(size));
    std::string sheet;
    std::string_view line;
    const bool sheetNamed = reader.Word(&sheet);
    g_lastIndex = -1;
    bool whole = false;
    if (sheetNamed) {
        MainMenu& slot0 = g_MenuTable[0];
        bool more = reader.Clean(&line);
        if (more) slot0.tipBackColour = OneValue(line, slot0.tipBackColour);
        more = more && reader.Clean(&line);
        if (more) slot0.defaultColour = OneValue(line, slot0.defaultColour);
        more = more && reader.Clean(&line);
        if (more) {
            const int16_t font = OneValue(line, slot0.defaultFont);
            slot0.defaultFont = font >= 10 ? int16_t(font / 10) : font;
        }
        if (more) {
            // The font block: at least four lines; from the fourth on, the
            // first line whose font does not load ends it.
            int lines = 0;
            while (reader.Raw(&line)) {
                ++lines;
                const bool loaded = MenuLoadFont(std::string(line).c_str(), g_fontCounter) != 0;
                if (loaded) ++g_fontCounter;
                if (!loaded && lines >= 4) break;
            }
            g_runFontMax = std::max(g_runFontMax, g_fontCounter);
            whole = ParseBody(reader, shown);
        }
    }
    if (!sheetNamed) {
        g_loadProblem = shown + ": it names no sprite sheet";
        Said("WARNING: Could not load menus sprites");
        return 0;
    }
    // A file without its end mark was read in part: the items after the
    // break (and their help) would be missing without a word.
    if (!whole) {
        g_loadProblem = shown + ": the file ends without its line \"~\"";
        Said("WARNING: Could not load .mnu data file.");
        return 0;
    }
    if (!MenuLoadSprites(sheet.c_str())) {
        Said("WARNING: Could not load menus sprites");
        return 0;
    }
    LogStatistics(name ? name : "");
    return 1;
}

const std::string& MenuLoadProblem() { return g_loadProblem; }

std::string MenuLoadReport() {
    std::string text;
    for (const std::string& s : g_loadSaid) text += s + "\n";
    return text + g_loadProblem + ".";
}

void MenuLoadSay(const char* caption, const char* text) {
    const std::string said = std::string(text) + "\n" + MenuLoadReport();
    ShowErrorBox(caption, said.c_str());
}

void MenuLoadFailed(const char* text) {
    // A file that is there but does not load is damaged, not missing: the
    // box says which file and why.
    MenuLoadSay(g_loadMissing || g_loadProblem.empty() ? "*ERROR* File Not Found" : "*ERROR* Damaged File", text);
    CoreExitWithCode(kExitFatal);
}

void MenuLoadOrEnd(const char* name, const char* text) {
    if (!MenuLoad(name)) MenuLoadFailed(text);
}

int16_t MenuLoadSprites(const char* name) {
    if (name && std::strcmp(name, "NULL") == 0) return 1;
    DataFile file(name ? name : "", kMenuFolder);
    int16_t slot = -1;
    int32_t count = 0;
    // A failure names the sheet, as it lies on disk, and why.
    const auto refused = [&](const char* text, const std::string& why) {
        g_loadProblem = file.shown() + ": " + why;
        Said(text);
        if (slot >= 0) SpriteFileClose(slot);
        return int16_t(0);
    };
    if (!file.found()) return refused("WARNING: Could not load sprites.", file.why());
    if (!SpriteFileOpen(file.path().c_str(), &slot, &count)) {
        slot = -1;
        return refused("WARNING: Could not load sprites.", SpriteFileRefusal());
    }
    const SpriteFileHeader* header = nullptr;
    int64_t records = 0;
    if (!SpriteFileGetHeader(slot, &header) || !header ||
        (count > 0 && !SpriteFileRangeSize(slot, 0, count - 1, &records)))
        return refused("Error Reading sprite header to get size of sprite body.", SpriteFileRefusal());
    // The pointer table first, then the records (each record's memory size
    // is known from the index, so nothing is read beyond the block).
    const int64_t tableBytes = (int64_t(count) * int64_t(sizeof(Sprite*)) + 15) / 16 * 16;
    const int64_t size = count > 0 ? tableBytes + records : 0;
    if (!MenuAllocSpriteBuffer(size))
        return refused("WARNING: Could not allocate memory for the menu.",
                       count > 0 ? "no memory for its " + std::to_string(size) + " bytes" : std::string("it holds no sprite"));
    auto* block = static_cast<uint8_t*>(g_sheet.block);
    auto** table = reinterpret_cast<Sprite**>(block);
    if (!SpriteFileReadRange(slot, 0, count - 1, block + tableBytes, size - tableBytes, table, nullptr)) {
        MenuFreeSpriteBuffer();
        return refused("WARNING: Can't load sprites", SpriteFileRefusal());
    }
    g_sheet.table = table;
    g_sheet.count = count;
    if (!SpriteFileClose(slot)) {
        slot = -1;
        return refused("WARNING: cant close file", plat::FileErrorText());
    }
    return 1;
}

int16_t MenuAllocSpriteBuffer(int64_t bytes) {
    if (bytes <= 0) {
        Msg("MenuBuffSize = 0");
        return 0;
    }
    if (bytes > INT32_MAX || g_sheet.block || g_sheet.lent) return 0;
    void* block = CORE_ALLOC_PTR(GMEM_FIXED, int32_t(bytes));
    if (!block) return 0;
    g_sheet.block = block;
    g_spriteMemory += bytes;
    return 1;
}

int16_t MenuFreeSpriteBuffer() {
    if (g_sheet.lent) {
        g_sheet = SheetArea{};
        return 1;
    }
    if (g_sheet.block) CORE_FREE_PTR(g_sheet.block);
    g_sheet = SheetArea{};
    return 0;
}

void MenuUnload() {
    // A tooltip box still showing takes its picture along: what lay under it
    // goes back onto the screen it was drawn on.
    MenuTooltipRestore(menu_internal::HelpPort(), menu_internal::TargetPort());
    menu_internal::ReleaseCallerAreas();
    MenuFreeFonts(0);
    menu_internal::FreeComposed();
    MenuFreeSpriteBuffer();
}

int16_t MenuResetTables() {
    CoreInput.leftDown = CoreInput.rightDown = 0;
    CoreInput.leftReleased = CoreInput.rightReleased = 0;
    CoreInput.leftPressed = CoreInput.doubleClick = 0;
    CoreInput.scanCode = 0;
    CoreInput.lastChar = 0;
    FlushInputMessages();
    MenuUnload();
    menu_internal::ResetWrap();
    g_fontCounter = 1;
    static const SubMenu kResetItem{};
    for (int s = 0; s < kMenuMaxMenus; ++s) {
        MainMenu& m = g_MenuTable[s];
        m.id = m.kind = 0;
        m.movable = m.shown = 0;
        m.itemCount = m.sprite = m.userValue = m.value6 = m.value7 = m.attachedTo = 0;
        m.name[0] = '\0';
        for (SubMenu& item : m.items) {
            // The numbers take their reset values; the texts become empty
            // (what lies behind a terminator is never read).
            std::memcpy(static_cast<void*>(&item), &kResetItem, offsetof(SubMenu, labelText));
            for (auto& label : item.labelText) label[0] = '\0';
            item.text[0] = item.help[0] = '\0';
        }
    }
    g_MenuTable[0].tipBackColour = -1;
    g_MenuTable[0].defaultColour = 253;
    g_MenuTable[0].defaultFont = 0;
    menu_internal::ResetTooltip();
    menu_internal::ResetAttributes();
    menu_internal::ResetHits();
    menu_internal::ResetOptions();
    menu_internal::ResetFrame();
    menu_internal::ResetTextEntry();
    menu_internal::ResetAnimation();
    MenuClearRedrawBytes();
    return 1;
}

// ---- Area 0 for the sprite registry --------------------------------------------------
namespace menu_internal {

bool SheetLend(const SpriteSet* set) {
    if (g_sheet.table || g_sheet.block || g_sheet.lent) return false;
    g_sheet.table = set->images;
    g_sheet.count = set->count;
    g_sheet.lent = true;
    return true;
}

const Sprite* SheetSprite(int16_t offset, bool* outOfBounds) {
    *outOfBounds = false;
    if (!g_sheet.table) return nullptr;
    if (offset >= g_sheet.count) {
        *outOfBounds = true;
        return nullptr;
    }
    return g_sheet.table[offset];
}

}  // namespace menu_internal

// ---- Items by id -----------------------------------------------------------------
MainMenu* MenuFindMenu(int16_t menuId) {
    const int16_t e = menu_internal::EntryOf(menuId);
    if (e < 0) return nullptr;
    const int16_t slot = MenuDrawStack[e].slot;
    if (slot < 0 || slot > g_lastIndex) return nullptr;
    return &g_MenuTable[slot];
}

SubMenu* MenuFindItem(int16_t menuId, int16_t itemId) {
    MainMenu* menu = MenuFindMenu(menuId);
    if (!menu || itemId <= 0 || menu->itemCount <= 0) return nullptr;
    const int16_t count = std::min<int16_t>(menu->itemCount, kMenuMaxItems);
    if (itemId - 1 < count && menu->items[itemId - 1].id == itemId) return &menu->items[itemId - 1];
    for (int16_t i = 0; i < count; ++i)
        if (menu->items[i].id == itemId) return &menu->items[i];
    return nullptr;
}

int16_t MenuSetItemText(int16_t menuId, int16_t itemId, const char* text) {
    SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item) return 0;
    CopyText(item->text, sizeof(item->text), text);
    item->drawn = 0;
    return 1;
}

int16_t MenuGetItemText(int16_t menuId, int16_t itemId, char* out, size_t outSize) {
    const SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item || !out || outSize == 0) return 0;
    CopyText(out, outSize, item->text);
    return 1;
}

namespace menu_internal {
void SetLastIndex(int16_t index) { g_lastIndex = index; }
}  // namespace menu_internal

void MenuResetForTests() {
    g_profileKind = MenuProfileKind::Program;
    MenuResetTables();
    for (MainMenu& m : g_MenuTable) {
        m = MainMenu{};
    }
    g_lastIndex = -1;
    g_loadProblem.clear();
    g_loadMissing = false;
    g_loadSaid.clear();
    std::vector<char>().swap(g_fileBuffer);
    g_spriteMemory = 0;
    g_fileItemMax = g_runMenuMax = g_runItemMax = g_runFontMax = 0;
    menu_internal::ResetSprites();
    menu_internal::ResetDrawStack();
    GameDialogResetForTests();
    HotSpotResetForTests();
    menu_internal::ResetFontMemory();
    menu_internal::ForgetRefusedFonts();
    MenuListResetAll();
    menu_internal::SetFramePorts(nullptr, nullptr);
    std::memset(g_MenuRemapState1, 0, sizeof(g_MenuRemapState1));
    std::memset(g_MenuRemapState2, 0, sizeof(g_MenuRemapState2));
    MenuEnableSounds(1);
    MenuSetSoundVolume(100);
    MenuSetHoverMode(2);
    MenuSetTooltipTime(0);
    for (int32_t& clock : CountdownClocks) clock = 0;
}
KEZ_REGISTER_TEST_RESET(g_menuResetRegistered, Menu, &MenuResetForTests);
