// The dialog layer's engine: the ImGui context, its input from the layer's
// own message records, the modal loop, and our renderer of ImGui's draw
// lists over SDL_RenderGeometry.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <deque>
#include <map>

#include "platform/dialog.h"
#include "platform/platform.h"
#include <SDL.h>
#include "platform/window_internal.h"
#include "platform/window_overlay.h"

namespace plat {
namespace {

struct ItemRect {
    float x0, y0, x1, y1;
};

struct Modeless {
    int id;
    ModelessFrame frame;
    void* userData;
};

constexpr float kSmallFontPixels = 10.0f;

// Frames a window runs after it opened or took input: ImGui sizes new
// windows unseen for a frame and answers a click on the frame after it.
constexpr int kSettleFrames = 3;
// Under test, a modal dialog with no stand-in user is closed after this
// many frames: it waits for nobody.
constexpr int kUnattendedFrames = 2000;

struct DialogState {
    ImGuiContext* context = nullptr;
    bool inFrame = false;              // between an ImGui frame's start and its end
    bool active = false;
    bool closeRequested = false;
    bool inputTaken = false;           // this pass fed the dialog an input message
    bool rendered = false;             // the open dialog has drawn a frame
    bool interactiveForTests = false;
    std::deque<DialogAnswer> script;
    std::function<void(int)> afterEachFrame;
    std::map<std::string, ItemRect> items, nextItems;
    uint32_t lastFrameTime = 0;

    void (*unscripted)(const std::string& title) = nullptr;

    std::vector<Modeless> modeless;
    std::vector<ItemRect> modelessRects;   // their windows in the last frame
    bool modelessRendered = false;
    int modelessFramesWanted = 0;
    unsigned buttonsOwned = 0;             // mouse buttons that went down on a modeless window
    std::bitset<512> keysOwned;            // keys that went down into a modeless text field or menu
    bool pointerOver = false;
    bool closeMenus = false;               // Esc went down while a menu was dropped down

    ImFont* smallFont = nullptr;
    SDL_Renderer* fontRenderer = nullptr;
    SDL_Texture* fontTexture = nullptr;
    struct Picture {
        SDL_Texture* texture = nullptr;
        SDL_Renderer* renderer = nullptr;
        int width = 0, height = 0;
    };
    std::map<int, Picture> pictures;
    std::vector<uint32_t> pictureRow;
    char* clipboard = nullptr;
};

DialogState& D() {
    static DialogState* d = new DialogState();
    return *d;
}

// ---- Renderer -------------------------------------------------------------

void DropFontTexture() {
    DialogState& d = D();
    if (d.fontTexture) SDL_DestroyTexture(d.fontTexture);
    d.fontTexture = nullptr;
    d.fontRenderer = nullptr;
    if (d.context) ImGui::GetIO().Fonts->SetTexID(nullptr);
}

bool EnsureFontTexture(SDL_Renderer* r) {
    DialogState& d = D();
    if (d.fontTexture && d.fontRenderer == r) return true;
    DropFontTexture();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return false;
    SDL_UpdateTexture(t, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    d.fontTexture = t;
    d.fontRenderer = r;
    ImGui::GetIO().Fonts->SetTexID(static_cast<ImTextureID>(t));
    return true;
}

void RenderDrawData(SDL_Renderer* r, ImDrawData* data) {
    SDL_BlendMode oldBlend;
    SDL_GetRenderDrawBlendMode(r, &oldBlend);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    const ImVec2 origin = data->DisplayPos;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            ImVec2 lo(cmd.ClipRect.x - origin.x, cmd.ClipRect.y - origin.y);
            ImVec2 hi(cmd.ClipRect.z - origin.x, cmd.ClipRect.w - origin.y);
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            SDL_Rect clip{int(lo.x), int(lo.y), int(hi.x - lo.x), int(hi.y - lo.y)};
            SDL_RenderSetClipRect(r, &clip);
            const ImDrawVert* v = vertices + cmd.VtxOffset;
            // ImGui's packed colour is R, G, B, A in memory order, as SDL_Color.
            SDL_RenderGeometryRaw(r, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x,
                                        int(sizeof(ImDrawVert)), reinterpret_cast<const SDL_Color*>(&v->col),
                                        int(sizeof(ImDrawVert)), &v->uv.x, int(sizeof(ImDrawVert)),
                                        list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                                        int(cmd.ElemCount), int(sizeof(ImDrawIdx)));
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, oldBlend);
}

void DrawOverlay(SDL_Renderer* r) {
    DialogState& d = D();
    bool modal = d.active && d.rendered;
    bool modeless = !d.modeless.empty() && d.modelessRendered;
    // Mid-frame (a box shown from a frame) the last frame's lists are gone.
    if (!d.context || d.inFrame || (!modal && !modeless)) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid || !EnsureFontTexture(r)) return;
    RenderDrawData(r, data);
}

void DropPictures() {
    for (auto& [id, p] : D().pictures)
        if (p.texture) SDL_DestroyTexture(p.texture);
    D().pictures.clear();
}

void RendererGone(SDL_Renderer* r) {
    if (D().fontRenderer == r) DropFontTexture();
    DropPictures();
}

// ---- Input ----------------------------------------------------------------

void SetMouse(ImGuiIO& io, intptr_t lparam) {
    io.MousePos = ImVec2(float(int16_t(LoWord(uintptr_t(lparam)))), float(int16_t(HiWord(uintptr_t(lparam)))));
}

void SetKey(ImGuiIO& io, uintptr_t vk, bool down) {
    if (vk < 512) io.KeysDown[vk] = down;
    if (vk == uintptr_t(VK_CONTROL)) io.KeyCtrl = down;
    if (vk == uintptr_t(VK_SHIFT)) io.KeyShift = down;
    if (vk == uintptr_t(VK_MENU)) io.KeyAlt = down;
}

// A text field of a modeless window has the keyboard.
bool TextFieldActive() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    return g && g->ActiveId != 0 && g->ActiveId == g->InputTextState.ID;
}

