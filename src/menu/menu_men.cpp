// Menu snapshot files (".MEN"): the menu table, the draw stack and the list
// stack as one gzip stream of fixed-size little-endian fields. A snapshot is
// read whole into a temporary and checked before anything changes; item
// callbacks never come back from a file (an address means nothing in
// another run).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/dataroot.h"
#include "core/log.h"
#include "core/no_coverage.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "core/files.h"
#include "core/core.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

// Saves and restores the menu state as a version number followed by the menu table, its last
// index, the draw stack, its top, the list entries and their last slot. No field is named in the
// stream, so each Put function and its Get function must go through the same fields in the same
// order and width. Load reads the body into memory, Parse fills a Snapshot from it, and only a
// snapshot that passed the checks goes on to Apply, which replaces the live tables. Saving builds
// all the bytes in memory before it opens the file.
constexpr int16_t kMenuFolder = 10;
constexpr int32_t kMenVersion = 1;
// The record sizes are those in the file, not the sizes of the structs in memory. A field added to
// a Put function needs its bytes added here too.
constexpr size_t kItemBytes = 1400;
constexpr size_t kMenuBytes = 284 + kMenuMaxItems * kItemBytes;   // 57,684
// Two 16-bit fields, two bytes, six 16-bit fields and two bytes, as PutStackEntry writes them: 4 +
// 2 + 12 + 2 = 20.
constexpr size_t kStackEntryBytes = 20;
constexpr size_t kListEntryBytes = 1058;
constexpr size_t kTableBytes = kMenuMaxMenus * kMenuBytes;
constexpr size_t kStackBytes = kMenuMaxMenus * kStackEntryBytes;
constexpr size_t kListBytes = size_t(kMenuListCapacity) * kListEntryBytes;
// Holds the capacities to 41 items a menu, 27 menus and 2,000 list entries. Changing one of them
// changes the file layout, and the build stops here instead of writing files that old snapshots do
// not match.
static_assert(kMenuBytes == 57684 && kTableBytes == 1557468 && kStackBytes == 540 && kListBytes == 2116000);
// The three extra pairs of bytes are the last menu index, the draw-stack top and the last list
// slot. The four version bytes are not counted, as Load reads them on their own.
constexpr size_t kBodyBytes = kTableBytes + 2 + kStackBytes + 2 + kListBytes + 2;

// Builds each number byte by byte with shifts, so the file is little-endian whatever the byte
// order of the machine.
struct Writer {
    std::vector<uint8_t> b;
    void I16(int16_t v) {
        // The cast to unsigned makes the shift work on the plain bit pattern: -2 is stored as the
        // bytes FE FF.
        b.push_back(uint8_t(uint16_t(v) & 0xFF));
        b.push_back(uint8_t(uint16_t(v) >> 8));
    }
    void I32(int32_t v) {
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t((uint32_t(v) >> (8 * k)) & 0xFF));
    }
    void U8(int8_t v) { b.push_back(uint8_t(v)); }
    void Str(const char* s, size_t n) {
        // Always terminated, the rest zero.
        size_t len = strnlen(s, n - 1);
        b.insert(b.end(), s, s + len);
        b.insert(b.end(), n - len, uint8_t(0));
    }
};

// The reader and the record readers below touch only the snapshot's bytes
// and the parsed copy, both checked whole before a parse. They only move
// fields and say whether every text ended inside its field; the counts and
// slots they read are checked by ParseChecked, where the fuzzers see them.
struct Reader {
    const uint8_t* p;
    // Moves on by the full width of each field. ParseChecked compares its end value with the
    // buffer's length, which shows whether the readers used up exactly the body.
    size_t at = 0;
    KEZ_RANGE_CHECKED int16_t I16() {
        const int16_t v = int16_t(uint16_t(p[at] | (p[at + 1] << 8)));
        at += 2;
        return v;
    }
    KEZ_RANGE_CHECKED int32_t I32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= uint32_t(p[at + size_t(k)]) << (8 * k);
        at += 4;
        return int32_t(v);
    }
    KEZ_RANGE_CHECKED int8_t U8() { return int8_t(p[at++]); }
    // False for a text without its terminator inside the field.
    KEZ_RANGE_CHECKED bool Str(char* out, size_t n) {
        // All n bytes are copied and skipped even when no terminator is found, so the fields that
        // follow are still read from their right places; the missing terminator is only reported.
        const void* end = std::memchr(p + at, 0, n);
        std::memcpy(out, p + at, n);
        at += n;
        return end != nullptr;
    }
};

