// One frame of every menu on the draw stack: the right-button drag, presses
// and clicks, sliders, hot keys and the active text field, the tick of
// animation and blinking, drawing what is not drawn, the hover help, and
// the copy of what changed to the present port.
#include <algorithm>

#include "core/core.h"
#include "core/log.h"
#include "display/ports.h"
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include "sprite/cursor.h"

namespace {

// Carries a press, a hot key, a drag or a slider grab from one MenuUpdate call to the next, since
// each starts in one frame and ends in a later one. ResetFrame puts back these defaults but keeps
// the two ports.
struct FrameState {
    bool drag = false;
    int16_t dragMenu = 0;
    // Set in the frame that shows a hot key pressed; the next frame that still finds a scan code
    // does the click and clears it.
    bool keyPress = false;
    int16_t soundMenu = -1, soundItem = -1;
    // Indexed by position in the draw stack, not by menu id or table slot.
    uint8_t redrawn[kMenuMaxMenus] = {};
    int16_t sliderMenu = 0, sliderItem = 0;
    bool sliderDragging = false;
    // Counts up to 0. While it is not 0 the whole clip rectangle is copied instead of the dirty
    // ones, so the first two copies after a reset are full.
    int16_t fullCopy = -2;
    // The window's count of left presses when the menus were loaded: a
    // release or double click before the next press ends a click made on
    // the screen before.
    uint16_t pressMark = 0;
    Port* target = nullptr;
    Port* help = nullptr;
};
FrameState g;

bool IsPressable(int16_t t) { return t == 3 || t == 50 || t == 200; }
// These types keep their pressed look in the hover attribute, not in the state attribute that
// IsPressable types use.
bool IsHoverPressed(int16_t t) { return t >= 225 && t <= 228; }

// Item number 0 addresses the attributes of the menu itself, so a pair with a zero in it is
// answered with type 0 before any lookup.
int16_t TypeOf(int16_t m, int16_t i) {
    int16_t t = 0;
    if (m == 0 || i == 0) return 0;
    MenuGetAttr(m, i, kAttrType, &t);
    return t;
}

// The pressed or released look of buttons and animated items.
void SetPressedLook(int16_t m, int16_t i, int16_t on) {
    const int16_t t = TypeOf(m, i);
    if (IsPressable(t)) MenuSetAttr(m, i, kAttrState, on);
    if (IsHoverPressed(t)) MenuSetAttr(m, i, kAttrHover, on);
}

// Every action is offered the pair in turn, whatever the type of the item; none of the results is
// looked at here.
void ClickActions(int16_t m, int16_t i) {
    MenuSelectOption(m, i);
    MenuDropDownToggle(m, i);
    MenuDropDownChoose(m, i);
    MenuToggleCheckItem(m, i);
}

void PlaceDragged(int16_t px, int16_t py) {
    // The old rectangle has to be marked before the placement changes, because MenuScreenRect
    // reads the current position.
    Rect16 r = menu_internal::MenuScreenRect(g.dragMenu);
    MenuAddDirtyRect(&r);
    MenuSetPlacement(g.dragMenu, 0, -2, -2, -2, -2, -2, px, py);
    const int16_t width = int16_t(r.right - r.left);
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        const int16_t id = MenuDrawStack[n].id;
        int16_t attached = 0;
        // Only menus attached directly to the dragged one match. They go to its right edge at the
        // same top: dragged to x 50 with a width of 120, it puts them at x 170.
        if (id == 0 || id == g.dragMenu || !MenuGetAttr(id, 0, kMenuAttrAttachedTo, &attached) || attached != g.dragMenu) continue;
        Rect16 a = menu_internal::MenuScreenRect(id);
        MenuAddDirtyRect(&a);
        MenuSetPlacement(id, 0, -2, -2, -2, -2, -2, int16_t(px + width), py);
    }
}


bool IsEmpty(const Rect16& r) { return r.right <= r.left || r.bottom <= r.top; }