// A menu or list of a modeless window is dropped down: like a menu bar's
// menu loop, it has the keyboard until it closes.
bool MenuOpen() {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g || g->OpenPopupStack.Size == 0) return false;
    // One the last frame drew: a popup left open by a modal loop that ended
    // is no menu on the screen.
    const ImGuiWindow* w = g->OpenPopupStack.back().Window;
    return w && w->Active;
}

bool OwnsKeys() {
    const DialogState& d = D();
    return d.active || (!d.modeless.empty() && TextFieldActive());
}

bool ModalInput(const Msg& m) {
    DialogState& d = D();
    ImGuiIO& io = ImGui::GetIO();
    switch (m.message) {
        case WM_MOUSEMOVE: SetMouse(io, m.lparam); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: SetMouse(io, m.lparam); io.MouseDown[0] = true; break;
        case WM_LBUTTONUP: SetMouse(io, m.lparam); io.MouseDown[0] = false; break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK: SetMouse(io, m.lparam); io.MouseDown[1] = true; break;
        case WM_RBUTTONUP: SetMouse(io, m.lparam); io.MouseDown[1] = false; break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: SetMouse(io, m.lparam); io.MouseDown[2] = true; break;
        case WM_MBUTTONUP: SetMouse(io, m.lparam); io.MouseDown[2] = false; break;
        case WM_MOUSEWHEEL: io.MouseWheel += float(int16_t(HiWord(m.wparam))) / 120.0f; break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: SetKey(io, m.wparam, true); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: SetKey(io, m.wparam, false); break;
        case WM_CHAR: {
            // Typed characters are 8-bit Latin-1: the byte is the code point.
            unsigned c = unsigned(m.wparam & 0xFF);
            if (c >= 0x20 && c != 0x7F) io.AddInputCharacter(c);
            break;
        }
        case WM_SYSCHAR:
            break;
        case WM_CLOSE: d.closeRequested = true; break;
        case WM_NULL: return true;   // only wakes the pump
        default: return false;
    }
    d.inputTaken = true;
    return true;
}