void PutItem(Writer& w, const SubMenu& it) {
    const int16_t head[] = {it.id, it.type, it.font, it.enabled};
    for (int16_t v : head) w.I16(v);
    w.U8(it.hoverHelp);
    // Fills the byte after hoverHelp. GetItem reads and drops it, and leaving it out on one side
    // would shift every later field.
    w.U8(0);
    const int16_t body[] = {it.sprite, it.spriteArea, it.spriteComposed, it.hotKey, it.state, it.sprite2,
                            it.sprite2Area, it.sprite2Composed, it.composedFlag, it.drawn, it.clickSound, it.colour,
                            it.blinkOn, it.blinkColour, it.baseColour, it.blinkPeriod, it.blinkCount, it.blinkSprite,
                            it.baseSprite, it.textAlign, it.hoverColour, it.hoverSprite, it.frame, it.frameDelay,
                            it.frameCount, it.sliderValue, it.listEntry, it.hover, it.animRun, it.linkMenu,
                            it.linkItem, it.linkValue, it.placeX, it.placeY, it.placePending};
    for (int16_t v : body) w.I16(v);
    w.I16(it.hitRect.left), w.I16(it.hitRect.top), w.I16(it.hitRect.right), w.I16(it.hitRect.bottom);
    w.I32(0);   // the callback: never stored
    for (int16_t v : it.labelSprite) w.I16(v);
    for (int16_t v : it.labelArea) w.I16(v);
    for (const auto& t : it.labelText) w.Str(t, kMenuLabelSize);
    w.I16(it.entryLength);
    w.Str(it.text, kMenuTextSize);
    w.Str(it.help, kMenuTextSize);
    w.I16(0);
}

KEZ_RANGE_CHECKED bool GetItem(Reader& r, SubMenu& it) {
    int16_t* head[] = {&it.id, &it.type, &it.font, &it.enabled};
    for (int16_t* v : head) *v = r.I16();
    it.hoverHelp = r.U8();
    r.U8();
    int16_t* body[] = {&it.sprite, &it.spriteArea, &it.spriteComposed, &it.hotKey, &it.state, &it.sprite2,
                       &it.sprite2Area, &it.sprite2Composed, &it.composedFlag, &it.drawn, &it.clickSound, &it.colour,
                       &it.blinkOn, &it.blinkColour, &it.baseColour, &it.blinkPeriod, &it.blinkCount,
                       &it.blinkSprite, &it.baseSprite, &it.textAlign, &it.hoverColour, &it.hoverSprite, &it.frame,
                       &it.frameDelay, &it.frameCount, &it.sliderValue, &it.listEntry, &it.hover, &it.animRun,
                       &it.linkMenu, &it.linkItem, &it.linkValue, &it.placeX, &it.placeY, &it.placePending};
    for (int16_t* v : body) *v = r.I16();
    it.hitRect.left = r.I16(), it.hitRect.top = r.I16(), it.hitRect.right = r.I16(), it.hitRect.bottom = r.I16();
    // Steps over the four bytes where PutItem writes zero for the callback.
    r.I32();
    it.callback = nullptr;
    for (int16_t& v : it.labelSprite) v = r.I16();
    for (int16_t& v : it.labelArea) v = r.I16();
    bool ok = true;
    // The &= operator does not stop early as && would, so each text is read even after a bad one
    // and the reader stays in step.
    for (auto& t : it.labelText) ok &= r.Str(t, kMenuLabelSize);
    it.entryLength = r.I16();
    ok &= r.Str(it.text, kMenuTextSize);
    ok &= r.Str(it.help, kMenuTextSize);
    r.I16();
    // Composed sprites are not in a snapshot.
    it.spriteComposed = it.sprite2Composed = -1;
    // Goes with the two references just dropped; the stored value was read only to keep the field
    // order.
    it.composedFlag = 0;
    return ok;
}

