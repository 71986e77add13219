// The tactical screen as the rules, combat and the network reach it: its
// view (redrawn, copied, scrolled, kept on the action) and the control panel
// around it, and the item exchange screen that opens over it. The game
// implements both; the headless ones answer that nothing happens (nothing
// drawn, no view moved, no exchange shown).
#pragma once
#include <cstdint>

#include "core/seat.h"

// EdgeScroll's answer when no tactical screen sampled the input.
constexpr int16_t kNoTacticalScreen = -1;

class ITacticalView {
public:
    // ---- The view ----
    // Redraws the whole view (and copies it to the screen with blit).
    virtual void RefreshView(int16_t blit) = 0;
    // Copies the view as it stands to the screen, the shown panel over it.
    virtual void BlitView() = 0;
    virtual void ScrollView(int16_t dx, int16_t dy) = 0;
    // One sample of the screen's input (a pass's one pump) and the scroll it
    // asks for at the screen's edge: 1 when the view moved, 0 when not,
    // kNoTacticalScreen when nothing was sampled (the caller pumps).
    virtual int16_t EdgeScroll() = 0;
    // Copies the control panel back where a frame's corner overlaps it.
    virtual void CopyPanelOver(int16_t x, int16_t y, int16_t w, int16_t h) = 0;
    // 1 when the shown control panel covers the view point.
    virtual int16_t PanelCovers(int32_t x, int32_t y) = 0;
    // Centres the view on a cell that is off screen or under the control
    // panel: 1 when the view moved.
    virtual int16_t EnsureCellVisible(int16_t x, int16_t y, int16_t level) = 0;
    // Brings a map pixel position into the view when it is outside it.
    virtual void EnsurePointVisible(int32_t px, int32_t py) = 0;
    // The whole view is redrawn once the running order ends.
    virtual void RequestAfterActionRefresh() = 0;
    // The viewing side kept on the side whose view is shown.
    virtual void UpdateViewingSide() = 0;

    // ---- The control panel ----
    // Its minimap; its housekeeping of a reaction turn (hide, menu refresh,
    // input on, its menu rectangle copied to the screen).
    virtual void RedrawPanelMinimap() = 0;
    virtual void HideInterfacePanel(int16_t sound) = 0;
    virtual void InterfaceMenuRefresh(int16_t on) = 0;
    virtual void SetPanelInputEnabled(int16_t on) = 0;
    virtual void CopyPanelMenuToScreen() = 0;
    // Its three weapon-mode icons, action points, ammunition and weapon
    // picture.
    virtual void RefreshPanelWeaponModes() = 0;
    virtual void RefreshPanelActionPoints() = 0;
    virtual void RefreshPanelAmmo() = 0;
    virtual void RefreshPanelWeapon() = 0;
    // A line in its message list, in a colour (-1: the list's own).
    virtual void ChatLine(const char* text, int16_t colour) = 0;
    // One step of it while something else waits: its menus, a redraw when
    // they changed, the clicked command.
    virtual void RunControlPanel() = 0;
    // Whom a network wait awaits, or that he was dropped: shown to the
    // player on the screen he waits on.
    virtual void ShowAwaited(const char* line) = 0;

protected:
    ~ITacticalView() = default;
};

class HeadlessTacticalView : public ITacticalView {
public:
    void RefreshView(int16_t) override {}
    void BlitView() override {}
    void ScrollView(int16_t, int16_t) override {}
    int16_t EdgeScroll() override { return kNoTacticalScreen; }
    void CopyPanelOver(int16_t, int16_t, int16_t, int16_t) override {}
    int16_t PanelCovers(int32_t, int32_t) override { return 0; }
    int16_t EnsureCellVisible(int16_t, int16_t, int16_t) override { return 0; }
    void EnsurePointVisible(int32_t, int32_t) override {}
    void RequestAfterActionRefresh() override {}
    void UpdateViewingSide() override {}
    void RedrawPanelMinimap() override {}
    void HideInterfacePanel(int16_t) override {}
    void InterfaceMenuRefresh(int16_t) override {}
    void SetPanelInputEnabled(int16_t) override {}
    void CopyPanelMenuToScreen() override {}
    void RefreshPanelWeaponModes() override {}
    void RefreshPanelActionPoints() override {}
    void RefreshPanelAmmo() override {}
    void RefreshPanelWeapon() override {}
    void ChatLine(const char*, int16_t) override {}
    void RunControlPanel() override {}
    void ShowAwaited(const char*) override {}
};

extern ImplSeat<ITacticalView> g_TacticalViewSeat;
inline ITacticalView& TacticalView() { return g_TacticalViewSeat.Get(); }

class IExchangeScreen {
public:
    // Soldier a trades with soldier b (-1: the ground of his cell): 1 shown
    // (0 not set up), then one step at a time until it answers 0 (closed).
    virtual int16_t OpenExchange(int16_t a, int16_t b) = 0;
    virtual int16_t StepExchange() = 0;
    // An item a peer's exchange laid on a cell (every number checked).
    virtual void PlaceCanister(int32_t item, int32_t x, int32_t y, int32_t level) = 0;

protected:
    ~IExchangeScreen() = default;
};

class HeadlessExchangeScreen : public IExchangeScreen {
public:
    int16_t OpenExchange(int16_t, int16_t) override { return 0; }
    int16_t StepExchange() override { return 0; }
    void PlaceCanister(int32_t, int32_t, int32_t, int32_t) override {}
};

extern ImplSeat<IExchangeScreen> g_ExchangeScreenSeat;
inline IExchangeScreen& ExchangeScreen() { return g_ExchangeScreenSeat.Get(); }
