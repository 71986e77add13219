// Sprite fonts and the character map.
#include "sprite/spritefont.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "core/arch.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/identity.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/texts.h"
#include "display/msgbox.h"
#include "display/ports.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/rle_scaled.h"
#include "sprite/sprite.h"

uint8_t Asc2Map[256];

namespace {

void IdentityMap() {
    for (int c = 0; c < 256; ++c) Asc2Map[c] = uint8_t(c);
}

struct MapInit {
    MapInit() { IdentityMap(); }
} g_mapInit;

// The next line of the description from *pos: its text without the line
// end; false at the end of the text.
bool NextLine(const char* text, size_t size, size_t* pos, std::string* line) {
    if (*pos >= size) return false;
    size_t end = *pos;
    while (end < size && text[end] != '\n') ++end;
    line->assign(text + *pos, end - *pos);
    if (!line->empty() && line->back() == '\r') line->pop_back();
    *pos = end < size ? end + 1 : end;
    return true;
}

// The words of a line after the first one.
const char* AfterFirstWord(const std::string& line) {
    const char* p = line.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    return p;
}

// The numbers of a line, as many as there are up to the first word that is
// none. Each is held to 32 bits (a larger one takes the nearest end), so the
// sums below never overflow.
int Numbers(const char* p, std::initializer_list<int64_t*> out) {
    int n = 0;
    for (int64_t* value : out) {
        if (ReadDecimal(p, INT32_MIN, INT32_MAX, value) == NumberRead::None) break;
        ++n;
    }
    return n;
}

// Reads the description into sprite indices by code (-1: none); *glyphs is
// the number of entries set, an entry set twice counted twice.
bool ParseDescription(const char* text, size_t size, std::string* glyphFile, int32_t spriteOf[256], int32_t* glyphs) {
    std::fill(spriteOf, spriteOf + 256, -1);
    *glyphs = 0;
    size_t pos = 0;
    std::string line;
    if (!NextLine(text, size, &pos, &line)) return false;
    {
        size_t from = line.find_first_not_of(" \t");
        if (from == std::string::npos) return false;
        size_t to = line.find_first_of(" \t", from);
        *glyphFile = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    while (NextLine(text, size, &pos, &line)) {
        size_t from = line.find_first_not_of(" \t");
        const char kind = from == std::string::npos ? '\0' : line[from];
        const char* rest = AfterFirstWord(line);
        if (kind == 'v') {
            int64_t code = 0, sprite = 0;
            if (Numbers(rest, {&code, &sprite}) == 2 && code >= 0 && code <= 255) {
                spriteOf[code] = int32_t(std::clamp<int64_t>(sprite, -1, INT32_MAX));
                ++*glyphs;
            }
        } else if (kind == 'r') {
            int64_t first = 0, last = 0, sprite = 0, unused = 0;
            if (Numbers(rest, {&first, &last, &sprite, &unused}) >= 3) {
                for (int64_t c = std::max<int64_t>(first, 0); c <= std::min<int64_t>(last, 255); ++c) {
                    spriteOf[c] = int32_t(std::clamp<int64_t>(sprite + (c - first), -1, INT32_MAX));
                    ++*glyphs;
                }
            }
        } else {
            break;   // "d" and every other kind end the list
        }
    }
    return true;
}

int32_t Scaled(int32_t value, int32_t scale) { return scale > 0 ? (value + scale) / (scale + 1) : value; }

// The glyph of a character after the character map, or null.
const Sprite* GlyphOf(const FontRecord* record, uint8_t c) {
    const int16_t g = record->charMap[Asc2Map[c]];
    if (g < 0 || g >= kFontGlyphMax || !record->glyphs) return nullptr;
    return record->glyphs[g];
}

// Reads the number after an inline code at *p (0 to 255) and passes over its
// digits; false when there is none in range (one character is then passed
// over when a number was there).
bool CodeNumber(const char** p, int* value) {
    const char* digits = *p;
    int64_t n = 0;
    if (ReadDecimal(digits, INT32_MIN, INT32_MAX, &n) == NumberRead::None) return false;
    if (n < 0 || n > 255) {
        ++*p;
        return false;
    }
    *p += n > 99 ? 3 : n > 9 ? 2 : 1;
    *value = int(n);
    return true;
}

// The text drawer behind DrawFontText and DrawFontTextN: limit < 0 draws the
// whole text.
void DrawText(FontRecord* record, const char* text, int32_t limit, int32_t x, int32_t y) {
    if (!record || !text) return;
    Port* port = record->port ? record->port : &ScreenPort;
    const uint8_t savedColour = record->colour;
    const int32_t savedMode = record->colourMode;
    const bool counted = limit >= 0;
    const bool builder = counted && CoreIsBuilder();
    const int32_t lineHeight = FontLineHeight(record);
    bool offset = false, colourCode = false, underline = false;
    uint8_t underlineColour = 0;
    int32_t taken = 0;
    const char* p = text;
    while (*p && (!counted || taken < limit)) {
        if (*p == '^') {
            // Extra carets are dropped; the last one starts the code.
            while (p[0] == '^' && p[1] == '^') ++p, ++taken;
            if (p[1] == '\0') break;
            const char letter = p[1];
            p += 2;
            taken += 2;
            const char* before = p;
            int value = 0;
            switch (letter) {
                case 'B':
                    offset = !offset;
                    break;
                case 'C':
                    if (!colourCode) {
                        if (CodeNumber(&p, &value)) {
                            record->colour = uint8_t(value);
                            record->colourMode = 1;
                            colourCode = true;
                        }
                    } else {
                        record->colour = savedColour;
                        record->colourMode = savedMode;
                        colourCode = false;
                    }
                    break;
                case 'U':
                    if (!underline) {
                        if (CodeNumber(&p, &value)) {
                            underlineColour = uint8_t(value);
                            underline = true;
                        }
                    } else {
                        underline = false;
                    }
                    break;
                default:
                    break;
            }
            taken += int32_t(p - before);
            continue;
        }
        const uint8_t c = uint8_t(*p++);
        if (builder && c >= 128) continue;
        const Sprite* glyph = GlyphOf(record, c);
        if (!glyph) continue;
        ++taken;
        if (underline) {
            const int32_t row = y + lineHeight - 1;
            const int32_t from = std::max(x, 0), to = std::min<int32_t>(x + glyph->width, PortDrawWidth(port) - 1);
            if (row >= 0 && row < PortDrawHeight(port))
                for (int32_t ux = from; ux <= to; ++ux) PortPutPixel(port, int16_t(ux), int16_t(row), underlineColour);
        }
        const int32_t gx = counted && offset ? x + 1 : x, gy = counted && offset ? y + 1 : y;
        if (record->colourMode != 0) RleSilhouetteScaled(port, glyph, gx, gy, record->colour, record->scale);
        else RleDrawScaled(port, glyph, gx, gy, record->scale);
        x += Scaled(glyph->width, record->scale) + record->spacing;
    }
}

}  // namespace

int64_t FontBlockBytes(int64_t sprFileBytes) {
    // The glyph records grow in memory (larger headers, row starts): the
    // sprite layer says by how much at most.
    return int64_t(sizeof(FontRecord)) + int64_t(kFontGlyphMax) * int64_t(sizeof(Sprite*) + 8) +
           SpriteSetBlockSize(kFontGlyphMax, std::max<int64_t>(sprFileBytes, 0));
}

namespace {
// Why the last LoadFont failed: "<file as it lies>: <why>" (the description
// or its glyph file).
std::string g_fontRefusal;
bool g_fontMissing = false;   // the last LoadNamedFont found no glyph file at all
int32_t RefuseFont(const std::string& path, const std::string& why) {
    g_fontRefusal = ArchShownPath(path) + ": " + why;
    return 0;
}
}  // namespace

const std::string& FontLoadRefusal() { return g_fontRefusal; }
bool FontGlyphFileMissing() { return g_fontMissing; }

int32_t LoadFont(const char* path, FontRecord* record, int64_t blockBytes, int32_t* bytesUsed, int32_t spacing,
                 Sprite** glyphTable, uint8_t colour, int32_t colourMode, Port* port) {
    g_fontRefusal.clear();
    if (bytesUsed) *bytesUsed = 0;
    if (!record || blockBytes < int64_t(sizeof(FontRecord))) return 0;
    *record = FontRecord{};
    record->port = port ? port : &ScreenPort;
    record->spacing = spacing;
    record->glyphs = glyphTable;
    record->colour = colour;
    record->colourMode = colourMode;
    record->scale = 0;
    std::fill(std::begin(record->charMap), std::end(record->charMap), int16_t(-1));
    if (!path) return 0;

    // The description, read whole.
    char text[kFontDescriptionMax + 1];
    int32_t handle = kCoreFileNone;
    if (!CoreFileOpen(path, &handle, kFileRead)) return RefuseFont(path, plat::FileErrorText());
    const int64_t size = CoreFileSize64(handle);
    bool read = size > 0 && size <= kFontDescriptionMax;
    int32_t got = int32_t(size);
    read = read && CoreFileRead(handle, text, &got) && got == size;
    CoreFileClose(handle);
    if (!read)
        return RefuseFont(path, size == 0                      ? std::string("empty")
                                : size > kFontDescriptionMax ? "larger than a font description may be"
                                                             : "it cannot be read");
    text[size] = '\0';

    std::string glyphFile;
    int32_t spriteOf[256];
    int32_t counted = 0;
    std::string notText;
    if (!TextBytesAreText(text, size_t(size), &notText)) return RefuseFont(path, notText);
    if (!ParseDescription(text, size_t(size), &glyphFile, spriteOf, &counted))
        return RefuseFont(path, "not a font description");
    if (counted == 0) return RefuseFont(path, "it names no glyph");

    // The glyph file, from the Fonts folder and nowhere else: a name the data
    // root does not hold (absolute, leaving it, or only in the current
    // directory) is refused.
    const DataFile glyphs(glyphFile, 18);
    if (!glyphs.found()) return RefuseFont(glyphs.where().empty() ? path : glyphs.where(), glyphs.why());
    int16_t slot = -1;
    int32_t result = 0;
    const bool opened = SpriteFileOpen(glyphs.path().c_str(), &slot, nullptr) != 0;
    if (opened) result = SpriteFileReadIndex(slot, nullptr, 0, nullptr);
    if (!result) RefuseFont(glyphs.path(), SpriteFileRefusal());
    if (result) {
        auto* block = reinterpret_cast<uint8_t*>(record);
        const int64_t tableEntries = std::min(counted, kFontGlyphMax);
        const int64_t tableBytes = tableEntries * int64_t(sizeof(Sprite*));
        int64_t used = int64_t(sizeof(FontRecord)) + tableBytes;
        if (used > blockBytes) {
            result = RefuseFont(glyphs.path(), "more glyphs than the font's memory holds");
        } else {
            if (!record->glyphs) record->glyphs = reinterpret_cast<Sprite**>(block + sizeof(FontRecord));
            int32_t remaining = counted;
            int16_t next = 0;
            for (int c = 0; c < 256 && remaining > 0 && result; ++c) {
                if (spriteOf[c] < 0) continue;
                --remaining;
                int64_t recordBytes = 0;
                if (!SpriteFileReadOne(slot, spriteOf[c], block + used, blockBytes - used, &recordBytes)) {
                    result = RefuseFont(glyphs.path(), SpriteFileRefusal());
                    break;
                }
                record->glyphs[next] = reinterpret_cast<Sprite*>(block + used);
                record->charMap[c] = next++;
                used += recordBytes;
            }
            if (bytesUsed) *bytesUsed = int32_t(std::min<int64_t>(used, INT32_MAX));
        }
    }
    if (opened) SpriteFileClose(slot);
    return result;
}

FontRecord* LoadNamedFont(const char* name, int64_t* blockBytes, bool* noMemory) {
    *noMemory = false;
    *blockBytes = 0;
    g_fontRefusal.clear();
    g_fontMissing = false;
    // The block is sized by the glyph file, which the sprite reader holds
    // to 2 GB.
    const DataFile spr(std::string(name) + ".SPR", 18);
    if (!spr.found()) {
        g_fontRefusal = spr.Refusal();
        g_fontMissing = spr.missing();
        return nullptr;
    }
    int16_t slot = -1;
    if (!SpriteFileOpen(spr.path().c_str(), &slot, nullptr)) {
        g_fontRefusal = ArchShownPath(spr.path()) + ": " + SpriteFileRefusal();
        return nullptr;
    }
    const int64_t bytes = FontBlockBytes(SpriteFileSize(slot));
    SpriteFileClose(slot);
    void* block = bytes <= INT32_MAX ? CORE_ALLOC_PTR(GMEM_FIXED, int32_t(bytes)) : nullptr;
    if (!block) {
        *noMemory = true;
        return nullptr;
    }
    const DataFile fnt(std::string(name) + ".FNT", 18);
    auto* record = static_cast<FontRecord*>(block);
    if (!fnt.found() || !LoadFont(fnt.path().c_str(), record, bytes, nullptr, 0, nullptr, 0, 0, nullptr)) {
        if (!fnt.found()) g_fontRefusal = fnt.Refusal();
        CORE_FREE_PTR(block);
        return nullptr;
    }
    *blockBytes = bytes;
    return record;
}

int32_t LoadFontSimple(const char* path, FontRecord* record, int64_t blockBytes, int32_t* bytesUsed) {
    return LoadFont(path, record, blockBytes, bytesUsed, 0, nullptr, 0, 0, nullptr);
}

void DrawFontText(FontRecord* record, const char* text, int32_t x, int32_t y) { DrawText(record, text, -1, x, y); }

void DrawFontTextN(FontRecord* record, const char* text, int32_t count, int32_t x, int32_t y) {
    DrawText(record, text, std::max(count, 0), x, y);
}

int32_t FontLineHeight(const FontRecord* record) {
    if (!record) return 0;
    for (int c = 0; c < 256; ++c)
        if (const Sprite* glyph = GlyphOf(record, uint8_t(c))) return Scaled(glyph->height, record->scale);
    return 0;
}

int32_t FontStringWidth(const FontRecord* record, const char* text) {
    return FontTextWidth(record, text, INT32_MAX);
}

int32_t FontTextWidth(const FontRecord* record, const char* text, int32_t count) {
    if (!record || !text) return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < count && text[i]; ++i)
        if (const Sprite* glyph = GlyphOf(record, uint8_t(text[i])))
            width += Scaled(glyph->width, record->scale) + record->spacing;
    return width;
}

