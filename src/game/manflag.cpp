// Marker flags: one shared sprite set and label font, 50 slots, each drawn
// at a screen position with its label, keeping what it covers unless it is
// a no-save flag.
#include "game/manflag.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "display/ports.h"
#include "game/mission.h"
#include "map/characters.h"
#include "map/view.h"
#include "menu/menu.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sprite/effect_tables.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"
#include "sprite/spritefont.h"

namespace {

constexpr int16_t kObjFolder = 1;

// Shared by the routines below. A slot names its sprites by index into g_sprites and owns its
// saveUnder buffer; while drawn is 1, that buffer belongs to the picture at lastX, lastY.
ManFlagSlot g_flags[kManFlags];
// The sprite set: its own block for the records and a pointer table of the
// machine's pointer size beside it.
void* g_setBlock = nullptr;
// Entries point into g_setBlock, so both are replaced and dropped together. An empty table also
// means "not loaded" to ManFlag_LoadSprites.
std::vector<Sprite*> g_sprites;
// The largest SpriteSaveBytes in the set. Save buffers are allocated at this size, so a slot can
// change to another sprite of the set and keep its buffer.
int64_t g_largestArea = 0;
// The label font: the record and its glyphs in one block sized by the
// font reader for this machine's record.
void* g_fontBlock = nullptr;
// The same address as g_fontBlock, typed; only g_fontBlock is freed.
FontRecord* g_font = nullptr;
// One scale for the labels of all flags, although ManFlag_Set reaches it through a single flag.
int16_t g_labelScale = 0;
// Null stands for ScreenPort. A null g_copyPort means that ManFlag_Draw copies nothing onward, and
// a null g_remap that sprites are drawn without setting a remap table.
Port* g_drawPort = nullptr;
Port* g_copyPort = nullptr;
const uint8_t* g_remap = nullptr;

bool FlagIndex(int16_t flag) { return flag >= 0 && flag < kManFlags; }

// Null for a negative number, one past the end, or any number while no set is loaded; callers rely
// on this instead of checking the range themselves.
Sprite* SpriteOf(int16_t n) {
    return n >= 0 && size_t(n) < g_sprites.size() ? g_sprites[size_t(n)] : nullptr;
}

// Overwrites the saveUnder pointer without freeing it, so a buffer has to be released first, as
// ManFlag_Free does.
void ResetSlot(ManFlagSlot* s) { *s = ManFlagSlot{}; }

void Report(const char* format, const std::string& name, int line) {
    char text[600];
    std::snprintf(text, sizeof text, format, name.c_str());
    LogErr(text, __FILE__, line);
}

// Reads the flags' sprite set; false and why when it cannot.
bool LoadSet(const std::string& path, std::string* why) {
    // Stays -1 when the file cannot be opened. That is how the branch below tells a refused file
    // from an open one without sprites, which still has to be closed.
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(path.c_str(), &slot, &count) || count <= 0) {
        *why = slot >= 0 ? std::string("it holds no sprite") : SpriteFileRefusal();
        if (slot >= 0) SpriteFileClose(slot);
        return false;
    }
    // The size is asked for first, so that one block can hold all records. It must fit in 32 bits
    // because the allocator is given an int32_t.
    int64_t records = 0;
    if (!SpriteFileRangeSize(slot, 0, count - 1, &records) || records <= 0 || records > INT32_MAX ||
        !SpriteFileReadIndex(slot, nullptr, 0, nullptr)) {
        *why = SpriteFileRefusal();
        SpriteFileClose(slot);
        return false;
    }
    void* block = CORE_ALLOC_PTR(GMEM_FIXED, int32_t(records));
    std::vector<Sprite*> table(size_t(count), nullptr);
    if (!block || !SpriteFileReadRange(slot, 0, count - 1, block, records, table.data(), nullptr)) {
        *why = block ? SpriteFileRefusal() : "no memory for its " + std::to_string(records) + " bytes";
        if (block) CORE_FREE_PTR(block);
        SpriteFileClose(slot);
        return false;
    }
    SpriteFileClose(slot);
    // The globals change only here, after every read has succeeded; the failing paths above free
    // the block and leave them as they were. From now on ManFlag_FreeSpriteSet releases the block.
    g_setBlock = block;
    g_sprites = std::move(table);
    g_largestArea = 0;
    for (const Sprite* s : g_sprites)
        if (s) g_largestArea = std::max<int64_t>(g_largestArea, SpriteSaveBytes(s));
    return true;
}

