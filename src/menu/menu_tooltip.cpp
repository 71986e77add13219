// The hover help (a small box with the help text of the item under the
// pointer, shown after a short hover), centring of the 640 x 480 menus on
// the real screen, copies of the menu clip rectangle between ports, and the
// items' click sounds.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sound/sound.h"
#include "sprite/cursor.h"
#include "sprite/lines.h"

namespace {

// The line height of a box whose menu font gives none.
constexpr int16_t kTooltipFallbackLine = 12;

struct Tooltip {
    Rect16 shownRect{}, previousRect{};
    int16_t lastMenu = -1;
    int16_t tipMenu = -1, tipItem = -1, tipSlot = -1, tipIndex = -1;
    int16_t colour = -1, fontArea = 0;
    int16_t hoverDelay = 2, showTime = 0;
    int16_t forced = 0;
    bool onScreen = false;
    char text[kMenuTextSize] = {};
};
Tooltip g_tip;
// The rectangle the box must stay inside; set as each tooltip is resolved.
Rect16 g_anchor{0, 0, 640, 480};

bool g_soundsOn = true;
int16_t g_soundVolume = 100;

bool EmptyRect(const Rect16& r) { return r.right <= r.left || r.bottom <= r.top; }

Rect16 MenuClipRect() {
    Rect16 r;
    MenuGetClipRect(&r);
    return r;
}

void CursorAround(bool before) {
    if (g_CursorEraseMode == 2) {
        if (before)
            RedrawCursorSprite();
        else
            EraseCursorSprite();
    } else if (!before && g_SpriteCursorOn) {
        RedrawCursorSprite();
    }
}

}  // namespace

namespace menu_internal {

void ResetTooltip() {
    MenuTooltipReset(0);
    g_anchor = Rect16{0, 0, 640, 480};
    g_tip.lastMenu = -1;
    g_tip.text[0] = '\0';
}

}  // namespace menu_internal

void MenuSetHoverMode(int16_t ticks) {
    if (ticks < 0) return;
    g_tip.hoverDelay = ticks <= 1 ? int16_t(2) : ticks;
}

void MenuSetTooltipTime(int16_t ticks) {
    if (ticks >= 0) g_tip.showTime = ticks;
}

int16_t MenuTooltipShown(Rect16* rect) {
    if (rect) *rect = g_tip.shownRect;
    return g_tip.onScreen ? 1 : 0;
}

void MenuTooltipReset(int16_t force) {
    if (force) {
        g_tip.forced = force;
        return;
    }
    // Only a box still on screen is put back, and only between two ports.
    Port* target = menu_internal::TargetPort();
    Port* help = menu_internal::HelpPort();
    if (g_tip.onScreen && target && help) menu_internal::CopyClamped(help, target, g_tip.shownRect);
    g_tip.tipMenu = g_tip.tipItem = g_tip.tipSlot = g_tip.tipIndex = g_tip.colour = -1;
    g_tip.fontArea = 0;
    g_tip.forced = 0;
    g_tip.onScreen = false;
    g_tip.shownRect = g_tip.previousRect = Rect16{};
}

int16_t MenuTooltipClose() {
    MenuAddDirtyRect2(&g_tip.shownRect);
    MenuAddDirtyRect2(&g_tip.previousRect);
    const bool was = g_tip.tipMenu != -1;
    MenuTooltipReset(0);
    CountdownClocks[kMenuHoverClock] = g_tip.hoverDelay;
    return was ? 1 : 0;
}

int16_t MenuTooltipRestore(Port* from, Port* to) {
    if (!from || !to || !g_tip.onScreen) return 0;
    menu_internal::CopyClamped(from, to, g_tip.shownRect);
    g_tip.onScreen = false;
    return 1;
}

int16_t MenuDrawFrame(Port* port, int16_t x, int16_t y, int16_t width, int16_t height, int16_t colour) {
    if (!port) return 0;
    const uint8_t c = uint8_t(colour & 0xFF);
    PortDrawLine(port, x, y, int16_t(x + width), y, c);
    PortDrawLine(port, x, int16_t(y + height), int16_t(x + width), int16_t(y + height), c);
    PortDrawLine(port, x, y, x, int16_t(y + height), c);
    PortDrawLine(port, int16_t(x + width), y, int16_t(x + width), int16_t(y + height), c);
    return 1;
}

