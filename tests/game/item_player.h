// A scripted player for the game's screens that clicks the items the menu
// system reports (by menu and item id), double clicks them, or looks at the
// screen between clicks. Install ItemPass as the screen fixture's watch.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu/menu.h"
#include "platform/platform.h"

namespace itemplayer {

// One step of the player: a click or double click on an item, the pointer
// moved onto an item and left there, or a look at the screen between clicks.
struct Act {
    enum Kind { Click, Double, Look, Drag, Wait, Hover } kind;
    int16_t menu = 0, item = 0;
    void (*look)() = nullptr;
    int dx = 0;   // a drag: how far the pointer moves with the button held; a wait: passes
    int x = -1, y = -1;   // a click at a point of the screen rather than on an item (menu -1)
};

inline std::vector<Act> g_acts;
inline size_t g_next = 0;
inline int g_phase = 0;
inline int g_x = 0, g_y = 0;
inline int g_waited = 0;   // passes an act has waited for its item

// A new script from its first act.
inline void StartActs(std::vector<Act> acts) {
    g_acts = std::move(acts);
    g_next = 0;
    g_phase = 0;
    g_waited = 0;
}

inline bool Centre(int16_t menu, int16_t item, int* x, int* y) {
    int16_t left = 0, top = 0, w = 0, h = 0;
    if (!MenuGetAttr(menu, item, kAttrX, &left) || !MenuGetAttr(menu, item, kAttrY, &top) || !MenuGetAttr(menu, item, kAttrWidth, &w) ||
        !MenuGetAttr(menu, item, kAttrHeight, &h) || w <= 0 || h <= 0)
        return false;
    *x = left + w / 2;
    *y = top + h / 2;
    return true;
}

// Between two screens (a dialog closing, a menu file loading again) no item
// is there for a pass or two: an act waits for its item a few passes before
// it counts as missing.
inline bool FindItem(const Act& a) {
    if (Centre(a.menu, a.item, &g_x, &g_y)) {
        g_waited = 0;
        return true;
    }
    if (++g_waited < 20) return false;
    ADD_FAILURE() << "no item " << a.menu << "/" << a.item;
    g_waited = 0;
    g_x = g_y = 1;
    return true;
}

// Each act takes a few passes: down, up (and down, up again for a double
// click), then two quiet passes so the screen sees the release. Past the
// script the player presses menu 2 item 3 (cancel or back on most screens)
// so a screen that ignored a click still ends.
inline void ItemPass(int pass) {
    if (pass < 3) return;
    if (g_next >= g_acts.size()) {
        if (pass % 4 == 0 && Centre(2, 3, &g_x, &g_y)) plat::InjectMouseButton(1, true, g_x, g_y, 1);
        if (pass % 4 == 2) plat::InjectMouseButton(1, false, g_x, g_y, 1);
        return;
    }
    // An act starts once the screen has taken every message sent before:
    // the pump takes one a pass, and with a window other events come too.
    plat::Msg waiting;
    if (g_phase == 0 && plat::PeekMessage(&waiting, 0, 0, 0, false)) return;
    const Act& a = g_acts[g_next];
    if (a.kind == Act::Wait) {
        if (++g_phase >= a.dx) {
            g_phase = 0;
            ++g_next;
        }
        return;
    }
    if (a.kind == Act::Look) {
        a.look();
        ++g_next;
        return;
    }
    if (a.kind == Act::Hover) {
        if (!FindItem(a)) return;
        plat::InjectMouseMove(g_x, g_y);
        ++g_next;
        return;
    }
    if (a.kind == Act::Drag) {
        // Down at the centre, three moves of a third each, then up.
        if (g_phase == 0) {
            if (!FindItem(a)) return;
            plat::InjectMouseMove(g_x, g_y);
            plat::InjectMouseButton(1, true, g_x, g_y, 1);
        } else if (g_phase <= 3) {
            plat::InjectMouseMove(g_x + a.dx * g_phase / 3, g_y);
        } else if (g_phase == 4) {
            plat::InjectMouseButton(1, false, g_x + a.dx, g_y, 1);
        }
        if (++g_phase >= 7) {
            g_phase = 0;
            ++g_next;
        }
        return;
    }
    const int last = a.kind == Act::Double ? 6 : 4;
    switch (g_phase) {
        case 0:
            if (a.menu < 0) {
                g_x = a.x;
                g_y = a.y;
            } else if (!FindItem(a)) {
                return;
            }
            plat::InjectMouseMove(g_x, g_y);
            plat::InjectMouseButton(1, true, g_x, g_y, 1);
            break;
        case 1: plat::InjectMouseButton(1, false, g_x, g_y, 1); break;
        case 2:
            if (a.kind == Act::Double) plat::InjectMouseButton(1, true, g_x, g_y, 2);
            break;
        case 3:
            if (a.kind == Act::Double) plat::InjectMouseButton(1, false, g_x, g_y, 2);
            break;
        default: break;
    }
    if (++g_phase >= last) {
        g_phase = 0;
        ++g_next;
    }
}

inline Act ClickOn(int16_t menu, int16_t item) { return {Act::Click, menu, item, nullptr}; }
// A click at a point of an item that answers where it is clicked (a map).
inline Act ClickAt(int x, int y) {
    Act a{Act::Click, -1, 0, nullptr};
    a.x = x;
    a.y = y;
    return a;
}
inline Act DoubleOn(int16_t menu, int16_t item) { return {Act::Double, menu, item, nullptr}; }
inline Act Look(void (*f)()) { return {Act::Look, 0, 0, f}; }
inline Act DragOn(int16_t menu, int16_t item, int dx) { return {Act::Drag, menu, item, nullptr, dx}; }
inline Act HoverOn(int16_t menu, int16_t item) { return {Act::Hover, menu, item, nullptr}; }
// A few passes with nothing sent, so a screen that just opened has drawn.
inline Act Pause(int passes) { return {Act::Wait, 0, 0, nullptr, passes}; }

inline std::vector<std::string> ListTexts(int16_t key) {
    std::vector<std::string> out;
    int16_t slot = 0;
    for (int16_t n = 1; MenuListFind(key, &slot, n); ++n) {
        char text[256] = {};
        MenuListGetText(key, n, text, sizeof text);
        out.push_back(text);
    }
    return out;
}

inline int16_t Attr(int16_t menu, int16_t item, int16_t code) {
    int16_t v = -99;
    MenuGetAttr(menu, item, code, &v);
    return v;
}

}  // namespace itemplayer