// Runs before Buttons. Setting *pm to the dragged menu also keeps Buttons from looking for an item
// to press, as it does so only while *pm is 0.
void Drag(CoreInputBlock& in, int16_t* pm) {
    if (!in.rightDown && !in.rightReleased) return;
    int16_t hit = 0;
    const bool onMovable = MenuBackgroundHitTest(in.mouseX, in.mouseY, &hit) != 0 && hit != 0;
    // Once a drag is on, it goes on even when the pointer is over nothing movable.
    if (!onMovable && !g.drag) return;
    if (in.rightDown) {
        // The menu is picked once, at the start of the drag, so passing over another movable menu
        // does not change it.
        if (!g.drag && onMovable) {
            *pm = hit;
            g.drag = true;
            g.dragMenu = hit;
            MenuSetAttr(hit, 0, kMenuAttrSortKey, 10);
        }
        if (g.drag) PlaceDragged(in.mouseX, in.mouseY);
    } else if (in.rightReleased && g.drag && !in.rightPressed) {
        MenuSetPlacement(g.dragMenu, 0, -2, -2, -2, -4, -2, -2, -2);
        // The last move comes before dragMenu is cleared, because PlaceDragged works on
        // g.dragMenu.
        PlaceDragged(in.mouseX, in.mouseY);
        g.drag = false;
        g.dragMenu = 0;
        *pm = 0;
    }
}

// *pm and *pi hold the pressed item between frames. With no button held, a release turns the pair
// into a click or drops it; with a button held, an item is looked for only while *pm is 0. A click
// leaves the pair set for the caller, so it must be zeroed before another item can be pressed.
void Buttons(CoreInputBlock& in, int16_t* pm, int16_t* pi, bool* swallowed) {
    // Tested for a difference, not for a larger count, so a counter that wraps from 65535 to 0
    // still shows a new press.
    const bool leftOwn = in.leftPresses != g.pressMark;
    if (!leftOwn) {
        // A left release or double click with no press since the menus were
        // loaded ends a click made on the screen before: a button that
        // changed the screen on its press, or a double click whose first
        // click did. It clicks nothing here, not even on a screen that any
        // click closes, however many messages came before this frame.
        in.doubleClick = 0;
        in.leftReleased = 0;
    }
    if (!in.leftDown && !in.rightDown && !in.doubleClick) {
        if (!in.leftReleased && !in.rightReleased) return;
        // With both buttons up this call only lets go of the grabbed slider.
        MenuDragSlider();
        const int16_t t = TypeOf(*pm, *pi);
        if (IsPressable(t)) MenuSetAttr(*pm, *pi, kAttrState, 0);
        if (IsHoverPressed(t)) MenuSetAttr(*pm, *pi, kAttrHover, 0);
        // These types skip the hit test below: the pointer may have left the slider during the
        // drag, and letting go there still counts as its click.
        const bool slider = t >= 230 && t <= 232;
        int16_t hm = *pm, hi = *pi;
        if (!slider) MenuItemHitTest(in.mouseX, in.mouseY, &hm, &hi);
        if (slider || (hm == *pm && hi == *pi)) {
            ClickActions(*pm, *pi);
        } else {
            *pm = *pi = 0;
            // Forgetting the last sounded item lets the same item sound again when it is pressed
            // anew.
            g.soundMenu = g.soundItem = -1;
            in.doubleClick = 0;
        }
        return;
    }
    // A double click while an item is pressed drops the press and ends the frame if its menu entry
    // is of kind 3. On other kinds just the flag is dropped and the held button is handled as
    // usual.
    if (in.doubleClick && *pm != 0) {
        const int16_t e = menu_internal::EntryOf(*pm);
        if (e >= 0 && MenuDrawStack[e].kind == 3) {
            *pm = *pi = 0;
            g.soundMenu = g.soundItem = -1;
            in.doubleClick = 0;
            *swallowed = true;
            return;
        }
        in.doubleClick = 0;
    }
    MenuDragSlider();
    int16_t hm = 0, hi = 0;
    // The button of that click held on over this screen presses nothing.
    if (*pm == 0 && (leftOwn || in.rightDown) && MenuItemHitTest(in.mouseX, in.mouseY, &hm, &hi)) {
        *pm = hm;
        *pi = hi;
        // A double click with no item pressed still picks the item under the pointer, but without
        // the pressed look and the sound.
        if (!in.doubleClick) {
            SetPressedLook(hm, hi, 1);
            if (hm != g.soundMenu || hi != g.soundItem) {
                MenuPlayItemSound(hm, hi);
                g.soundMenu = hm;
                g.soundItem = hi;
            }
        }
    }
    TextField* active = TextFieldGetActive();
    // A press anywhere but on the active field, including on no item at all, ends the text entry.
    if (active && !MenuIsActiveTextField(*pm, *pi)) MenuEndTextEntry(*pm, *pi);
    MenuDropDownCloseOutside();
}