namespace {
// Draws the box in r, saving what it covers into the save port first (and
// putting back what the box before it covered).
void DrawBox(Port* save, Port* target, const Rect16& r, const char* text, int16_t fontArea, int16_t colour,
             int16_t background) {
    if (g_tip.onScreen) menu_internal::CopyClamped(save, target, g_tip.shownRect);
    menu_internal::CopyClamped(target, save, r);
    CursorAround(true);
    if (background != -1) {
        PortFillRect(target, &r, uint8_t(background & 0xFF));
        MenuDrawFrame(target, int16_t(r.left + 1), int16_t(r.top + 1), int16_t(r.right - r.left - 3),
                      int16_t(r.bottom - r.top - 3), colour);
    }
    MenuSetFontColor(fontArea, colour, 1);
    MenuDrawText(target, fontArea, text, int16_t(r.left + 3), int16_t(r.top + 3));
    CursorAround(false);
    g_tip.previousRect = g_tip.shownRect;
    g_tip.shownRect = r;
    g_tip.onScreen = true;
}
}  // namespace

int16_t MenuTooltipDraw(Port* save, Port* anchorPort, Port* target, Rect16* outRect, const char* text,
                        int16_t fontArea, int16_t colour, int16_t background, int16_t x, int16_t y) {
    (void)anchorPort;
    if (outRect) *outRect = Rect16{};
    if (!text || !*text || std::strcmp(text, "NULL") == 0 || !target) return 0;
    if (x == -1 || y == -1) {
        x = CoreInput.mouseX;
        y = int16_t(CoreInput.mouseY + GetCursorHeight() + 2);
    }
    const int16_t textWidth = MenuTextWidth(fontArea, text);
    const int16_t line = MenuFontHeight(fontArea);
    const int16_t height = int16_t((line > 2 ? line : kTooltipFallbackLine) + 4);
    int16_t width = int16_t(textWidth + 2);
    Rect16 r{x, y, int16_t(x + width + 3), int16_t(y + height + 3)};
    const Rect16 a = menu_internal::TooltipAnchor();
    if (r.top < a.top) return 0;
    if (r.right >= a.right) {
        width = int16_t(textWidth + 4);
        r.right = int16_t(a.right - 1 - GetCursorWidth() / 2);
        r.left = int16_t(r.right - width - 3);
    }
    if (r.left < a.left) {
        r.left = a.left;
        r.right = int16_t(r.left + width + 3);
    }
    if (r.bottom >= a.bottom) {
        const int16_t up = int16_t(r.bottom - a.bottom + GetCursorHeight() + height);
        r.top = int16_t(r.top - up);
        r.bottom = int16_t(r.bottom - up);
        // Moved up past the anchor's top (a low anchor, a tall cursor), the
        // box is not shown either: the next frame's draw at the same place
        // is refused, which would leave this one on the screen.
        if (r.top < a.top) return 0;
    }
    DrawBox(save, target, r, text, fontArea, colour, background);
    if (outRect) *outRect = r;
    return 1;
}

Rect16 menu_internal::TooltipAnchor() { return g_anchor; }