bool OverModeless(const DialogState& d, intptr_t lparam) {
    float x = float(int16_t(LoWord(uintptr_t(lparam)))), y = float(int16_t(HiWord(uintptr_t(lparam))));
    for (const ItemRect& r : d.modelessRects)
        if (x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) return true;
    return false;
}

// Mouse button of a button message (0 left, 1 right, 2 middle) and whether
// it went down; -1 for other messages.
int MouseButton(uint32_t message, bool* down) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: *down = true; return 0;
        case WM_LBUTTONUP: *down = false; return 0;
        case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: *down = true; return 1;
        case WM_RBUTTONUP: *down = false; return 1;
        case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: *down = true; return 2;
        case WM_MBUTTONUP: *down = false; return 2;
        default: return -1;
    }
}

// Beside the program's own picture: the mouse over a modeless window (and a
// button that went down there, until it comes up) and the keys while one of
// their text fields has the keyboard are theirs; the rest is the program's.
bool ModelessInput(const Msg& m) {
    DialogState& d = D();
    ImGuiIO& io = ImGui::GetIO();
    bool taken = false;
    bool down = false;
    int button = MouseButton(m.message, &down);
    if (button >= 0) {
        unsigned bit = 1u << button;
        if (down ? OverModeless(d, m.lparam) : (d.buttonsOwned & bit) != 0) {
            SetMouse(io, m.lparam);
            io.MouseDown[button] = down;
            if (down) d.buttonsOwned |= bit;
            else d.buttonsOwned &= ~bit;
            taken = true;
        } else if (down && ImGui::GetCurrentContext()->NavWindow) {
            // A click on the program's picture takes the keyboard from them.
            ImGui::ClearActiveID();
            ImGui::FocusWindow(nullptr);
            d.modelessFramesWanted = kSettleFrames;
        }
    } else {
        switch (m.message) {
            case WM_MOUSEMOVE: {
                bool over = OverModeless(d, m.lparam);
                // Leaving a window is news to it too: its hover goes.
                if (over || d.pointerOver || d.buttonsOwned) d.modelessFramesWanted = kSettleFrames;
                SetMouse(io, m.lparam);
                d.pointerOver = over;
                taken = over || d.buttonsOwned != 0;
                break;
            }
            case WM_MOUSEWHEEL:
                if (OverModeless(d, m.lparam)) {
                    io.MouseWheel += float(int16_t(HiWord(m.wparam))) / 120.0f;
                    taken = true;
                }
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if ((TextFieldActive() || MenuOpen()) && m.wparam < d.keysOwned.size()) {
                    // Esc takes a dropped-down menu away, as it does anywhere.
                    if (m.wparam == VK_ESCAPE && !TextFieldActive()) d.closeMenus = true;
                    SetKey(io, m.wparam, true);
                    d.keysOwned.set(m.wparam);
                    taken = true;
                } else if (m.wparam == uintptr_t(VK_ESCAPE) && d.pointerOver) {
                    // The window under the pointer has the keyboard: Esc is
                    // its cancel.
                    SetKey(io, m.wparam, true);
                    d.keysOwned.set(m.wparam);
                    taken = true;
                }
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
                if (m.wparam < d.keysOwned.size() && d.keysOwned.test(m.wparam)) {
                    SetKey(io, m.wparam, false);
                    d.keysOwned.reset(m.wparam);
                    taken = true;
                }
                break;
            case WM_CHAR:
            case WM_SYSCHAR:
                if (TextFieldActive() || MenuOpen()) {
                    unsigned c = unsigned(m.wparam & 0xFF);
                    if (m.message == WM_CHAR && c >= 0x20 && c != 0x7F) io.AddInputCharacter(c);
                    taken = true;
                }
                break;
            default: break;
        }
    }
    if (taken) d.modelessFramesWanted = kSettleFrames;
    return taken;
}

bool TakeInput(const Msg& m) {
    DialogState& d = D();
    if (!d.context) return false;
    if (d.active) return ModalInput(m);
    if (!d.modeless.empty()) return ModelessInput(m);
    return false;
}

void ClearInput() {
    ImGuiIO& io = ImGui::GetIO();
    for (bool& k : io.KeysDown) k = false;
    for (bool& b : io.MouseDown) b = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    io.MouseWheel = 0;
    io.ClearInputCharacters();
}