// Keys; true when the frame ends here (Tab moved to a text item).
bool Keys(CoreInputBlock& in, Port* draw, int16_t* pm, int16_t* pi) {
    int16_t m = 0, i = 0;
    if (!TextFieldGetActive()) {
        // Second half of a hot key: the scan code was left standing by the frame that set
        // keyPress, so the pressed look has been up for a frame before the click.
        if (in.scanCode && g.keyPress) {
            const uint8_t scan = in.scanCode, code = in.keyCode;
            WaitTicks(2);
            g.keyPress = false;
            // The codes are put back after the wait, so that the lookup works on the key that was
            // shown pressed.
            in.scanCode = scan;
            in.keyCode = code;
            MenuHotKeyLookup(&m, &i);
            *pm = m;
            *pi = i;
            SetPressedLook(m, i, 0);
            in.lastChar = 0;
            in.scanCode = 0;
            in.keyCode = 0;
            // The click is reported as a mouse click would be: the pair in *pm and *pi and a left
            // release. Buttons has already run in this frame and does not act on it now.
            in.leftReleased = 1;
            ClickActions(m, i);
        } else if (in.scanCode && !g.keyPress && *pm == 0) {
            if (in.scanCode == 15) {
                if (MenuNextTextField(&m, &i)) {
                    *pm = m;
                    *pi = i;
                    in.scanCode = 0;
                    in.leftReleased = 1;
                    return true;
                }
                in.scanCode = 0;
            }
            // A hot key is pressed, not held: a key kept down repeats its
            // press, which would work the same button again, or one of the
            // screen that its first press opened, before the player saw it.
            if (!in.keyRepeat && MenuHotKeyLookup(&m, &i)) {
                SetPressedLook(m, i, 1);
                g.keyPress = true;
                MenuPlayItemSound(m, i);
            } else {
                // A code that matches no hot key is used up here; a matching one stays for the
                // next frame.
                in.scanCode = 0;
            }
        }
        return false;
    }
    if (!in.scanCode && !in.keyCode && !in.lastChar) {
        if (CountdownClocks[kMenuTickClock] <= 1) TextFieldBlink(draw);
        return false;
    }
    TextFieldRedraw(1, draw);
    if (in.lastChar) TextFieldLayout(TextFieldGetActive(), 0);
    if (in.scanCode == 15) {
        if (MenuNextTextField(&m, &i)) {
            // The new pair is passed, not the one of the field being left.
            MenuEndTextEntry(m, i);
            in.scanCode = 0;
            in.lastChar = 0;
            in.keyCode = 0;
            in.leftReleased = 1;
            *pm = m;
            *pi = i;
            return true;
        }
        in.scanCode = 0;
    }
    if (in.scanCode || in.keyCode || in.lastChar) {
        // Scan code 28 is Enter: the pair of the active field is handed out as if it had been
        // clicked, and nothing goes to TextFieldKey.
        if (in.scanCode == 28) {
            menu_internal::ActivePair(pm, pi);
            in.leftReleased = 1;
        } else {
            TextFieldKey();
            in.lastChar = 0;
            in.scanCode = 0;
        }
    }
    // Enter's scan code is the only one that outlives this call with a field active, so the caller
    // can still see it.
    if (in.scanCode != 28) in.scanCode = 0;
    in.keyCode = 0;
    return false;
}