void FontSetColor(FontRecord* record, uint8_t colour, int32_t colourMode) {
    if (!record) return;
    record->colour = colour;
    record->colourMode = colourMode;
}

void FontSetSilhouette(FontRecord* record) {
    if (record) record->colourMode = 1;
}

void FontClearSilhouette(FontRecord* record) {
    if (record) record->colourMode = 0;
}

void FontSetSpacing(FontRecord* record, int32_t spacing) {
    if (record) record->spacing = spacing;
}

void FontClearSpacing(FontRecord* record) {
    if (record) record->spacing = 0;
}

namespace {
// The character map's one box: the system's words, the file and why, and
// what the program draws with now.
void ReportCharacterMap(const char* words, const DataFile& file, const char* after) {
    const std::string text = std::string(words) + "\n" + file.Refusal() + ".\n" + after + "\n";
    MessageBoxTyped(text.c_str(), "Function: Load_Asc2Map", kBoxError);
}
}  // namespace

int16_t Load_Asc2Map(const char* name) {
    if (!name) return 0;
    std::string base = name;
    ForceExtension(&base, ".txt");
    DataFile data(base, 3);
    std::FILE* file = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (!file) {
        if (data.found()) data.Refuse(CoreOpenFailure());
        ReportCharacterMap("The character map cannot be read", data, "Every character is drawn as itself.");
        return 0;
    }
    constexpr int32_t kLineSize = 256;
    char read[kLineSize] = {}, line[kLineSize] = {};
    bool haveLine = false;
    const char* words = nullptr;
    bool set = false;
    for (int i = 0;; ++i) {
        // At the end of the file the last line read stands again, so its
        // value fills the remaining entries and the warning ends the table.
        if (ReadConfigLine(read, kLineSize, file)) {
            std::memcpy(line, read, sizeof(line));
            haveLine = true;
        } else if (!haveLine) {
            data.Refuse("it holds no table");
            words = "The character map cannot be read";
            break;
        }
        if (line[0] == '~') break;
        if (i == 256) {
            data.Refuse(std::feof(file) ? "the table ends without its line \"~\"" : "more than 256 lines");
            words = "WARNING: Should only be 255 lines";
            break;
        }
        // A value beyond 16 bits leaves its entry alone.
        const char* p = line;
        int64_t value = 0;
        const NumberRead number = ReadDecimal(p, INT16_MIN, INT16_MAX, &value);
        if (number == NumberRead::InRange) {
            Asc2Map[i] = uint8_t(value);
            set = true;
        }
        else if (number == NumberRead::None && !words) {
            data.Refuse("line " + std::to_string(i + 1) + " of the table is not a number");
            words = "The character map is damaged";
        }
    }
    std::fclose(file);
    if (!words) return 1;
    ReportCharacterMap(words, data, set ? "Characters may be drawn as others." : "Every character is drawn as itself.");
    return 1;
}

void SpriteFontsResetForTests() { IdentityMap(); }
KEZ_REGISTER_TEST_RESET(g_spriteFontsResetRegistered, Graphics, &SpriteFontsResetForTests);