void PutMenu(Writer& w, const MainMenu& m) {
    const int16_t head[] = {m.tipBackColour, m.defaultColour, m.defaultFont, m.x, m.y, m.id, m.kind};
    for (int16_t v : head) w.I16(v);
    w.U8(m.movable), w.U8(m.shown);
    const int16_t rest[] = {m.itemCount, m.sprite, m.userValue, m.value6, m.value7, m.attachedTo};
    for (int16_t v : rest) w.I16(v);
    w.Str(m.name, kMenuTextSize);
    // Writes the whole item array and not just itemCount items, which gives each menu record the
    // same size.
    for (const SubMenu& it : m.items) PutItem(w, it);
}

KEZ_RANGE_CHECKED bool GetMenu(Reader& r, MainMenu& m) {
    int16_t* head[] = {&m.tipBackColour, &m.defaultColour, &m.defaultFont, &m.x, &m.y, &m.id, &m.kind};
    for (int16_t* v : head) *v = r.I16();
    m.movable = r.U8(), m.shown = r.U8();
    int16_t* rest[] = {&m.itemCount, &m.sprite, &m.userValue, &m.value6, &m.value7, &m.attachedTo};
    for (int16_t* v : rest) *v = r.I16();
    bool ok = r.Str(m.name, kMenuTextSize);
    for (SubMenu& it : m.items) ok &= GetItem(r, it);
    return ok;
}

void PutStackEntry(Writer& w, const MenuDrawStackEntry& e) {
    // The zero after shown is a filler byte that GetStackEntry skips.
    w.I16(e.id), w.I16(e.kind), w.U8(e.shown), w.U8(0);
    const int16_t rest[] = {e.sprite, e.x, e.y, e.sortKey, e.frontCounter, e.slot};
    for (int16_t v : rest) w.I16(v);
    w.U8(e.movable), w.U8(e.drawn);
}

KEZ_RANGE_CHECKED void GetStackEntry(Reader& r, MenuDrawStackEntry& e) {
    e.id = r.I16(), e.kind = r.I16(), e.shown = r.U8();
    r.U8();
    int16_t* rest[] = {&e.sprite, &e.x, &e.y, &e.sortKey, &e.frontCounter, &e.slot};
    for (int16_t* v : rest) *v = r.I16();
    e.movable = r.U8(), e.drawn = r.U8();
}

void PutListEntry(Writer& w, const MenuListEntry& e) {
    w.I16(e.listKey), w.I16(e.tag), w.I16(e.icon);
    for (int16_t v : e.columnImage) w.I16(v);
    const int16_t rest[] = {e.columnImageArea, e.quantity, e.data, e.iconRemap, e.linkId, e.textColour, e.textAlign};
    for (int16_t v : rest) w.I16(v);
    w.Str(e.text, kMenuTextSize);
    for (const auto& t : e.columnText) w.Str(t, kMenuLabelSize);
    w.U8(e.highlighted), w.U8(e.emphasis);
}

KEZ_RANGE_CHECKED bool GetListEntry(Reader& r, MenuListEntry& e) {
    e.listKey = r.I16(), e.tag = r.I16(), e.icon = r.I16();
    for (int16_t& v : e.columnImage) v = r.I16();
    int16_t* rest[] = {&e.columnImageArea, &e.quantity, &e.data, &e.iconRemap, &e.linkId, &e.textColour, &e.textAlign};
    for (int16_t* v : rest) *v = r.I16();
    bool ok = r.Str(e.text, kMenuTextSize);
    for (auto& t : e.columnText) ok &= r.Str(t, kMenuLabelSize);
    e.highlighted = r.U8(), e.emphasis = r.U8();
    return ok;
}

// Everything a snapshot holds, read and checked before it is applied.
struct Snapshot {
    std::vector<MainMenu> table = std::vector<MainMenu>(kMenuMaxMenus);
    int16_t lastIndex = -1;
    MenuDrawStackEntry stack[kMenuMaxMenus];
    int16_t stackTop = -1;
    std::vector<MenuListEntry> list = std::vector<MenuListEntry>(kMenuListCapacity);
    // Like the value of MenuListCount, this is the last slot in use and not a count, so -1 stands
    // for an empty list stack.
    int16_t listCount = -1;
};