// Set once a file of the flags could not be used and that was said: what
// then cannot be drawn is not said again at every flag.
bool g_setRefused = false;
bool g_fontRefused = false;

// The system's words about a file that cannot be used, the file as it lies
// and why, and what goes without it.
void Refused(const char* format, const std::string& name, const std::string& line, const char* after) {
    char text[600];
    std::snprintf(text, sizeof text, format, name.c_str());
    const std::string said = std::string(text) + "\n" + line + ".\n" + after;
    LogErr(said.c_str(), __FILE__, __LINE__);
}

// -1, the default of a slot, passes 0 as the last argument. Any other value is cut to its low
// byte: 246 stays 246, 256 becomes 0.
void SetLabelColour(FontRecord* font, int16_t colour) {
    if (!font) return;
    if (colour == -1)
        FontSetColor(font, uint8_t(0xFF), 0);
    else
        FontSetColor(font, uint8_t(colour & 0xFF), 1);
}

// The smallest box around both: {10,10,30,30} and {20,5,40,25} give {10,5,40,30}.
Rect16 Bounds(const Rect16& a, const Rect16& b) {
    return Rect16{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom)};
}

}  // namespace

// Leaves the sprite set, the font and the ports alone. Slots that still hold buffers go through
// ManFlag_Free first, since the reset drops their pointers.
void ManFlag_InitAll() {
    for (ManFlagSlot& s : g_flags) ResetSlot(&s);
    g_largestArea = 0;
    g_labelScale = 0;
}

// Returns 1 without allocating for a no-save flag. 0 does not always mean that there is no buffer:
// a slot that already has one gets 0 too, which is why ManFlag_LoadSprites looks at the slot
// again.
int16_t ManFlag_AllocSaveUnder(int64_t size, int16_t flag) {
    if (!FlagIndex(flag)) return 0;
    ManFlagSlot& s = g_flags[flag];
    if (s.noSave) return 1;
    if (s.saveUnder || size <= 0 || size > INT32_MAX) return 0;
    s.saveUnder = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, int32_t(size)));
    return s.saveUnder ? 1 : 0;
}

void ManFlag_FreeSaveUnder(int16_t flag) {
    if (!FlagIndex(flag) || !g_flags[flag].saveUnder) return;
    CORE_FREE_PTR(g_flags[flag].saveUnder);
    g_flags[flag].saveUnder = nullptr;
    // The saved background went with the buffer, so the slot must not count as something that can
    // be erased.
    g_flags[flag].drawn = 0;
}

void ManFlag_FreeSpriteSet() {
    g_setRefused = false;
    // No sprite may keep pointing at a buffer that is about to go.
    for (Sprite* s : g_sprites)
        if (s) s->saveUnder = nullptr;
    // Only after the loop above, which writes through pointers into this very block.
    if (g_setBlock) CORE_FREE_PTR(g_setBlock);
    g_setBlock = nullptr;
    g_sprites.clear();
}

void ManFlag_FreeFont() {
    g_fontRefused = false;
    if (g_fontBlock) CORE_FREE_PTR(g_fontBlock);
    g_fontBlock = nullptr;
    g_font = nullptr;
}

// The set is read once. While one is loaded, or when the name is "NULL", no file is opened and the
// call only sees to the save buffer of the flag. 1 means that the flag has its buffer or needs
// none.
int16_t ManFlag_LoadSprites(const char* spriteFile, int16_t flag) {
    if (!spriteFile) return 0;
    if (std::strcmp(spriteFile, "NULL") != 0 && g_sprites.empty()) {
        DataFile data(spriteFile, kObjFolder);
        std::string why;
        if (!data.found() || !LoadSet(data.path(), &why)) {
            if (data.found()) data.Refuse(why);
            g_setRefused = true;
            Refused("Problem Loading ManFlag Sprites %s", data.name(), data.Refusal(),
                    "The flags over the soldiers are not drawn.");
            return 0;
        }
    }
    if (g_largestArea <= 0) return 0;
    if (!ManFlag_AllocSaveUnder(g_largestArea, flag)) {
        // A buffer left from an earlier call is a success, although the allocation reported 0.
        if (FlagIndex(flag) && g_flags[flag].saveUnder) return 1;
        Report("Problem Loading ManFlag Sprites %s", spriteFile, __LINE__);
        return 0;
    }
    return 1;
}

