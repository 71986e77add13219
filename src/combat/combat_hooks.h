// What soldier actions, combat and the animation queue reach above them: the
// tactical view as the game shows it (its refresh and scrolling, the control
// panel around it, the item exchange screen, a network game's step
// results). The game implements it; tests derive from the headless one,
// which answers neutrally (nothing done, 0, no exchange).
#pragma once
#include <cstdint>

#include "core/seat.h"

class ITacticalView {
public:
    // ---- The view ----
    // Redraws the view (and copies it to the screen with blit).
    virtual void RefreshView(int16_t blit) = 0;
    virtual void ScrollView(int16_t dx, int16_t dy) = 0;
    // One edge-scroll sample: 1 when the view moved.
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
    // A line in its chat list.
    virtual void ChatLine(const char* text) = 0;

    // ---- Game flow ----
    // Non-zero when the soldier carries a charge he can use on a vehicle.
    virtual int16_t HasUsableGrenade(int16_t soldier) = 0;
    // The item exchange screen: 1 shown (0 not set up), then one step at a
    // time until it answers 0 (closed).
    virtual int16_t OpenExchange(int16_t a, int16_t b) = 0;
    virtual int16_t StepExchange() = 0;
    // A network game's step result: sent by the machine owning the current
    // side, awaited by every other.
    virtual void NetSendStepResult(int32_t value) = 0;
    virtual int32_t NetWaitStepResult() = 0;

protected:
    ~ITacticalView() = default;
};

class HeadlessTacticalView : public ITacticalView {
public:
    void RefreshView(int16_t) override {}
    void ScrollView(int16_t, int16_t) override {}
    int16_t EdgeScroll() override { return 0; }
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
    void ChatLine(const char*) override {}
    int16_t HasUsableGrenade(int16_t) override { return 0; }
    int16_t OpenExchange(int16_t, int16_t) override { return 0; }
    int16_t StepExchange() override { return 0; }
    // (nothing arrives)
    void NetSendStepResult(int32_t) override {}
    int32_t NetWaitStepResult() override { return 0; }
};

extern ImplSeat<ITacticalView> g_TacticalViewSeat;
inline ITacticalView& TacticalView() { return g_TacticalViewSeat.Get(); }