// Goes through the stack from index 0 up, so later entries paint over earlier ones, and each
// menu's picture comes before its items. *result becomes 1 when a picture was drawn; the renderers
// get the same pointer for the items.
void Draw(Port* draw, Port* present, Port* help, Port* background, int16_t* result) {
    Rect16 clip;
    MenuGetClipRect(&clip);
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n) {
        MenuDrawStackEntry& e = MenuDrawStack[n];
        if (e.id == 0 || !e.shown || e.slot < 0 || e.slot >= kMenuMaxMenus) continue;
        MainMenu& menu = g_MenuTable[e.slot];
        if (e.drawn != 1) {
            if (menu.kind == 999) {
                // Without a background port the entry stays undrawn and is tried again in the next
                // frame.
                if (background) {
                    menu_internal::CopyClamped(background, draw, clip);
                    MenuAddDirtyRect(&clip);
                    e.drawn = 1;
                    *result = 1;
                }
            } else if (e.sprite != -1) {
                MenuDrawSprite(draw, nullptr, e.sprite, e.x, e.y, 0, -1);
                e.drawn = 1;
                *result = 1;
            }
        }
        const int16_t slot = e.slot;
        for (int16_t i = 0; i < menu_internal::ItemCountOf(menu); ++i) {
            SubMenu& it = menu.items[i];
            if (it.drawn || it.type == 70) continue;
            const MenuRenderer render = MenuRendererOf(it.type);
            // An item whose type has no renderer is passed over and keeps its undrawn mark.
            if (!render) continue;
            int16_t px = -1, py = -1;
            render(draw, present, help, n, slot, i, &px, &py, nullptr, result);
            // The renderer decides whether the item counts as drawn; only then is the stack
            // position marked as redrawn.
            if (it.drawn && n < kMenuMaxMenus) g.redrawn[n] = 1;
        }
    }
}

}  // namespace

namespace menu_internal {

// Copies to the same position in both ports, cut to the smaller one. A rectangle of -10, 5, 700,
// 500 between two 640 by 480 ports copies 640 by 475 pixels from 0, 5. A null port or an empty
// rest copies nothing.
void CopyClamped(Port* from, Port* to, const Rect16& r) {
    if (!from || !to) return;
    const int right = std::min({int(r.right), PortDrawWidth(from), PortDrawWidth(to)});
    const int bottom = std::min({int(r.bottom), PortDrawHeight(from), PortDrawHeight(to)});
    const int left = std::max<int>(r.left, 0), top = std::max<int>(r.top, 0);
    if (right <= left || bottom <= top) return;
    PortCopyBlock(from, to, int16_t(right - left), int16_t(bottom - top), int16_t(left), int16_t(top), int16_t(left),
                  int16_t(top));
}

Port* TargetPort() { return g.target; }
Port* HelpPort() { return g.help; }
void SetFramePorts(Port* target, Port* help) {
    g.target = target;
    g.help = help;
}
bool SliderDragging() { return g.sliderDragging; }

Rect16 MenuScreenRect(int16_t m) {
    int16_t x = 0, y = 0, w = 0, h = 0;
    MenuGetAttr(m, 0, kMenuAttrX, &x);
    MenuGetAttr(m, 0, kMenuAttrY, &y);
    MenuGetAttr(m, 0, kMenuAttrWidth, &w);
    MenuGetAttr(m, 0, kMenuAttrHeight, &h);
    // Right and bottom lie one past the last pixel: x 100 with width 120 gives right 220.
    return Rect16{x, y, int16_t(x + w), int16_t(y + h)};
}

void ResetFrame() {
    CoreInput.leftDown = CoreInput.rightDown = 0;
    CoreInput.leftReleased = CoreInput.rightReleased = CoreInput.rightPressed = 0;
    CoreInput.doubleClick = CoreInput.mouseMoved = 0;
    Port* target = g.target;
    Port* help = g.help;
    g = FrameState{};
    // Must follow the assignment above, which would set the mark back to 0.
    g.pressMark = CoreInput.leftPresses;
    // The ports stay known: the tooltip's reset restores through them.
    g.target = target;
    g.help = help;
}

}  // namespace menu_internal