// 0 is also the answer when a font is already loaded or the name is "NULL", so it does not by
// itself mean failure; ManFlag_Create ignores it.
int16_t ManFlag_LoadFont(const char* fontName) {
    if (!fontName || std::strcmp(fontName, "NULL") == 0 || g_font) return 0;
    int64_t blockBytes = 0;
    bool noMemory = false;
    FontRecord* record = LoadNamedFont(fontName, &blockBytes, &noMemory);
    // Lack of memory does not set g_fontRefused, so later label calls still report the missing
    // font through LogErr.
    if (noMemory) {
        LogErr("WARNING: Could not allocate memory for the Fonts.", __FILE__, __LINE__);
        return 0;
    }
    if (!record) {
        g_fontRefused = true;
        Refused("Problem Loading Font :%s,", std::string(fontName) + ".FNT", FontLoadRefusal(),
                "The labels of the flags are not drawn.");
        return 0;
    }
    g_fontBlock = record;
    g_font = record;
    return 1;
}

int16_t ManFlag_Create(const char* spriteFile, const char* fontName, Port* drawPort, Port* copyPort, int16_t flag,
                       int16_t sprite, int16_t shareSprite) {
    if (!FlagIndex(flag)) return 0;
    // The result is not needed: if the set could not be loaded, count is 0 and the range check
    // below refuses every sprite.
    ManFlag_LoadSprites(spriteFile, flag);
    const int32_t count = int32_t(g_sprites.size());
    // A negative shareSprite is accepted and means none; only its upper end is checked.
    if (sprite < 0 || sprite >= count || shareSprite >= count) {
        char text[120];
        std::snprintf(text, sizeof text, "Error: Sprite out of range. %d Share %d", int(sprite), int(shareSprite));
        // Without the set (its box said why) no sprite is in range.
        if (g_setRefused) LogMsg(text, __FILE__, __LINE__);
        else LogErr(text, __FILE__, __LINE__);
        return 0;
    }
    ManFlagSlot& s = g_flags[flag];
    if (s.inUse) return 0;
    if (!g_font) ManFlag_LoadFont(fontName);
    // The ports serve all flags. A null argument keeps the port set earlier, and a port given here
    // applies to the flags that already exist as well.
    if (drawPort) g_drawPort = drawPort;
    if (copyPort) g_copyPort = copyPort;
    // noSave and labelColour are not touched, so a noSave set on the free slot beforehand still
    // holds.
    s.sprite = sprite;
    s.shareSprite = shareSprite;
    s.visible = 1;
    s.inUse = 1;
    return 1;
}

// On -1 the output is left as it was. sub must be 0 or 1 but does not change the answer, and the
// label colour can be set but not read here.
int16_t ManFlag_Get(int16_t flag, int16_t code, int16_t sub, int16_t* out) {
    if (!FlagIndex(flag) || sub < 0 || sub > 1 || !out) return -1;
    const ManFlagSlot& s = g_flags[flag];
    if (code == kFlagNoSave) {
        *out = s.noSave;
        return 1;
    }
    if (!s.inUse) return -1;
    switch (code) {
        case kFlagSprite: *out = s.sprite; return 1;
        case kFlagVisible: *out = s.visible; return 1;
        case kFlagShareSprite: *out = s.shareSprite; return 1;
        case kFlagLabelScale: *out = g_labelScale; return 1;
        case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: {
            // Codes 5 to 12 come in pairs, own sprite first and share sprite second. Code 10: (10
            // - 5) % 2 is 1, so the share sprite; (10 - 5) / 2 is 2, so its x.
            const bool share = (code - kFlagWidth) % 2 == 1;
            const Sprite* sp = SpriteOf(share ? s.shareSprite : s.sprite);
            if (!sp) return -1;
            const int16_t kind = int16_t((code - kFlagWidth) / 2);
            *out = kind == 0 ? sp->width : kind == 1 ? sp->height : kind == 2 ? sp->x : sp->y;
            return 1;
        }
        default: return -1;
    }
}

