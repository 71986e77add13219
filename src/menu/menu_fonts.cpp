// The nine menu font areas and the small text layer of the renderers:
// draw, draw centred in a rectangle, measure, strip the inline codes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/spritefont.h"

namespace {

void* g_fontBlocks[kMenuFontAreas + 1] = {};   // 1..9 used
int64_t g_fontMemory = 0;
std::set<std::string> g_refusedFonts;   // what stopped a font, said already

bool AreaValid(int16_t area) { return area >= 1 && area <= kMenuFontAreas; }

FontRecord* RecordOf(int16_t area) {
    if (!AreaValid(area) || !g_fontBlocks[area]) return nullptr;
    auto* record = static_cast<FontRecord*>(g_fontBlocks[area]);
    record->scale = 0;   // menu fonts are always unscaled
    return record;
}

// The drawing of one call confined to the menu clip rectangle.
class MenuClip {
public:
    MenuClip() : saved_(ClipRect) { MenuGetClipRect(&ClipRect); }
    // Within bound as well.
    explicit MenuClip(const Rect16& bound) : MenuClip() {
        ClipRect = Rect16{std::max(ClipRect.left, bound.left), std::max(ClipRect.top, bound.top),
                          std::min(ClipRect.right, bound.right), std::min(ClipRect.bottom, bound.bottom)};
    }
    ~MenuClip() { ClipRect = saved_; }

private:
    Rect16 saved_;
};

}  // namespace

namespace menu_internal {
void ResetFontMemory() { g_fontMemory = 0; }
void ForgetRefusedFonts() { g_refusedFonts.clear(); }
}  // namespace menu_internal



int64_t MenuFontMemory() { return g_fontMemory; }
FontRecord* MenuFontRecord(int16_t area) { return RecordOf(area); }

int16_t MenuLoadFont(const char* name, int16_t area) {
    if (!name || std::strcmp(name, "NULL") == 0 || !*name) return 0;
    // What stops a font is said once a run, not at every screen that asks
    // for it again: the words, the file as it lies and why.
    const auto refused = [&](const std::string& line) {
        if (!g_refusedFonts.insert(line).second) return int16_t(0);
        char text[600];
        std::snprintf(text, sizeof(text), "Cound Not Load Font %s Area %d,", (std::string(name) + ".FNT").c_str(), area);
        const std::string said = std::string(text) + "\n" + line + ".\nThe texts in this font are not drawn.";
        LogErr(said.c_str(), __FILE__, __LINE__);
        return int16_t(0);
    };
    if (!AreaValid(area)) return 0;
    int64_t blockBytes = 0;
    bool noMemory = g_fontBlocks[area] != nullptr;
    FontRecord* record = noMemory ? nullptr : LoadNamedFont(name, &blockBytes, &noMemory);
    if (noMemory) {
        LogErr("WARNING: Could not allocate memory for the Fonts.", __FILE__, __LINE__);
        return 0;
    }
    // A font whose glyph file is not there at all fails quietly (a menu file
    // may name fonts a data root does not carry); the area stays free, so a
    // later font of the file can still load.
    if (!record) return FontGlyphFileMissing() ? int16_t(0) : refused(FontLoadRefusal());
    g_fontMemory += blockBytes;
    g_fontBlocks[area] = record;
    return 1;
}

int16_t MenuFreeFonts(int16_t area) {
    if (area == 0) {
        for (int16_t a = 1; a <= kMenuFontAreas; ++a) MenuFreeFonts(a);
        return 1;
    }
    if (!AreaValid(area)) return 0;
    if (g_fontBlocks[area]) CORE_FREE_PTR(g_fontBlocks[area]);
    g_fontBlocks[area] = nullptr;
    return 1;
}

int16_t MenuSetFontColor(int16_t area, int16_t colour, int16_t mode) {
    FontRecord* record = RecordOf(area);
    if (!record) return 0;
    FontSetColor(record, uint8_t(colour & 0xFF), mode);
    return 1;
}

int16_t MenuSetFontPort(Port* port, int16_t area) {
    FontRecord* record = RecordOf(area);
    if (!record) return 0;
    record->port = port;
    return 1;
}

int16_t MenuFontHeight(int16_t area) {
    const FontRecord* record = RecordOf(area);
    return record ? int16_t(FontLineHeight(record)) : 0;
}

int16_t StripTextCodes(const char* text, char* out, size_t outSize) {
    if (!out || outSize == 0) return 0;
    size_t n = 0;
    bool colour = false, underline = false;
    const char* p = text ? text : "";
    while (*p) {
        if (*p == '^') {
            while (p[0] == '^' && p[1] == '^') ++p;
            // A caret at the end of the text ends it.
            if (p[1] == '\0') break;
            const char letter = p[1];
            p += 2;
            if (letter == 'C' || letter == 'U') {
                bool& on = letter == 'C' ? colour : underline;
                if (on) {
                    on = false;
                } else if ((*p >= '0' && *p <= '9') || *p == ' ' || *p == '-' || *p == '+') {
                    char* end = nullptr;
                    const long value = std::strtol(p, &end, 10);
                    if (end != p) {
                        if (value >= 0 && value <= 255) {
                            on = true;
                            p += value > 99 ? 3 : value > 9 ? 2 : 1;
                        } else {
                            ++p;
                        }
                    }
                }
            }
            continue;
        }
        if (n + 1 < outSize) out[n++] = *p;
        ++p;
    }
    out[n] = '\0';
    return int16_t(std::min<size_t>(n, INT16_MAX));
}

int16_t MenuTextWidth(int16_t area, const char* text) {
    const FontRecord* record = RecordOf(area);
    if (!record || !text) return 0;
    char stripped[kMenuTextSize * 4];
    StripTextCodes(text, stripped, sizeof(stripped));
    return int16_t(std::min<int32_t>(FontStringWidth(record, stripped), INT16_MAX));
}

int16_t MenuDrawText(Port* port, int16_t area, const char* text, int16_t x, int16_t y) {
    FontRecord* record = RecordOf(area);
    if (!record || !text) return 0;
    record->port = port;
    MenuClip clip;
    DrawFontText(record, text, x, y);
    return 1;
}

namespace {
int16_t DrawInRect(Port* port, int16_t area, Rect16* rect, const char* text, int16_t wrap, int16_t align,
                   const Rect16* bound) {
    FontRecord* record = RecordOf(area);
    if (!record || !rect || !text || !*text) return 0;
    record->port = port;
    const int32_t lineHeight = FontLineHeight(record);
    rect->top = int16_t(rect->top + ((rect->bottom - rect->top) / 2 - lineHeight / 2));
    TextBox box;
    if (!TextBoxInit(&box, text, rect, 1, wrap, align, record, nullptr, 0, 0)) return 0;
    MenuClip clip = bound ? MenuClip(*bound) : MenuClip();
    return TextBoxDraw(&box, 0, port);
}
}  // namespace

int16_t MenuDrawTextInRect(Port* port, int16_t area, Rect16* rect, const char* text, int16_t wrap, int16_t align) {
    return DrawInRect(port, area, rect, text, wrap, align, nullptr);
}

int16_t MenuDrawLineCutToRect(Port* port, int16_t area, Rect16* rect, const char* text, int16_t align) {
    if (!rect) return 0;
    const Rect16 bound = *rect;
    return DrawInRect(port, area, rect, text, 0, align, &bound);
}