void MenuClearRedrawBytes() { std::fill(std::begin(g.redrawn), std::end(g.redrawn), uint8_t(0)); }

// A menu that is not on the draw stack gives 0.
int16_t MenuGetRedrawByte(int16_t menuId) {
    const int16_t e = menu_internal::EntryOf(menuId);
    return e >= 0 && e < kMenuMaxMenus ? g.redrawn[e] : 0;
}

// The item under the pointer is grabbed when a button is held and kept until both are up, whatever
// it is, so moving from a button onto a slider does not move the slider. Returns 1 except for a
// list slider whose row count is not positive.
int16_t MenuDragSlider() {
    CoreInputBlock& in = CoreInput;
    if (!in.leftDown && !in.rightDown) {
        g.sliderMenu = g.sliderItem = 0;
        g.sliderDragging = false;
        return 1;
    }
    // Nothing grabbed yet: a press on empty ground is tried again on each call, so it grabs the
    // first item the pointer reaches.
    if (g.sliderMenu == 0) {
        int16_t m = 0, i = 0;
        if (!MenuItemHitTest(in.mouseX, in.mouseY, &m, &i)) return 1;
        g.sliderMenu = m;
        g.sliderItem = i;
    }
    const int16_t m = g.sliderMenu, i = g.sliderItem;
    const int16_t t = TypeOf(m, i);
    if (t != 232 && t != 230 && t != 45) return 1;
    g.sliderDragging = true;
    int16_t x = 0, y = 0, w = 0, h = 0, tw = 0, th = 0;
    MenuGetAttr(m, i, kAttrX, &x);
    MenuGetAttr(m, i, kAttrY, &y);
    MenuGetAttr(m, i, kAttrWidth, &w);
    MenuGetAttr(m, i, kAttrHeight, &h);
    MenuGetAttr(m, i, kAttrFirstWidth, &tw);
    MenuGetAttr(m, i, kAttrFirstHeight, &th);
    // A square track counts as horizontal.
    const bool vertical = w < h;
    const int32_t travel = vertical ? int32_t(h) - th : int32_t(w) - tw;
    // A thumb as long as its track leaves nothing to travel.
    if (travel <= 0) return 1;
    const int32_t edge = vertical ? y : x;
    const int32_t pointer = vertical ? in.mouseY : in.mouseX;
    int16_t hm = 0, hi = 0;
    int32_t position;
    if (MenuItemHitTest(in.mouseX, in.mouseY, &hm, &hi) && hm == m && hi == i) {
        position = pointer - edge;
    } else if (pointer < edge) {
        position = 0;
    } else if (pointer > edge + travel) {
        position = travel;
    } else {
        position = pointer - edge;
    }
    // The position becomes a percentage. A track at x 100, 220 wide with a thumb of 20, has a
    // travel of 200; the pointer at 150 gives 25. On the item the pointer can pass the travel, 310
    // giving 105, hence the clamp.
    const int16_t value = int16_t(std::clamp<int32_t>(position * 100 / travel, 0, 100));
    if (t != 45) {
        MenuSetAttr(m, i, kAttrState, value);
        return 1;
    }
    int16_t entries = 0;
    if (!MenuListGetAttr(m, 1, kListAttrCount, &entries) || entries <= 0) return 1;
    int16_t rows = 45;
    MenuGetAttr(m, i, kAttrRowCount, &rows);
    if (rows <= 0) return 0;
    MenuSetAttr(m, i, kAttrSliderValue, value);
    // With 100 entries and 20 rows last is 90, so value 50 shows the list from entry 45 and value
    // 0 from entry 1. A list shorter than half its rows makes last negative, and the inner max
    // keeps the bounds in order.
    const int32_t last = int32_t(entries) - rows / 2;
    const int32_t first = std::clamp<int32_t>(last * value / 100, 1, std::max<int32_t>(last, 1));
    MenuListShowFrom(m, rows, int16_t(first));
    // Marked undrawn so that Draw paints the slider at its new value.
    MenuSetItemDrawn(m, i, 0);
    return 1;
}