int16_t ManFlag_Set(int16_t flag, int16_t code, int16_t sub, int16_t value) {
    if (!FlagIndex(flag) || sub < 0 || sub > 1) return -1;
    ManFlagSlot& s = g_flags[flag];
    // Allowed on a free slot too, so that noSave can be set before ManFlag_Create, which then
    // allocates no save buffer for the flag.
    if (code == kFlagNoSave) {
        s.noSave = value;
        return 1;
    }
    if (!s.inUse) return -1;
    const int32_t count = int32_t(g_sprites.size());
    char text[80];
    switch (code) {
        case kFlagSprite:
            if (value < 0 || value >= count) {
                std::snprintf(text, sizeof text, "Error: Sprite out of range. %d", int(value));
                LogErr(text, __FILE__, __LINE__);
                return -1;
            }
            s.sprite = value;
            return 1;
        case kFlagVisible: s.visible = value; return 1;
        case kFlagShareSprite:
            // Stricter than ManFlag_Create: -1 is refused here. A value of 0 has the same effect
            // in ManFlag_Draw, which takes a share sprite only from 1 up.
            if (value < 0 || value >= count) {
                std::snprintf(text, sizeof text, "Error: Share Sprite out of range. %d", int(value));
                LogErr(text, __FILE__, __LINE__);
                return -1;
            }
            s.shareSprite = value;
            return 1;
        case kFlagLabelScale: g_labelScale = value; return 1;
        case kFlagLabelColour: s.labelColour = value; return 1;
        // Sizes and offsets belong to the sprites; these codes are accepted and change nothing.
        case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: return 1;
        default: return -1;
    }
}

int16_t ManFlag_GetSize(int16_t flag, int16_t* width, int16_t* height) {
    if (!FlagIndex(flag) || !g_flags[flag].inUse) return -1;
    const Sprite* sp = SpriteOf(g_flags[flag].sprite);
    if (!sp) return -1;
    if (width) *width = sp->width;
    if (height) *height = sp->height;
    return 1;
}

// The flag only decides whether anything happens: if it is drawn and not no-save, all drawn slots
// are taken off, not just this one. Otherwise nothing is erased, and the result is still 1.
int16_t ManFlag_EraseAll(int16_t flag) {
    if (!FlagIndex(flag)) return 0;
    const ManFlagSlot& f = g_flags[flag];
    if (f.noSave || !f.drawn) return 1;
    Port* port = g_drawPort ? g_drawPort : &ScreenPort;
    // Newest last: taking them off from the top slot down puts overlapping
    // backgrounds back in the right order.
    for (int16_t k = kManFlags - 1; k >= 0; --k) {
        ManFlagSlot& s = g_flags[k];
        if (!s.drawn) continue;
        Sprite* sp = SpriteOf(s.sprite);
        if (sp && s.saveUnder) {
            // Slots can share one sprite, so the sprite may still point at the buffer of another
            // slot; it gets the right one just before each erase.
            SetSpriteSaveBuffer(sp, s.saveUnder, g_largestArea);
            RleErase(port, sp, s.lastX, s.lastY);
        }
        s.drawn = 0;
    }
    return 1;
}

