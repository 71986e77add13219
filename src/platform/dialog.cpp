// The dialog layer's engine: the ImGui context, its input from the layer's
// own message records, the modal loop, and our renderer of ImGui's draw
// lists over SDL_RenderGeometry.
#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdio>
#include <deque>
#include <map>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/window_overlay.h"

namespace plat {
namespace {

struct ItemRect {
    float x0, y0, x1, y1;
};

struct DialogState {
    ImGuiContext* context = nullptr;
    bool active = false;
    bool closeRequested = false;
    bool inputTaken = false;           // this pass fed the dialog an input message
    bool rendered = false;             // the open dialog has drawn a frame
    bool interactiveForTests = false;
    std::deque<DialogAnswer> script;
    std::function<void(int)> frameHook;
    std::map<std::string, ItemRect> items, nextItems;
    uint32_t lastFrameTime = 0;

    SDL_Renderer* fontRenderer = nullptr;
    SDL_Texture* fontTexture = nullptr;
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
            SDL_RenderGeometryRaw(r, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, int(sizeof(ImDrawVert)),
                                  reinterpret_cast<const SDL_Color*>(&v->col), int(sizeof(ImDrawVert)), &v->uv.x,
                                  int(sizeof(ImDrawVert)), list->VtxBuffer.Size - int(cmd.VtxOffset),
                                  indices + cmd.IdxOffset, int(cmd.ElemCount), int(sizeof(ImDrawIdx)));
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, oldBlend);
}

void DrawOverlay(SDL_Renderer* r) {
    DialogState& d = D();
    if (!d.active || !d.rendered || !d.context) return;
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid || !EnsureFontTexture(r)) return;
    RenderDrawData(r, data);
}

void RendererGone(SDL_Renderer* r) {
    if (D().fontRenderer == r) DropFontTexture();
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

bool OwnsKeys() { return D().active; }

bool TakeInput(const Msg& m) {
    DialogState& d = D();
    if (!d.active) return false;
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

void ClearInput() {
    ImGuiIO& io = ImGui::GetIO();
    for (bool& k : io.KeysDown) k = false;
    for (bool& b : io.MouseDown) b = false;
    io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
    io.MouseWheel = 0;
    io.ClearInputCharacters();
}

const char* GetClipboard(void*) {
    DialogState& d = D();
    if (d.clipboard) SDL_free(d.clipboard);
    d.clipboard = SDL_GetClipboardText();
    return d.clipboard ? d.clipboard : "";
}

void SetClipboard(void*, const char* text) { SDL_SetClipboardText(text); }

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
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);   // builds the atlas; headless draws nothing
    g_WindowOverlay.draw = DrawOverlay;
    g_WindowOverlay.rendererGone = RendererGone;
}

void BeginFrame() {
    DialogState& d = D();
    ImGuiIO& io = ImGui::GetIO();
    int w = 640, h = 480;
    GetClientSize(kMainWindow, &w, &h);
    io.DisplaySize = ImVec2(float(w), float(h));
    uint32_t now = GetTime();
    uint32_t elapsed = now - d.lastFrameTime;
    // A fake clock stands still: ImGui still needs time to pass.
    io.DeltaTime = (elapsed == 0 || elapsed > 1000) ? 1.0f / 60.0f : float(elapsed) / 1000.0f;
    d.lastFrameTime = now;
    d.nextItems.clear();
    ImGui::NewFrame();
}

}  // namespace

int RunModalDialog(const std::function<int()>& frame, void (*pump)(), int closeResult) {
    DialogState& d = D();
    if (!IsMainThread() || d.active || !frame || !pump) return closeResult;
    EnsureContext();
    ClearInput();
    d.active = true;
    d.rendered = false;
    d.closeRequested = false;
    d.items.clear();
    d.lastFrameTime = GetTime();
    g_WindowOverlay.takeInput = TakeInput;
    g_WindowOverlay.ownsKeys = OwnsKeys;
    int pointerWas = WindowSystemActive() ? SDL_ShowCursor(SDL_QUERY) : SDL_DISABLE;
    if (WindowSystemActive()) SDL_ShowCursor(SDL_ENABLE);   // the game's own cursor is not drawn meanwhile

    int result = kDialogOpen;
    for (int n = 0; result == kDialogOpen; ++n) {
        d.inputTaken = false;
        pump();
        BeginFrame();
        result = frame();
        if (d.closeRequested && result == kDialogOpen) result = closeResult;
        ImGui::Render();
        d.rendered = true;
        d.items.swap(d.nextItems);
        RepaintWindow();
        if (d.frameHook) d.frameHook(n);
        // After input, and while the dialog settles, run the next frame
        // without waiting for the pump's idle time.
        if (result == kDialogOpen && (d.inputTaken || n < 3)) PostMessage(kMainWindow, WM_NULL, 0, 0);
    }

    g_WindowOverlay.takeInput = nullptr;
    d.active = false;
    ClearInput();
    if (WindowSystemActive()) SDL_ShowCursor(pointerWas);
    RepaintWindow();   // the picture without the dialog
    return result;
}

bool DialogOpen() { return D().active; }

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
void SetDialogFrameHook(std::function<void(int)> hook) { D().frameHook = std::move(hook); }

void DialogMarkItem(const std::string& name) {
    // A window that is not on the screen yet (ImGui sizes new popups unseen
    // for a frame) has nothing a user could click.
    const ImGuiWindow* window = ImGui::GetCurrentWindowRead();
    if (!window || window->Hidden) return;
    ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    D().nextItems[name] = ItemRect{lo.x, lo.y, hi.x, hi.y};
}

bool DialogItemCentre(const std::string& name, int* x, int* y) {
    const DialogState& d = D();
    auto it = d.items.find(name);
    if (it == d.items.end()) return false;
    *x = int((it->second.x0 + it->second.x1) / 2);
    *y = int((it->second.y0 + it->second.y1) / 2);
    return true;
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
    d.active = false;
    d.script.clear();
    d.frameHook = nullptr;
    d.interactiveForTests = false;
    d.items.clear();
    d.nextItems.clear();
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

}  // namespace plat