// The clipboard is SDL's, which has none before its video starts: it reads
// empty and keeps nothing.
const char* GetClipboard(void*) {
    DialogState& d = D();
    if (d.clipboard) SDL_free(d.clipboard);
    d.clipboard = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetClipboardText() : nullptr;
    return d.clipboard ? d.clipboard : "";
}

void SetClipboard(void*, const char* text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text);
}

bool BeforePresent(bool picturePending);
bool FrameWanted();

void EnsureContext() {
    DialogState& d = D();
    if (d.context) return;
    IMGUI_CHECKVERSION();
    d.context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;   // no files next to the game
    io.LogFilename = nullptr;
    io.KeyMap[ImGuiKey_Tab] = VK_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = VK_PRIOR;
    io.KeyMap[ImGuiKey_PageDown] = VK_NEXT;
    io.KeyMap[ImGuiKey_Home] = VK_HOME;
    io.KeyMap[ImGuiKey_End] = VK_END;
    io.KeyMap[ImGuiKey_Insert] = VK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
    io.KeyMap[ImGuiKey_Space] = VK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
    io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = VK_RETURN;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    if (WindowSystemActive()) {
        io.GetClipboardTextFn = GetClipboard;
        io.SetClipboardTextFn = SetClipboard;
    }
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.FrameBorderSize = 1;
    // Opaque: the dialog is read over any picture.
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
    // The default font first (it stays the default), then the same face at
    // a smaller size for text that has to fit a narrow fixed place.
    io.Fonts->AddFontDefault();
    ImFontConfig small;
    small.SizePixels = kSmallFontPixels;
    small.OversampleH = small.OversampleV = 1;
    small.PixelSnapH = true;
    d.smallFont = io.Fonts->AddFontDefault(&small);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);   // builds the atlas; headless draws nothing
    g_WindowOverlay.draw = DrawOverlay;
    g_WindowOverlay.rendererGone = RendererGone;
    g_WindowOverlay.takeInput = TakeInput;
    g_WindowOverlay.ownsKeys = OwnsKeys;
    g_WindowOverlay.beforePresent = BeforePresent;
    g_WindowOverlay.frameWanted = FrameWanted;
}

void BeginFrame() {
    DialogState& d = D();
    ImGuiIO& io = ImGui::GetIO();
    int w = 640, h = 480;
    GetClientSize(kMainWindow, &w, &h);
    io.DisplaySize = ImVec2(float(w), float(h));
    uint32_t now = GetTime();
    uint32_t elapsed = now - d.lastFrameTime;
    // Under a fake clock (tests) every frame lasts one refresh, however far
    // the clock was moved, so clicks and held keys mean the same in every
    // run; a real clock that stands still or jumped gives the same.
    io.DeltaTime = (FakeClockInUse() || elapsed == 0 || elapsed > 1000) ? 1.0f / 60.0f : float(elapsed) / 1000.0f;
    d.lastFrameTime = now;
    d.nextItems.clear();
    ImGui::NewFrame();
    d.inFrame = true;
}

// The frames of the shown child windows: a caption bar over each client,
// above every window of the layer (the presenter puts their clients on top).
void DrawChildFrames() {
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (const ShownChild& c : ShownChildWindows()) {
        const ChildPlacement& p = c.place;
        const ImVec2 lo(float(p.frameX), float(p.frameY));
        const ImVec2 hi(float(p.frameX + p.clientWidth), float(p.clientY));
        list->AddRectFilled(lo, hi, ImGui::GetColorU32(ImGuiCol_TitleBgActive));
        list->AddRect(ImVec2(lo.x - 1, lo.y - 1), ImVec2(hi.x + 1, float(p.clientY + p.clientHeight + 1)),
                      ImGui::GetColorU32(ImGuiCol_Border));
        const float textY = lo.y + (float(kChildCaptionHeight) - ImGui::GetFontSize()) / 2;
        list->AddText(ImVec2(lo.x + 6, textY), ImGui::GetColorU32(ImGuiCol_Text), c.caption.c_str());
    }
}