int16_t ManFlag_DrawLabel(const Rect16* rect, const char* text, int16_t option, int16_t textAlign, int16_t maxWidth) {
    if (!rect || !text || !*text) return 0;
    if (!g_font) {
        // Without the font (its box said why) no label is drawn.
        if (g_fontRefused) LogMsg("Font Area not allocated", __FILE__, __LINE__);
        else LogErr("Font Area not allocated", __FILE__, __LINE__);
        return 0;
    }
    Port* port = g_drawPort ? g_drawPort : &ScreenPort;
    // The font record is shared by all labels, so port and scale are set again for each one.
    g_font->port = port;
    g_font->scale = g_labelScale;
    const int32_t lineHeight = FontLineHeight(g_font);
    Rect16 box = *rect;
    const int16_t height = int16_t(box.bottom - box.top);
    // Centres one line in the box. Top 10, height 20 and line height 8 give top 10 + 10 - 4 = 16
    // and bottom 36. With height 6 and line height 12, top is 7 and bottom 19, the full line.
    box.top = int16_t(box.top + (height / 2 - lineHeight / 2));
    // The box keeps at least one line, so the text box never sees a box
    // lower than its font.
    box.bottom = int16_t(std::max<int32_t>(box.top + height, box.top + lineHeight));
    const size_t length = std::strlen(text);
    const int32_t width = FontStringWidth(g_font, text);
    if (width <= 0) return 0;
    // The cut goes by the average character width: three characters 18 wide average 6, so a
    // maxWidth of 14 keeps two. The lower limit of 1 prevents a division by zero when the text is
    // narrower than its character count.
    const int32_t average = std::max<int32_t>(1, width / int32_t(length));
    std::string label(text);
    const int32_t fits = std::max<int32_t>(0, maxWidth) / average;
    if (int32_t(length) > fits) label.resize(size_t(fits));
    if (label.empty()) return 0;
    TextBox tb;
    if (!TextBoxInit(&tb, label.c_str(), &box, 1, option, textAlign, g_font, nullptr, 0, 0)) return 0;
    TextBoxDraw(&tb, 0, port);
    return 1;
}

int16_t ManFlag_Draw(int16_t x, int16_t y, int16_t flag, const char* text, int16_t textAlign) {
    if (!FlagIndex(flag)) return -1;
    ManFlagSlot& f = g_flags[flag];
    if (!f.visible || !f.inUse || f.sprite < 0) return -1;
    Sprite* s = SpriteOf(f.sprite);
    if (!s) return -1;
    // With a share sprite of 0 or below, the label box is the flag's own sprite.
    const Sprite* t = f.shareSprite >= 1 ? SpriteOf(f.shareSprite) : s;
    if (!t) t = s;
    Port* port = g_drawPort ? g_drawPort : &ScreenPort;
    if (!f.noSave) {
        // A slot can get here without a buffer, for instance when noSave was cleared after
        // creation. If none can be had, nothing is drawn, because the background could not be put
        // back.
        if (!f.saveUnder) ManFlag_AllocSaveUnder(g_largestArea, flag);
        if (!f.saveUnder) return -1;
    }
    const Rect16 old{f.lastX, f.lastY, int16_t(f.lastX + s->width), int16_t(f.lastY + s->height)};
    const Rect16 now{x, y, int16_t(x + s->width), int16_t(y + s->height)};
    // The label box is shifted by the distance between the two sprites' offsets, whatever its
    // sign: with x 100 and offsets 10 and 14, or 14 and 10, lx is 104. Without a share sprite the
    // shift is 0.
    const int16_t lx = int16_t(x + std::abs(t->x - s->x)), ly = int16_t(y + std::abs(t->y - s->y));
    const Rect16 label{lx, ly, int16_t(lx + t->width), int16_t(ly + t->height)};
    // Must come before lastX and lastY change, since the erase works at the old position. It also
    // takes off the other drawn flags, which stay off until their callers draw them again.
    if (f.drawn && !f.noSave) {
        ManFlag_EraseAll(flag);
        f.drawn = 0;
    }
    f.lastX = x;
    f.lastY = y;
    // The remap table is set for the sprite drawing alone and cleared right after it, so it does
    // not carry over to the label or to later sprites.
    if (g_remap) SetSpriteRemap(g_remap);
    if (!f.noSave) {
        SetSpriteSaveBuffer(s, f.saveUnder, g_largestArea);
        RleRemapDrawSave(port, s, x, y);
    } else {
        RleRemapDraw(port, s, x, y);
    }
    if (g_remap) ClearSpriteRemap();
    if (!f.noSave) f.drawn = 1;
    // The label is painted after the background was saved, so its pixels do not get into the save
    // buffer. A label that cannot be drawn does not make the flag fail.
    SetLabelColour(g_font, f.labelColour);
    ManFlag_DrawLabel(&label, text, 0, textAlign, t->width);
    // One copy covers both the old place and the new: a flag 20 by 10 moved from (100,50) to
    // (110,50) copies {100,50,130,60}.
    if (g_copyPort) {
        const bool noNew = now.left == 0 && now.top == 0 && now.right == 0 && now.bottom == 0;
        Rect16 r = noNew ? old : Bounds(now, old);
        // A slot not drawn before has -1, -1 as its last position; that is no real place, so only
        // the new box is copied.
        if (old.left < 0 && old.top < 0) r = now;
        // Cut to the display's size; a flag wholly outside leaves an empty box, which is not
        // copied.
        r.left = std::max<int16_t>(r.left, 0);
        r.top = std::max<int16_t>(r.top, 0);
        r.right = std::min<int16_t>(r.right, DisplayPort.width);
        r.bottom = std::min<int16_t>(r.bottom, DisplayPort.height);
        if (r.right > r.left && r.bottom > r.top) PortCopyRect(port, g_copyPort, &r, &r);
    }
    return 1;
}