KEZ_ADDRESS_RANGE_CHECKED bool ParseChecked(const std::vector<uint8_t>& bytes, Snapshot* s) {
    Reader r{bytes.data()};
    bool ok = true;
    // A failed check does not end the walk: the rest is still read and the failures are collected
    // in ok, so the kept snapshot gets all its fields overwritten on every parse.
    for (MainMenu& m : s->table) {
        ok &= GetMenu(r, m);
        // Code that walks the items takes itemCount as its bound, so a value beyond the array must
        // not reach the live table.
        ok &= m.itemCount >= 0 && m.itemCount <= kMenuMaxItems;
    }
    s->lastIndex = r.I16();
    for (MenuDrawStackEntry& e : s->stack) {
        GetStackEntry(r, e);
        // The slot indexes g_MenuTable, so apart from -1 for no slot it has to lie inside the
        // table.
        ok &= e.slot >= -1 && e.slot < kMenuMaxMenus;
    }
    s->stackTop = r.I16();
    for (MenuListEntry& e : s->list) ok &= GetListEntry(r, e);
    s->listCount = r.I16();
    // The three stored numbers are last indexes, so -1 is the empty state and the capacity itself
    // is already too high.
    return ok && r.at == bytes.size() && s->lastIndex >= -1 && s->lastIndex < kMenuMaxMenus && s->stackTop >= -1 &&
           s->stackTop < kMenuMaxMenus && s->listCount >= -1 && s->listCount < kMenuListCapacity;
}

bool Parse(const std::vector<uint8_t>& bytes, Snapshot* s) {
    CheckWholeRange(bytes.data(), kBodyBytes);
    CheckWholeRange(s->table.data(), sizeof(MainMenu) * kMenuMaxMenus);
    CheckWholeRange(s->stack, sizeof s->stack);
    CheckWholeRange(s->list.data(), sizeof(MenuListEntry) * size_t(kMenuListCapacity));
    return ParseChecked(bytes, s);
}

void Apply(const Snapshot& s) {
    // The list first: adding entries refreshes scroll bars in the table,
    // which the table's own bytes then replace.
    MenuListResetAll();
    // The bound is included because listCount is a last slot; with -1 the loop does not run.
    // Adding in file order keeps the entries of one key in the order in which they were saved.
    for (int16_t n = 0; n <= s.listCount; ++n) MenuListAdd(&s.list[size_t(n)]);
    for (int k = 0; k < kMenuMaxMenus; ++k) g_MenuTable[k] = s.table[size_t(k)];
    menu_internal::SetLastIndex(s.lastIndex);
    for (int k = 0; k < kMenuMaxMenus; ++k) MenuDrawStack[k] = s.stack[k];
    g_MenuDrawStackTop = s.stackTop;
    // The cached places were found in the old table and stack and mean nothing after both have
    // been replaced.
    menu_internal::DropLookupCache();
}

int16_t Load(const char* path, bool quiet) {
    ArchStream* in = path ? ArchOpen(path, "rb") : nullptr;
    if (!in) {
        // Quiet loading silences only a file that cannot be opened; a wrong version, a short body
        // or a failed check is logged either way.
        if (!quiet) LogErr("WARNING: Could not load .MEN data file.", __FILE__, __LINE__);
        return 0;
    }
    uint8_t head[4] = {};
    const bool gotHead = ArchRead(head, 4, in) == 1;
    // The bytes are widened to unsigned before the shift, as a high last byte shifted by 24 would
    // not fit a signed int.
    const int32_t version = int32_t(uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 |
                                    uint32_t(head[3]) << 24);
    // The version counts only when all four bytes were read. A file shorter than that falls
    // through to the general load error and is not reported as version 0.
    if (gotHead && version != kMenVersion) {
        ArchClose(in);
        char text[600];
        std::snprintf(text, sizeof text, "Older Menu Version. File %.500s Ver %d", path, int(version));
        LogMsg(text, __FILE__, __LINE__);
        return 0;
    }
    // The body and the parsed copy are megabytes: one of each is kept for
    // every load of this thread, as fresh ones cost more than the load.
    thread_local std::vector<uint8_t> bytes(kBodyBytes);
    thread_local std::unique_ptr<Snapshot> snapshot = std::make_unique<Snapshot>();
    bool ok = gotHead;
    for (size_t at = 0; ok && at < bytes.size();) {
        // Reads at most 1,048,576 bytes at a time. The body of 3,674,014 bytes takes three full
        // chunks and one of 528,286.
        const int32_t chunk = int32_t(std::min<size_t>(bytes.size() - at, 1 << 20));
        ok = ArchRead(bytes.data() + at, chunk, in) == 1;
        at += size_t(chunk);
    }
    ArchClose(in);
    // The parse writes every field a snapshot stores, whatever it finds, and
    // nothing else ever writes the copy: no clearing first.
    if (!ok || !Parse(bytes, snapshot.get())) {
        LogErr("WARNING: Could not load .MEN data file.", __FILE__, __LINE__);
        return 0;
    }
    // Up to this point the live menus have not been touched, so every failed load above leaves
    // them as they were.
    Apply(*snapshot);
    return 1;
}