void EndFrame() {
    DialogState& d = D();
    DrawChildFrames();
    ImGui::Render();
    d.inFrame = false;
    d.items.swap(d.nextItems);
}

// Each open modeless window builds its frame; a window may open or close
// windows meanwhile. Inert (drawn, not answering) under a modal dialog, and
// drawn at full strength: dimmed, a window lets the picture behind it show
// through.
void BuildModelessWindows(bool inert) {
    std::vector<Modeless> open = D().modeless;
    for (const Modeless& w : open) {
        if (!IsModelessOpen(w.id)) continue;
        ImGui::PushID(w.id);
        if (inert) {
            ImGui::PushStyleVar(ImGuiStyleVar_DisabledAlpha, 1.0f);
            ImGui::BeginDisabled();
        }
        w.frame(w.userData);
        if (inert) {
            ImGui::EndDisabled();
            ImGui::PopStyleVar();
        }
        ImGui::PopID();
    }
}

// Where the modeless windows are: every top-level window the frame showed,
// and every popup (a menu opened from a menu is flagged as a child window,
// yet it lies outside its parent).
void CollectModelessRects() {
    DialogState& d = D();
    d.modelessRects.clear();
    for (const ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        const bool inParent = (w->Flags & ImGuiWindowFlags_ChildWindow) && !(w->Flags & ImGuiWindowFlags_Popup);
        if (!w->Active || w->Hidden || inParent) continue;
        d.modelessRects.push_back(ItemRect{w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y});
    }
}

void RunModelessFrame() {
    DialogState& d = D();
    BeginFrame();
    if (d.closeMenus) ImGui::ClosePopupsOverWindow(nullptr, false);
    d.closeMenus = false;
    BuildModelessWindows(false);
    EndFrame();
    d.modelessRendered = true;
    CollectModelessRects();
    if (d.modelessFramesWanted > 0) --d.modelessFramesWanted;
}

// Before the window is presented: the modeless windows are drawn anew with
// each presented picture, and after they opened or took input. Under a
// modal dialog its own frames draw them.
bool BeforePresent(bool picturePending) {
    DialogState& d = D();
    if (!d.context || d.active || d.inFrame || d.modeless.empty()) return false;
    if (!picturePending && d.modelessFramesWanted == 0) return false;
    RunModelessFrame();
    return true;
}

bool FrameWanted() {
    const DialogState& d = D();
    return !d.modeless.empty() && d.modelessFramesWanted > 0;
}

}  // namespace

int RunModalDialog(const std::function<int()>& frame, void (*pump)(), int closeResult) {
    DialogState& d = D();
    if (!IsMainThread() || d.active || d.inFrame || !frame || !pump) return closeResult;
    EnsureContext();
    ClearInput();
    d.active = true;
    d.rendered = false;
    d.closeRequested = false;
    d.items.clear();
    d.lastFrameTime = GetTime();
    int pointerWas = WindowSystemActive() ? SDL_ShowCursor(SDL_QUERY) : SDL_DISABLE;
    if (WindowSystemActive()) SDL_ShowCursor(SDL_ENABLE);   // the game's own cursor is not drawn meanwhile

    int result = kDialogOpen;
    for (int n = 0; result == kDialogOpen; ++n) {
        d.inputTaken = false;
        // The pass's picture is presented with the dialog's frame, once.
        g_WindowOverlay.holdPresents = true;
        pump();
        g_WindowOverlay.holdPresents = false;
        BeginFrame();
        BuildModelessWindows(true);
        result = frame();
        if (d.closeRequested && result == kDialogOpen) result = closeResult;
        if (result == kDialogOpen && d.unscripted && !d.afterEachFrame && n >= kUnattendedFrames) {
            // Under test nobody else will ever answer it.
            d.unscripted("a modal dialog no test user drives");
            result = closeResult;
        }
        EndFrame();
        d.rendered = true;
        RepaintWindow();
        if (d.afterEachFrame) d.afterEachFrame(n);
        // After input, and while the dialog settles, run the next frame
        // without waiting for the pump's idle time.
        if (result == kDialogOpen && (d.inputTaken || n < 3)) PostMessage(kMainWindow, WM_NULL, 0, 0);
    }

    d.active = false;
    ClearInput();
    d.buttonsOwned = 0;
    d.keysOwned.reset();
    d.closeMenus = false;
    d.modelessFramesWanted = kSettleFrames;   // where the modeless windows are now
    if (WindowSystemActive()) SDL_ShowCursor(pointerWas);
    RepaintWindow();   // the picture without the dialog
    return result;
}