// Draws a text once, on a sprite of the set or straight into the rectangle. No slot is involved
// and nothing is saved, so the caller has to repaint what it covers.
int16_t ManFlag_DrawCaption(Port* port, const Rect16* rect, const char* text, int16_t colour, int16_t sprite) {
    if (!rect || !text) return 0;
    if (!port) port = &ScreenPort;
    if (!g_font) {
        // Without the font (its box said why) no label is drawn.
        if (g_fontRefused) LogMsg("Font Area not allocated", __FILE__, __LINE__);
        else LogErr("Font Area not allocated", __FILE__, __LINE__);
        return 0;
    }
    // ManFlag_DrawLabel draws to g_drawPort, so the caller's port stands in for it during the
    // call. Each way out from here has to put the flags' port back.
    Port* const keep = g_drawPort;
    g_drawPort = port;
    g_font->port = port;
    SetLabelColour(g_font, colour);
    int16_t result = 1;
    if (sprite >= 0) {
        const Sprite* s = SpriteOf(sprite);
        if (!s) {
            g_drawPort = keep;
            return 0;
        }
        Rect16 r = *rect;
        // Centres the sprite across the rectangle and keeps its top: from 100 to 200 with a width
        // of 40, left is 100 + 50 - 20 = 130 and right 170.
        r.left = int16_t(r.left + ((rect->right - rect->left) / 2 - s->width / 2));
        r.right = int16_t(r.left + s->width);
        r.bottom = int16_t(r.top + s->height);
        if (g_remap) SetSpriteRemap(g_remap);
        RleRemapDraw(port, s, r.left, r.top);
        if (g_remap) ClearSpriteRemap();
        result = ManFlag_DrawLabel(&r, text, 0, 1, s->width);
    } else {
        // The clip rectangle is opened to the whole screen for the text and then restored, as
        // other drawing uses it too.
        const Rect16 savedClip = ClipRect;
        ClipRect = Rect16{0, 0, ScreenPort.width, ScreenPort.height};
        TextBox tb;
        if (TextBoxInit(&tb, text, rect, 1, 0, 1, g_font, nullptr, 0, 0)) TextBoxDraw(&tb, 0, port);
        ClipRect = savedClip;
    }
    g_drawPort = keep;
    return result;
}

// Unlike ManFlag_Create it takes both ports or neither.
int16_t ManFlag_SetPorts(Port* drawPort, Port* copyPort) {
    if (!drawPort || !copyPort) return 0;
    g_drawPort = drawPort;
    g_copyPort = copyPort;
    return 1;
}

// Only the pointer is kept, so the table must outlive its use here; null, or ManFlag_Free(-1),
// ends it.
void ManFlag_SetRemap(const uint8_t* table) { g_remap = table; }

// Frees memory and slots but restores no background; call ManFlag_EraseAll first where the picture
// under a flag has to come back.
int16_t ManFlag_Free(int16_t flag) {
    if (flag == -1) {
        // The set goes before the buffers: its release takes the buffer pointers out of the
        // sprites while both still exist.
        ManFlag_FreeSpriteSet();
        ManFlag_FreeFont();
        for (int16_t k = 0; k < kManFlags; ++k) {
            ManFlag_FreeSaveUnder(k);
            ResetSlot(&g_flags[k]);
        }
        g_drawPort = g_copyPort = nullptr;
        g_remap = nullptr;
        return 1;
    }
    if (!FlagIndex(flag)) return 0;
    ManFlag_FreeSaveUnder(flag);
    ResetSlot(&g_flags[flag]);
    return 1;
}