int16_t MenuTooltipUpdate(Port* target, Port* anchorPort, Port* save) {
    if (!g_tip.forced && CountdownClocks[kMenuHoverClock] > 0 && g_tip.tipSlot == -1) return 0;
    // The builder's build (one label an item) keeps its tooltips while a button is held.
    if (MenuActiveProfile().labels > 1 && (CoreInput.leftDown || CoreInput.rightDown)) return MenuTooltipClose();
    int16_t m = 0, i = 0;
    if (!MenuHitTest(CoreInput.mouseX, CoreInput.mouseY, &m, &i)) {
        const int16_t r = MenuTooltipClose();
        g_tip.lastMenu = 0;
        return r;
    }
    if (m != g_tip.lastMenu) {
        const int16_t r = MenuTooltipClose();
        g_tip.lastMenu = m;
        return r;
    }
    if (!g_tip.forced && CountdownClocks[kMenuHoverClock] == 0 && g_tip.tipMenu != -1 && g_tip.showTime > 0)
        return MenuTooltipClose();
    // Another item of the same menu starts its own hover delay.
    if (g_tip.tipMenu != -1 && (g_tip.tipMenu != m || g_tip.tipItem != i)) return MenuTooltipClose();
    if (g_tip.tipSlot != -1) {
        // A box whose first draw was refused has no place to be drawn again
        // (its empty rectangle would put it at the screen's top left corner).
        if (EmptyRect(g_tip.shownRect)) return 0;
        // Drawn again in the same rectangle: placed afresh from its corner,
        // a box that was pulled in from the right edge (two pixels wider)
        // came out narrower, and its first draw's right edge stayed on the
        // screen after it went.
        const Rect16 r = g_tip.shownRect;
        if (target && g_tip.text[0] && std::strcmp(g_tip.text, "NULL") != 0)
            DrawBox(save, target, r, g_tip.text, g_tip.fontArea, g_tip.colour, g_MenuTable[0].tipBackColour);
        MenuAddDirtyRect2(&r);
        return 1;
    }
    if (!g_tip.forced && CountdownClocks[kMenuHoverClock] > 0) return 0;
    g_tip.tipMenu = m;
    g_tip.tipItem = i;
    const int16_t entry = menu_internal::EntryOf(m);
    if (entry < 0 || MenuDrawStack[entry].slot < 0 || MenuDrawStack[entry].slot >= kMenuMaxMenus) return 1;
    const MainMenu& menu = g_MenuTable[MenuDrawStack[entry].slot];
    const SubMenu* source = nullptr;
    const char* text = nullptr;
    for (int16_t n = 0; n < menu_internal::ItemCountOf(menu) && !text; ++n) {
        const SubMenu& it = menu.items[n];
        if (it.id != i) continue;
        if (it.type == 40 && it.sprite2 != -1) {
            const MenuListEntry* e = it.state > 0 ? menu_internal::ListEntry(m, it.state) : nullptr;
            if (!e) {
                MenuTooltipReset(0);
                return 0;
            }
            text = e->text;
        } else {
            text = it.help;
        }
        source = &it;
        g_tip.tipIndex = n;
    }
    if (!source) return 1;
    g_tip.tipSlot = entry;
    std::strncpy(g_tip.text, text, sizeof(g_tip.text) - 1);
    g_tip.text[sizeof(g_tip.text) - 1] = '\0';
    g_tip.colour = source->colour != -1 ? source->colour : g_MenuTable[0].defaultColour;
    g_tip.fontArea = g_MenuTable[0].defaultFont;
    if (!anchorPort) {
        g_anchor = menu_internal::MenuScreenRect(m);
    } else {
        g_anchor = g_MenuDrawStackTop >= 0 && MenuDrawStack[0].kind == 0 ? menu_internal::MenuScreenRect(1) : MenuClipRect();
        // A hovered menu composed inside the clip rectangle (the tactical
        // view's control panel) keeps its box there too: outside it the
        // screen's own drawing (the map view) paints over a box each frame,
        // and a tip pulled in from the right edge lost its left end. A menu
        // without a picture of its own (the chat switch) counts by the pointer.
        Rect16 hovered = menu_internal::MenuScreenRect(m);
        if (EmptyRect(hovered))
            hovered = Rect16{CoreInput.mouseX, CoreInput.mouseY, int16_t(CoreInput.mouseX + 1),
                             int16_t(CoreInput.mouseY + 1)};
        const Rect16 clip = MenuClipRect();
        if (!EmptyRect(clip) && hovered.left >= clip.left && hovered.top >= clip.top && hovered.right <= clip.right &&
            hovered.bottom <= clip.bottom) {
            g_anchor.left = std::max(g_anchor.left, clip.left);
            g_anchor.top = std::max(g_anchor.top, clip.top);
            g_anchor.right = std::min(g_anchor.right, clip.right);
            g_anchor.bottom = std::min(g_anchor.bottom, clip.bottom);
        }
        // The box stays on the screen it is shown on, whatever a menu's
        // picture spans: a screen-sized menu 1 drawn for the largest screen
        // leaves the box the whole of a smaller one.
        const int16_t w = int16_t(PortDrawWidth(anchorPort)), h = int16_t(PortDrawHeight(anchorPort));
        if (w > 0 && h > 0) {
            g_anchor.left = std::max<int16_t>(g_anchor.left, 0);
            g_anchor.top = std::max<int16_t>(g_anchor.top, 0);
            g_anchor.right = std::min(g_anchor.right, w);
            g_anchor.bottom = std::min(g_anchor.bottom, h);
        }
    }
    CountdownClocks[kMenuHoverClock] = g_tip.showTime;
    Rect16 out;
    MenuTooltipDraw(save, anchorPort, target, &out, g_tip.text, g_tip.fontArea, g_tip.colour,
                    g_MenuTable[0].tipBackColour, -1, -1);
    MenuAddDirtyRect2(&out);
    MenuAddDirtyRect2(&g_tip.previousRect);
    return 1;
}