bool DialogOpen() { return D().active; }

bool DialogCanRunModal() {
    const DialogState& d = D();
    return IsMainThread() && !d.active && !d.inFrame;
}

void SetDialogScript(const std::vector<DialogAnswer>& answers) { D().script.assign(answers.begin(), answers.end()); }

bool TakeDialogAnswer(DialogAnswer* out) {
    DialogState& d = D();
    if (!IsMainThread() || d.script.empty()) return false;
    *out = d.script.front();
    d.script.pop_front();
    return true;
}

bool DialogsInteractive() {
    if (!IsMainThread()) return false;
    return D().interactiveForTests || (!IsHeadless() && WindowSystemActive());
}

void SetDialogsInteractiveForTests(bool on) { D().interactiveForTests = on; }
void SetAfterEachDialogFrame(std::function<void(int)> routine) { D().afterEachFrame = std::move(routine); }

void DialogMarkItem(const std::string& name) {
    // A window that is not on the screen yet (ImGui sizes new popups unseen
    // for a frame) has nothing a user could click.
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    if (!window || window->Hidden) return;
    ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    D().nextItems[name] = ItemRect{lo.x, lo.y, hi.x, hi.y};
}

ImFont* DialogSmallFont() {
    EnsureContext();
    return D().smallFont;
}

void DialogMarkCloseBox(const std::string& name) {
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    if (!window || window->Hidden || (window->Flags & ImGuiWindowFlags_NoTitleBar)) return;
    // Where ImGui draws the title bar's close button: a square of the font's
    // size plus the frame padding, at the bar's right end.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect bar = window->TitleBarRect();
    const float size = ImGui::GetFontSize();
    const float x1 = bar.Max.x, x0 = x1 - size - 2 * style.FramePadding.x;
    const float y0 = bar.Min.y, y1 = y0 + size + 2 * style.FramePadding.y;
    D().nextItems[name] = ItemRect{x0, y0, x1, y1};
}

bool DialogItemCentre(const std::string& name, int* x, int* y) {
    const DialogState& d = D();
    auto it = d.items.find(name);
    if (it == d.items.end()) return false;
    *x = int((it->second.x0 + it->second.x1) / 2);
    *y = int((it->second.y0 + it->second.y1) / 2);
    return true;
}

bool OpenModelessWindow(int id, ModelessFrame frame, void* userData) {
    DialogState& d = D();
    if (!IsMainThread() || !frame) return false;
    EnsureContext();
    Modeless w{id, frame, userData};
    auto it = std::find_if(d.modeless.begin(), d.modeless.end(), [id](const Modeless& m) { return m.id == id; });
    if (it != d.modeless.end()) *it = w;
    else d.modeless.push_back(w);
    d.modelessFramesWanted = kSettleFrames;
    return true;
}

void CloseModelessWindow(int id) {
    DialogState& d = D();
    if (!IsMainThread()) return;
    auto it = std::find_if(d.modeless.begin(), d.modeless.end(), [id](const Modeless& m) { return m.id == id; });
    if (it == d.modeless.end()) return;
    d.modeless.erase(it);
    d.modelessFramesWanted = kSettleFrames;
    if (d.modeless.empty()) {
        // Nothing of them stays on the picture, nothing of their input in hand.
        d.modelessRendered = false;
        d.modelessRects.clear();
        d.buttonsOwned = 0;
        d.keysOwned.reset();
        d.closeMenus = false;
        d.pointerOver = false;
        if (!d.active) ClearInput();
    }
    MarkWindowChanged();
}