// Input comes first, then the tick, drawing, hover help and the copy, so a change made by a click
// shows in the same frame. A swallowed double click or a Tab to a text item returns 1 before any
// of the drawing.
int16_t MenuUpdate(Port* draw, Port* present, Port* help, Port* background, int16_t* pressedMenu,
                   int16_t* pressedItem) {
    if (MenuSheetCount() <= 0 || !pressedMenu || !pressedItem) return 0;
    g.target = draw;
    g.help = help;
    // With a present port the marks pile up over frames until MenuClearRedrawBytes is called.
    if (!present) MenuClearRedrawBytes();
    if (g_MenuDrawStackTop < 0) {
        LogErr("WARNING: Draw stack is EMPTY.", __FILE__, __LINE__);
        return 0;
    }
    CoreInputBlock& in = CoreInput;
    int16_t result = 0;
    Drag(in, pressedMenu);
    bool swallowed = false;
    Buttons(in, pressedMenu, pressedItem, &swallowed);
    if (swallowed) return 1;
    // While a button is held the move flag stays set, so hovering catches up in the first frame
    // after the release.
    if (!in.leftDown && !in.rightDown && in.mouseMoved) {
        MenuHoverUpdate(in.mouseX, in.mouseY);
        in.mouseMoved = 0;
    }
    if (Keys(in, draw, pressedMenu, pressedItem)) return 1;
    if (CountdownClocks[kMenuTickClock] < 1) {
        MenuAnimateItems();
        MenuBlinkItems();
        CountdownClocks[kMenuTickClock] = 1;
    }
    if (draw) Draw(draw, present, help, background, &result);
    if (g_CursorEraseMode == 2) MenuTooltipReset(1);
    if (help) {
        // Comes after Draw so that the help lies over the menus; its result counts only when Draw
        // reported nothing.
        const int16_t tip = MenuTooltipUpdate(draw, present, help);
        if (!result) result = tip;
    }
    if ((result || g.fullCopy) && present && draw) {
        if (g_CursorEraseMode == 2) RedrawCursorSprite();
        if (g.fullCopy == 0) {
            const Rect16 d1 = MenuDirtyRect(), d2 = MenuDirtyRect2();
            if (!IsEmpty(d1)) menu_internal::CopyClamped(draw, present, d1);
            if (!IsEmpty(d2)) menu_internal::CopyClamped(draw, present, d2);
        } else {
            Rect16 clip;
            MenuGetClipRect(&clip);
            menu_internal::CopyClamped(draw, present, clip);
            ++g.fullCopy;
        }
        if (g_CursorEraseMode == 2)
            EraseCursorSprite();
        else if (g_SpriteCursorOn)
            RedrawCursorSprite();
        // Runs after the copy, so what it changes in the draw port is not in the picture just
        // presented.
        MenuTooltipRestore(help, draw);
    }
    // Cleared even when nothing was copied. The early returns above skip this, so their rectangles
    // carry over to the next frame.
    MenuClearDirtyRect();
    menu_internal::ClearDirtyRect2();
    return result;
}