// ---- Centring ------------------------------------------------------------------------
int16_t MenuPlaceAll(int16_t dx, int16_t dy) {
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        MenuDrawStackEntry& e = MenuDrawStack[n];
        if (e.x != -1 && e.y != -1) continue;
        int16_t x = 0, y = 0;
        if (e.id != 0) {
            MenuGetAttr(e.id, 0, kMenuAttrX, &x);
            MenuGetAttr(e.id, 0, kMenuAttrY, &y);
        }
        e.x = int16_t(x + dx);
        e.y = int16_t(y + dy);
    }
    MenuInvalidate(-99, -99);
    return 1;
}

int16_t MenuCenterAll() {
    const int16_t dx = int16_t((DisplayPort.width - 640) / 2);
    const int16_t dy = int16_t((DisplayPort.height - 480) / 2);
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        MenuDrawStackEntry& e = MenuDrawStack[n];
        if (e.x != -1 && e.y != -1) {
            // A menu with a place of its own moves by the same offsets.
            e.x = int16_t(e.x + dx);
            e.y = int16_t(e.y + dy);
            continue;
        }
        int16_t x = 0, y = 0;
        if (e.id != 0) {
            MenuGetAttr(e.id, 0, kMenuAttrX, &x);
            MenuGetAttr(e.id, 0, kMenuAttrY, &y);
        }
        e.x = int16_t(x + dx);
        e.y = int16_t(y + dy);
    }
    MenuInvalidate(-99, -99);
    return 1;
}

int16_t MenuCenterItem(int16_t menuId, int16_t itemId) {
    int16_t w = 0, h = 0;
    if (!MenuGetAttr(menuId, itemId, kAttrWidth, &w) || !MenuGetAttr(menuId, itemId, kAttrHeight, &h)) return 0;
    MenuSetAttr(menuId, itemId, kAttrPlaceX, int16_t((DisplayPort.width - w) / 2));
    MenuSetAttr(menuId, itemId, kAttrPlaceY, int16_t((DisplayPort.height - h) / 2));
    return 1;
}

int16_t MenuClipToMenu(int16_t menuId, int16_t second) {
    if (menu_internal::EntryOf(menuId) < 0) return 0;
    const int16_t base = second ? 21 : 12;
    int16_t v[4] = {};
    for (int16_t k = 0; k < 4; ++k) MenuGetAttr(menuId, 0, int16_t(base + k), &v[k]);
    const Rect16 r{v[0], v[1], int16_t(v[0] + v[2]), int16_t(v[1] + v[3])};
    return MenuSetClipRect(&r);
}

// ---- Blits ---------------------------------------------------------------------------
int16_t MenuBlitScreen(int16_t, Port* a, Port* b, Port* c) {
    const Rect16 clip = MenuClipRect();
    menu_internal::CopyClamped(b, c, clip);
    menu_internal::CopyClamped(a, b, clip);
    return 1;
}

int16_t MenuBlitClampedRect(int16_t, Port* a, Port* b, Port* c, const Rect16* rect) {
    if (!rect) return 0;
    const Rect16 clip = MenuClipRect();
    const Rect16 r{std::clamp(rect->left, clip.left, clip.right), std::clamp(rect->top, clip.top, clip.bottom),
                   std::clamp(rect->right, clip.left, clip.right), std::clamp(rect->bottom, clip.top, clip.bottom)};
    if (EmptyRect(r)) return 0;
    menu_internal::CopyClamped(b, c, r);
    menu_internal::CopyClamped(a, b, r);
    return 1;
}

int16_t MenuBlitClipRect(int16_t, Port* destination, Port* source) {
    menu_internal::CopyClamped(source, destination, MenuClipRect());
    return 1;
}

int16_t MenuBlitFullScreen(int16_t, Port* source, Port* destination, Port* menuSource) {
    const Rect16 screen{0, 0, ScreenRect.right, ScreenRect.bottom};
    menu_internal::CopyClamped(source, destination, screen);
    menu_internal::CopyClamped(menuSource, destination, MenuClipRect());
    return 1;
}

// ---- Item sounds ---------------------------------------------------------------------
void MenuEnableSounds(int32_t on) { g_soundsOn = on != 0; }
void MenuSetSoundVolume(int16_t volume) { g_soundVolume = std::clamp<int16_t>(volume, 0, 100); }

int16_t MenuPlayItemSound(int16_t menuId, int16_t itemId) {
    if (!g_soundsOn) return 1;
    if (itemId == 0) return 0;
    const SubMenu* item = MenuFindItem(menuId, itemId);
    if (!item || item->clickSound == 0) return 0;
    const int32_t handle = CS_PlaySound(item->clickSound, 3, 1);
    if (handle > 0) CS_SetSoundVolume(handle, g_soundVolume);
    return 1;
}