bool IsModelessOpen(int id) {
    const DialogState& d = D();
    return std::any_of(d.modeless.begin(), d.modeless.end(), [id](const Modeless& m) { return m.id == id; });
}

void RefreshModelessWindows() {
    DialogState& d = D();
    if (!d.modeless.empty()) d.modelessFramesWanted = std::max(d.modelessFramesWanted, 1);
}

void SetUnscriptedDialogHandler(void (*handler)(const std::string& title)) { D().unscripted = handler; }

bool DialogCanAsk(const std::string& title) {
    DialogState& d = D();
    // Under test, only a stand-in user answers: nobody sits at the window.
    if (DialogsInteractive() && (!d.unscripted || d.afterEachFrame)) return true;
    NoteUnscriptedDialog(title);
    return false;
}

void NoteUnscriptedDialog(const std::string& title) {
    DialogState& d = D();
    if (d.unscripted) d.unscripted(title);
    else std::fprintf(stderr, "[%s] no display to show the dialog: its default answer is taken\n", title.c_str());
}

bool CaptureWindow(std::vector<uint8_t>* rgb, int* width, int* height) {
    SDL_Renderer* r = WindowRenderer();
    if (!r) return ReadWindowRGB(rgb, width, height);
    ComposeWindow();
    // The picture's area in output pixels (the window may be scaled).
    SDL_Rect view;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(r, &view);
    SDL_RenderGetScale(r, &sx, &sy);
    int w = int(float(view.w) * sx + 0.5f), h = int(float(view.h) * sy + 0.5f);
    if (w <= 0 || h <= 0) return false;
    rgb->assign(size_t(w) * size_t(h) * 3, 0);
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB24, rgb->data(), w * 3) == 0;
    SDL_RenderPresent(r);
    WindowComposedAndPresented();
    *width = w;
    *height = h;
    return ok;
}

void ResetDialogsForTests() {
    DialogState& d = D();
    g_WindowOverlay.takeInput = nullptr;
    g_WindowOverlay.ownsKeys = nullptr;
    g_WindowOverlay.beforePresent = nullptr;
    g_WindowOverlay.frameWanted = nullptr;
    g_WindowOverlay.holdPresents = false;
    d.active = false;
    d.inFrame = false;
    d.unscripted = nullptr;
    d.modeless.clear();
    d.modelessRects.clear();
    d.modelessRendered = false;
    d.modelessFramesWanted = 0;
    d.buttonsOwned = 0;
    d.keysOwned.reset();
    d.closeMenus = false;
    d.pointerOver = false;
    d.script.clear();
    d.afterEachFrame = nullptr;
    d.interactiveForTests = false;
    d.items.clear();
    d.nextItems.clear();
    DropPictures();
    if (d.context) {
        DropFontTexture();
        ImGui::DestroyContext(d.context);
        d.context = nullptr;
    }
    if (d.clipboard) SDL_free(d.clipboard);
    d.clipboard = nullptr;
    g_WindowOverlay.draw = nullptr;
    g_WindowOverlay.rendererGone = nullptr;
}

void* DialogPicture(int id, const uint8_t* pixels, int pitch, int width, int height) {
    SDL_Renderer* r = WindowRenderer();
    if (!r || !pixels || width <= 0 || height <= 0 || pitch < width) return nullptr;
    DialogState& d = D();
    DialogState::Picture& p = d.pictures[id];
    if (!p.texture || p.renderer != r || p.width != width || p.height != height) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p = DialogState::Picture{};
        p.texture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!p.texture) return nullptr;
        p.renderer = r;
        p.width = width;
        p.height = height;
    }
    RGB palette[256];
    GetPalette(palette);
    uint32_t argb[256];
    for (int i = 0; i < 256; ++i)
        argb[i] = 0xFF000000u | (uint32_t(palette[i].r) << 16) | (uint32_t(palette[i].g) << 8) | palette[i].b;
    d.pictureRow.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * size_t(pitch);
        uint32_t* dst = d.pictureRow.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) dst[x] = argb[src[x]];
    }
    SDL_UpdateTexture(p.texture, nullptr, d.pictureRow.data(), width * 4);
    return p.texture;
}

}  // namespace plat