// Refuses an empty name and one with a slash, a backslash or two dots in a row, which also rules
// out a name such as a..b.
bool SafeName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace

int16_t MenuSaveMenFile(const char* name) {
    std::string path = name ? name : "";
    if (!SafeName(path)) {
        LogErr("WARNING: Could create .MEN data file.", __FILE__, __LINE__);
        return 0;
    }
    if (!MakeDataPath(&path, kMenuFolder)) {
        // A new file goes into the menu folder of the data root, searched
        // where the data files are searched.
        std::string folder = g_DataDirectory + (DataFolderName(kMenuFolder) ? DataFolderName(kMenuFolder) : "");
        // The file name is appended directly later on, so the folder must end in a backslash, also
        // when DataFolderName gave nothing.
        if (folder.empty() || folder.back() != '\\') folder += '\\';
        std::vector<std::string> candidates{g_StartDirectory + folder, plat::CurrentDirectory() + folder};
        // Placed second, so the data drive is tried after the start directory and before the
        // current one.
        if (g_DataDriveLetter) candidates.insert(candidates.begin() + 1, g_DataDrivePrefix[0] + folder);
        std::vector<plat::DirEntry> entries;
        path.clear();
        // Listing serves only as a test that the folder exists; the entries are not used. The
        // first folder that can be listed takes the file, and the loop creates none.
        for (const std::string& c : candidates)
            if (plat::ListDirectory(c, &entries)) {
                path = c + name;
                break;
            }
        if (path.empty()) {
            LogErr("WARNING: Could create .MEN data file.", __FILE__, __LINE__);
            return 0;
        }
    }
    Writer w;
    w.b.reserve(4 + kBodyBytes);
    w.I32(kMenVersion);
    for (const MainMenu& m : g_MenuTable) PutMenu(w, m);
    w.I16(MenuLastIndex());
    for (const MenuDrawStackEntry& e : MenuDrawStack) PutStackEntry(w, e);
    w.I16(g_MenuDrawStackTop);
    const int16_t count = MenuListCount();
    for (int16_t n = 0; n < kMenuListCapacity; ++n) {
        // The loop covers the full capacity to keep the body's size fixed. Slots up to and
        // including count are in use, and the ones after it are written as blank entries.
        const MenuListEntry* e = n <= count ? MenuListSlot(n) : nullptr;
        MenuListEntry blank;
        MenuListEntryInit(&blank);
        PutListEntry(w, e ? *e : blank);
    }
    w.I16(count);
    ArchStream* out = ArchOpen(path, "wb");
    if (!out) {
        LogErr("WARNING: Could create .MEN data file.", __FILE__, __LINE__);
        return 0;
    }
    bool ok = true;
    for (size_t at = 0; ok && at < w.b.size();) {
        const int32_t chunk = int32_t(std::min<size_t>(w.b.size() - at, 1 << 20));
        ok = ArchWrite(w.b.data() + at, chunk, out) == 1;
        at += size_t(chunk);
    }
    // The old file stays unless every write and the close succeeded.
    const bool closed = ArchClose(out) == 1;
    // The close has its own line so that it also runs after a failed write; written as part of
    // this condition it would be skipped and the stream left open.
    return ok && closed ? 1 : 0;
}

int16_t MenuLoadMenFile(const char* path) { return Load(path, false); }
int16_t MenuLoadMenFileQuiet(const char* path) { return Load(path, true); }

int16_t MenuDeleteMenFile(const char* name) {
    std::string path = name ? name : "";
    // A name that MakeDataPath cannot resolve gives 0 without trying to delete; otherwise the
    // result is that of CoreFileDelete.
    if (!MakeDataPath(&path, kMenuFolder)) return 0;
    return CoreFileDelete(path);
}
