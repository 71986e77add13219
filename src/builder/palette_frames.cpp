// The palette windows and the mini map as ImGui windows: each shows its
// rectangle of the GENERAL port 1:1 with our own scroll bars (the ImGui of
// the distribution has no stand-alone scroll bar), and hands clicks, Ctrl,
// the pointer, focus, the bars and the close box to its procedure.
#include <imgui.h>

#include <algorithm>
#include <string>

#include "builder/frame.h"
#include "builder/palette_frames.h"
#include "builder/palettes.h"
#include "display/ports.h"
#include "platform/dialog.h"
#include "platform/messages.h"
#include "platform/platform.h"

namespace {

// Shows the palette windows and the mini map as ImGui windows and turns what the user does in them
// into messages for their procedures. Frame makes one pass for one window: place it, copy its part
// of GENERAL into a picture, then report pointer, clicks, focus, scroll bars and closing. Apart
// from the position and the place request, it changes window state by sending messages and reads
// the result back from that state. What this code keeps for itself is the scroll bar drag, which
// is dropped when the frame closes.
constexpr int kFrameIdBase = 9200;
// Must equal the scroll bar size that PaletteOuterSize adds to the client area, because the bars
// are drawn in exactly that strip.
constexpr float kBar = 14.0f;

struct BarDrag {
    bool dragging = false;
    float grab = 0;   // where on the thumb the drag took it
};
// The second index is 0 for the horizontal bar and 1 for the vertical one.
BarDrag g_drag[kPaletteWindowCount][2];

// Both halves go through uint16_t so that a negative x cannot spill into y: -1, 5 becomes
// 0x0005FFFF.
intptr_t MakePoint(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

// One scroll bar: arrows step a line, the track a page, the thumb follows a
// drag. Greyed and silent when disabled.
void ScrollBar(int16_t window, bool horizontal, ImVec2 pos, float length) {
    const PaletteWindowState& w = PaletteWindow(window);
    const bool enabled = horizontal ? w.hEnabled : w.vEnabled;
    const int16_t value = horizontal ? w.h : w.v, max = horizontal ? w.hMax : w.vMax;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 size = horizontal ? ImVec2(length, kBar) : ImVec2(kBar, length);
    ImGui::SetCursorScreenPos(pos);
    // The whole bar is one button; the IsItem calls further down refer to it, so no other ImGui
    // item may come between.
    ImGui::InvisibleButton(horizontal ? "##hbar" : "##vbar", size);
    const ImU32 track = ImGui::GetColorU32(ImGuiCol_ScrollbarBg), grab = ImGui::GetColorU32(ImGuiCol_ScrollbarGrab);
    const ImU32 arrow = ImGui::GetColorU32(enabled ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    dl->AddRectFilled(pos, ImVec2(pos.x + size.x, pos.y + size.y), track);
    // Arrows at both ends.
    const float a = kBar;
    // `dir` is -1 for the arrow that points left or up and 1 for the one that points right or
    // down.
    auto triangle = [&](ImVec2 c, int dir) {
        const float s = 4.0f;
        ImVec2 p1, p2, p3;
        if (horizontal) {
            p1 = ImVec2(c.x - s * dir, c.y - s), p2 = ImVec2(c.x - s * dir, c.y + s), p3 = ImVec2(c.x + s * dir, c.y);
        } else {
            p1 = ImVec2(c.x - s, c.y - s * dir), p2 = ImVec2(c.x + s, c.y - s * dir), p3 = ImVec2(c.x, c.y + s * dir);
        }
        dl->AddTriangleFilled(p1, p2, p3, arrow);
    };
    const ImVec2 c0 = ImVec2(pos.x + a / 2, pos.y + a / 2);
    const ImVec2 c1 = horizontal ? ImVec2(pos.x + length - a / 2, pos.y + a / 2) : ImVec2(pos.x + a / 2, pos.y + length - a / 2);
    triangle(c0, -1);
    triangle(c1, 1);
    const float trackLen = std::max(0.0f, length - 2 * a);
    // The thumb takes one share of max + 1 positions but never gets shorter than an arrow. For a
    // bar 384 long with max 5 and value 2, the track is 356, the thumb 59.3 and its offset 118.7.
    const float thumbLen = std::max(a, trackLen / float(max + 1));
    const float thumbAt = max > 0 ? (trackLen - thumbLen) * float(value) / float(max) : 0;
    if (enabled) {
        const ImVec2 t0 = horizontal ? ImVec2(pos.x + a + thumbAt, pos.y + 2) : ImVec2(pos.x + 2, pos.y + a + thumbAt);
        const ImVec2 t1 = horizontal ? ImVec2(t0.x + thumbLen, pos.y + a - 2) : ImVec2(pos.x + a - 2, t0.y + thumbLen);
        dl->AddRectFilled(t0, t1, grab);
    }
    if (!enabled) return;
    const uint32_t msg = horizontal ? plat::WM_HSCROLL : plat::WM_VSCROLL;
    BarDrag& drag = g_drag[window][horizontal ? 0 : 1];
    const ImVec2 m = ImGui::GetIO().MousePos;
    const float along = (horizontal ? m.x - pos.x : m.y - pos.y);
    if (ImGui::IsItemActivated()) {
        // The tests run from one end to the other and depend on that order. With the numbers
        // above, a press before 14 is the first arrow, from 370 on the second, before 132.7 a page
        // up, from 192 on a page down, and what is left is the thumb.
        if (along < a) {
            SendPaletteMessage(window, msg, plat::SB_LINEUP, 0);
        } else if (along >= length - a) {
            SendPaletteMessage(window, msg, plat::SB_LINEDOWN, 0);
        } else if (along < a + thumbAt) {
            SendPaletteMessage(window, msg, plat::SB_PAGEUP, 0);
        } else if (along >= a + thumbAt + thumbLen) {
            SendPaletteMessage(window, msg, plat::SB_PAGEDOWN, 0);
        } else {
            drag.dragging = true;
            drag.grab = along - a - thumbAt;
        }
    }
    // The last two conditions keep the division below from having a zero divisor when the thumb
    // fills the track.
    if (drag.dragging && ImGui::IsItemActive() && max > 0 && trackLen > thumbLen) {
        // Subtracting the grab point keeps the thumb from jumping under the pointer. With the bar
        // above, grabbed at 10 and dragged to 200, this gives 176 / 296.7 = 0.593, which rounds to
        // position 3 of 5.
        const float f = (along - a - drag.grab) / (trackLen - thumbLen);
        const int16_t p = int16_t(std::clamp(int(f * float(max) + 0.5f), 0, int(max)));
        // The message is sent just when the position changes, so holding the thumb still causes no
        // redraw.
        if (p != value) SendPaletteMessage(window, msg, uintptr_t(kScrollThumbTrack) | (uintptr_t(uint16_t(p)) << 16), 0);
    }
    if (drag.dragging && ImGui::IsItemDeactivated()) {
        drag.dragging = false;
        // Read again from the window, because a track message in this same pass may have changed
        // it since `value` was taken.
        const int16_t p = horizontal ? PaletteWindow(window).h : PaletteWindow(window).v;
        SendPaletteMessage(window, msg, uintptr_t(plat::SB_THUMBPOSITION) | (uintptr_t(uint16_t(p)) << 16), 0);
    }
}

void Frame(void* user) {
    // The pointer carries the window number itself, as OpenPaletteFrame packed it, and must not be
    // dereferenced.
    const int16_t window = int16_t(reinterpret_cast<intptr_t>(user));
    PaletteWindowState& w = MutablePaletteWindow(window);
    if (!w.exists) return;
    int cw = 0, ch = 0, ow = 0, oh = 0;
    PaletteClientSize(window, &cw, &ch);
    PaletteOuterSize(window, &ow, &oh);
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // A requested position is applied once; afterwards the user can drag the window freely.
    if (w.placeRequest) {
        ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + float(w.x), vp->Pos.y + float(w.y)));
        w.placeRequest = false;
    }
    ImGui::SetNextWindowSize(ImVec2(float(ow), float(oh)));
    // Without padding and border the client area starts at the content origin, so the sizes from
    // PaletteOuterSize fit exactly.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    bool open = true;
    // ImGui takes a window's identity from the part after ###, so "Tiles###pal107" shows just
    // "Tiles" and keeps its identity if the caption changes.
    const std::string title = std::string(PaletteCaption(window)) + "###pal" + std::to_string(PaletteDialogId(window));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoSavedSettings;
    const bool shown = ImGui::Begin(title.c_str(), &open, flags);
    ImGui::PopStyleVar(2);
    if (shown) {
        const ImVec2 wp = ImGui::GetWindowPos();
        // Written back so that code which moves windows later starts from where the user dragged
        // this one.
        w.x = int32_t(wp.x - vp->Pos.x);
        w.y = int32_t(wp.y - vp->Pos.y);
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        const Rect16 r = PaletteGeneralRect(window);
        // Cut to the part of GENERAL that exists, so the picture never reads past the port's right
        // or bottom edge.
        const int pw = std::min(cw, std::max(0, PortDrawWidth(&GeneralPort) - r.left));
        const int ph = std::min(ch, std::max(0, PortDrawHeight(&GeneralPort) - r.top));
        const uint8_t* pixels = PortLock(&GeneralPort);
        // The pixel address is top * pitch + left at one byte a pixel, and the picture is made
        // while the port is still locked.
        void* texture = pixels && pw > 0 && ph > 0
                            ? plat::DialogPicture(kFrameIdBase + window,
                                                  pixels + size_t(r.top) * size_t(GeneralPort.pitch) + size_t(r.left),
                                                  GeneralPort.pitch, pw, ph)
                            : nullptr;
        if (pixels) PortUnlock(&GeneralPort);
        ImGui::SetCursorScreenPos(origin);
        if (texture) ImGui::Image(static_cast<ImTextureID>(texture), ImVec2(float(pw), float(ph)));
        ImGui::SetCursorScreenPos(origin);
        // Laid over the picture and as large as the client area, so clicks register even where no
        // picture was drawn.
        ImGui::InvisibleButton("##client", ImVec2(float(cw), float(ch)));
        const ImVec2 m = ImGui::GetIO().MousePos;
        if (ImGui::IsItemHovered()) {
            // The pointer gives the window the keyboard.
            if (!ImGui::IsWindowFocused()) ImGui::SetWindowFocus();
            // Sent on every pass while the pointer is over the client area, not just when it
            // moves.
            SendPaletteMessage(window, plat::WM_MOUSEMOVE, 0, MakePoint(int(m.x - origin.x), int(m.y - origin.y)));
        }
        if (ImGui::IsItemActivated()) {
            const bool ctrl = ImGui::GetIO().KeyCtrl || (plat::HeldModifiers() & plat::kModCtrl);
            SendPaletteMessage(window, plat::WM_LBUTTONDOWN, ctrl ? plat::MK_CONTROL : 0,
                               MakePoint(int(m.x - origin.x), int(m.y - origin.y)));
        }
        const bool focused = ImGui::IsWindowFocused();
        // The procedure stores the new state in w.focus, so each change is reported once.
        if (focused != w.focus) SendPaletteMessage(window, focused ? plat::WM_SETFOCUS : plat::WM_KILLFOCUS, 0, 0);
        if (window != kMiniMapWindow) {
            ImGui::PushID("bars");
            ScrollBar(window, false, ImVec2(origin.x + float(cw), origin.y), float(ch));
            ScrollBar(window, true, ImVec2(origin.x, origin.y + float(ch)), float(cw));
            ImGui::PopID();
        }
        // Esc while the pointer is over the window, which gives it the
        // keyboard.
        if (ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows) &&
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false))
            open = false;
    }
    // ImGui requires End after every Begin, also when Begin returned false.
    ImGui::End();
    // The close box is the window's command, as Esc is.
    if (!open) SendPaletteMessage(window, plat::WM_COMMAND, plat::IDCANCEL, 0);
}

}  // namespace

void OpenPaletteFrame(int16_t window) {
    plat::OpenModelessWindow(kFrameIdBase + window, Frame, reinterpret_cast<void*>(intptr_t(window)));
}

void ClosePaletteFrame(int16_t window) {
    plat::CloseModelessWindow(kFrameIdBase + window);
    // A window closed in the middle of a drag must not go on dragging when it is opened again.
    g_drag[window][0] = g_drag[window][1] = BarDrag{};
}