const ManFlagSlot* ManFlag_Slot(int16_t flag) { return FlagIndex(flag) ? &g_flags[flag] : nullptr; }
int32_t ManFlag_SpriteCount() { return int32_t(g_sprites.size()); }
int64_t ManFlag_LargestArea() { return g_largestArea; }
int16_t ManFlag_FontLoaded() { return g_font ? 1 : 0; }
// The pointer is good only until the set is freed.
Sprite* ManFlag_Sprite(int16_t n) { return SpriteOf(n); }

// ---- The flag over the soldier being moved --------------------------------------------
namespace {

// The flag's box in view pixels over soldier n; false when flag 0 has no size.
bool MarkerBox(int16_t n, Rect16* box) {
    int16_t w = 0, h = 0;
    if (ManFlag_GetSize(0, &w, &h) != 1) return false;
    int32_t px = 0, py = 0;
    GetCharacterScreenPos(n, &px, &py);
    // Puts the middle of the flag 64 to the right of the character's point: a width of 20 adds 54,
    // and half the width makes up the rest.
    px += 64 - w / 2;
    py -= 68;
    int16_t vx = 0, vy = 0;
    // Only the corner is converted; width and height are added afterwards, so the box keeps the
    // sprite's own size.
    ViewPointToMap(px, py, &vx, &vy);
    *box = Rect16{vx, vy, int16_t(vx + w), int16_t(vy + h)};
    return true;
}

}  // namespace

// Needs flag 0 to have been created: without its size MarkerBox fails and nothing is drawn.
void DrawGameMarkerFlag() {
    const int16_t n = g_RedrawSpriteChar;
    const MsnChar* c = MsnCharAt(n);
    if (!g_RedrawSpriteFlag || !c || CurrentSide != ViewingSide || c->removed || c->damage > 99) return;
    // A soldier who gave himself up is nobody his side can order: when he
    // was its last, the flag would stay over him with points he cannot use.
    // (A prisoner another side has selected keeps it: that side orders him.)
    if (c->captured && c->team == CurrentSide) return;
    const int16_t placement = GetCharacterPlacementType(n);
    if (placement != 0 && placement != 8) return;
    Rect16 box;
    if (!MarkerBox(n, &box)) return;
    // One corner inside the menu's clip rectangle is enough to leave the flag out in this panel
    // state.
    if (g_PanelState == 2) {
        const int16_t xs[2] = {box.left, box.right}, ys[2] = {box.top, box.bottom};
        for (int16_t x : xs)
            for (int16_t y : ys)
                if (MenuPointInClipRect(x, y)) return;
    }
    char text[16];
    // The sign shows only in the colour: -5 points read "5" in colour 249, 12 points "12" in 246.
    // The colour is set before the draw, which reads it from the slot.
    std::snprintf(text, sizeof text, "%d", std::abs(int(c->ap)));
    ManFlag_Set(0, kFlagLabelColour, 0, c->ap < 0 ? int16_t(249) : int16_t(246));
    ManFlag_Draw(box.left, box.top, 0, text, 1);
}

// Does not draw the flag itself: it marks the flag's box as dirty and has the view repainted
// there. The clip rectangle is handed back as it was.
void DrawSelectionMarker(int16_t blit) {
    const Rect16 saved = ClipRect;
    if (CurrentSide == ViewingSide) {
        Rect16 box;
        // The box must really overlap the view; one that only touches its edge, such as box.right
        // equal to v.left, is skipped.
        const ViewBlock& v = g_ViewState.view;
        if (MarkerBox(g_RedrawSpriteChar, &box) && box.right > v.left && box.left < v.left + v.width &&
            box.bottom > v.top && box.top < v.top + v.height) {
            SetDirtyRect(int16_t(box.left - 1), int16_t(box.top - 1), box.right, box.bottom);
            TacticalRefreshView(blit);
        }
    }
    ClipRect = saved;
}
