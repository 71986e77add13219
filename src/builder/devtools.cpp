// The art makers' tools. They draw into the screen port and show it on the
// display; the map view is redrawn when they end.
#include "builder/devtools.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "builder/dialogs.h"
#include "core/core.h"
#include "core/filedialog.h"
#include "core/log.h"
#include "display/cycle.h"
#include "display/flc.h"
#include "display/palette.h"
#include "display/ports.h"
#include "map/view.h"
#include "sprite/rle_blit.h"
#include "sprite/sprite.h"
#include "sprite/sprite_build.h"
#include "platform/platform.h"

namespace {

// Runs four modal tool dialogs: two encoders that turn FLC frames into sprite files, an FLC player
// and a sprite viewer. A run function builds the control list, keeps the tool's state on its own
// stack and hangs it on dlg->user, where the dialog's procedure casts it back. Commands decode or
// read into ScreenPort, and ShowPort copies that to DisplayPort. Files must be closed through the
// state's handle before the state goes. The ways out pass through EndTool, which redraws the map
// view. What the player and viewer showed is noted in g_state for tests.
constexpr const char* kFlicFilter = "Flic File (*.flc)|*.flc|All Files (*.*)|*.*|";
constexpr const char* kSpriteFilter = "Sprite File (*.obj)|*.obj|All Files (*.*)|*.*|";
constexpr const char* kObjectFilter = "Object File (*.obj)|*.obj|All Files (*.*)|*.*|";
constexpr int32_t kDone = 1245;

// Both paths stay empty until their file is chosen, and ENCODE needs both.
struct EncoderState {
    std::string flic, out;
};

// A file of -1 means no FLC is open. current counts from 1, with 0 for nothing decoded yet; path
// and count outlive a close.
struct FlicState {
    std::string path;
    int32_t file = -1;
    int32_t current = 0, count = 0;
};

// A slot of -1 means no sprite file is open. Unlike the player's frames, current counts from 0.
struct ViewerState {
    int16_t slot = -1;
    int32_t current = 0, count = 0;
    std::vector<uint8_t> record;   // the shown sprite, aligned for a Sprite
};

DevToolsState g_state;

// Copies the top left part that fits the asked size and both ports: 1024 by 768 asked for on an
// 800 by 600 display copies 800 by 600.
void ShowPort(int w, int h) {
    const int cw = std::min({w, int(ScreenPort.width), int(DisplayPort.width)});
    const int ch = std::min({h, int(ScreenPort.height), int(DisplayPort.height)});
    if (cw > 0 && ch > 0) PortCopyBlock(&ScreenPort, &DisplayPort, int16_t(cw), int16_t(ch), 0, 0, 0, 0);
}

// Sets the range with DlgSpin's operation 5, then position and text with 2. Operation 2 does not
// clamp, so value must already lie within lo to hi. No EN_CHANGE is sent.
void Spin(BuilderDialog* dlg, int32_t ud, int32_t edit, int32_t lo, int32_t hi, int32_t value) {
    DlgSpin(dlg, 5, ud, edit, 0, lo, hi);
    DlgSpin(dlg, 2, ud, edit, 0, value, 0);
}

// The edit's number held to its up-down's range.
int32_t SpinValue(BuilderDialog* dlg, int32_t ud, int32_t edit) {
    const DlgControl* u = DlgItem(dlg, ud);
    bool ok = false;
    int32_t v = GetDlgItemInt(dlg, edit, &ok);
    if (!u) return v;
    // GetDlgItemInt gives 0 for a text that is no number, so the up-down's position stands in.
    // With a range of 1 to 40 at position 7, "99" gives 40 and an empty edit gives 7.
    if (!ok) v = u->pos;
    // The ends are sorted first because std::clamp needs its low bound not above its high one, and
    // an up-down may hold them reversed.
    return std::clamp(v, std::min(u->lo, u->hi), std::max(u->lo, u->hi));
}

// The position has already moved when WM_VSCROLL arrives, so just the buddy edit's text has to
// follow.
void SpinScrolled(BuilderDialog* dlg, int32_t ud) {
    const DlgControl* u = DlgItem(dlg, ud);
    if (u) SetDlgItemText(dlg, u->buddy, std::to_string(u->pos));
}

// An edit typed into: its up-down takes the (held) number.
void EditChanged(BuilderDialog* dlg, int32_t edit) {
    // The typed text is left as it is, even out of range, so that a half-typed number is not
    // overwritten under the user.
    for (DlgControl& c : dlg->controls)
        if (c.kind == CtlKind::UpDown && c.buddy == edit) c.pos = SpinValue(dlg, c.id, edit);
}

// On true the chosen path is in the shared g_FileDialogPath, which callers copy before going on.
bool ChooseFile(const char* filter, bool save) {
    SetFileFilter(filter, 1);
    return (save ? SaveFileDialog(g_MainWindow) : OpenFileDialog(g_MainWindow)) != 0;
}

// The frame count of an FLC file, 0 when it does not open.
int32_t FlcFrames(const std::string& path) {
    // The count comes from the shared g_Flc, so it is copied out before the file is closed.
    int32_t file = -1;
    if (!FlcOpen(path.c_str(), &file)) return 0;
    const int32_t n = g_Flc.frameCount;
    FlcClose(file);
    return n;
}

// EndBuilderDialog just marks the dialog as ended; the run loop leaves once the procedure has
// returned. Every way out through here gives the result IDOK.
void EndTool(BuilderDialog* dlg) {
    RefreshViewNoBlit();
    EndBuilderDialog(dlg, plat::IDOK);
}

// The error box comes up over a visible palette, whatever the encoding
// left it at.
void EncodeFailed(const BuilderDialog* dlg) {
    PaletteFadeIn(0);
    // Noted after the fade and before the box, so it holds the state the box comes up in: hidden
    // for the Sprite Encoder, not for the font encoder.
    g_state.failureBoxes.push_back({dlg->hidden, PaletteShown == 1});
    LogErr("Problem Encoding Sprites Function: DialogEncode", "DialogEncode", 0);
}

DlgControl Label(int32_t id, const char* text) { return MakeDlgControl(id, CtlKind::Static, text); }
DlgControl Button(int32_t id, const char* text) { return MakeDlgControl(id, CtlKind::Button, text); }

// One procedure serves both encoders. Controls 1162 and 1232 hold the end frame in the Sprite
// Encoder but the line colour in the font encoder, so code touching them must look at font.
intptr_t EncoderCommon(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam, bool font) {
    auto* st = static_cast<EncoderState*>(dlg->user);
    switch (msg) {
    case plat::WM_INITDIALOG:
        if (font) {
            // The wide frame range stands until a flic is chosen, which narrows it to the frames
            // the file has.
            Spin(dlg, 1237, 1010, 0, 10000, 1);
            Spin(dlg, 1162, 1232, 0, 255, 2);
            Spin(dlg, 1238, 1033, 0, 255, 253);
            Spin(dlg, 1239, 1034, 0, 256, 1);
        } else {
            Spin(dlg, 1237, 1010, 0, 10000, 1);
            Spin(dlg, 1162, 1232, 0, 10000, 2);
            Spin(dlg, 1238, 1033, 0, 255, 253);
        }
        CheckDlgButton(dlg, 1011, false);
        CheckDlgButton(dlg, 1012, false);
        SetDlgItemText(dlg, 1227, "Empty");
        SetDlgItemText(dlg, 1173, "Empty");
        return 1;
    case plat::WM_CLOSE:
        EndTool(dlg);
        return 1;
    case plat::WM_VSCROLL:
        SpinScrolled(dlg, int32_t(lparam));
        return 1;
    case plat::WM_COMMAND: {
        // The low 16 bits of wparam name the control and the next 16 carry the notification code.
        const int32_t id = int32_t(wparam & 0xFFFF);
        const uint16_t code = uint16_t(wparam >> 16);
        if (code == EN_CHANGE) {
            EditChanged(dlg, id);
            return 1;
        }
        switch (id) {
        case 1234: {
            if (!ChooseFile(kFlicFilter, false)) return 1;
            const std::string path = g_FileDialogPath;
            const int32_t n = FlcFrames(path);
            if (n <= 0) return 1;   // not an animation: the dialog stays as it was
            st->flic = path;
            SetDlgItemText(dlg, 1227, path);
            // For a flic of 120 frames the start becomes 1 and the end 120, so an untouched dialog
            // spans the whole file. The font encoder's second spin is a colour and keeps its
            // value.
            Spin(dlg, 1237, 1010, 1, n, 1);
            if (!font) Spin(dlg, 1162, 1232, 1, n, n);
            return 1;
        }
        case 1236:
            if (!ChooseFile(kSpriteFilter, true)) return 1;
            // Choosing a name just stores it; the encoding starts with ENCODE.
            st->out = g_FileDialogPath;
            SetDlgItemText(dlg, 1173, st->out);
            return 1;
        case 4: {
            // The spins count frames from 1, the builder of the file from 0.
            const int32_t a = SpinValue(dlg, 1237, 1010);
            const int32_t b = SpinValue(dlg, 1162, 1232);
            const uint8_t trans = uint8_t(SpinValue(dlg, 1238, 1033));
            // The Sprite Encoder steps aside so the frames show on the main
            // window while it works; the font encoder stays where it is.
            if (!font) dlg->hidden = true;
            PortClear(&ScreenPort, trans);
            ShowPort(640, 480);
            // Stays 0 when either path is missing, so ENCODE without both files ends in the same
            // error box as an encoding that failed.
            int16_t ok = 0;
            if (!st->flic.empty() && !st->out.empty()) {
                if (font)
                    ok = FlcToSpriteFileInPlace(st->flic.c_str(), st->out.c_str(), a - 1, SpinValue(dlg, 1239, 1034),
                                                trans, uint8_t(b));
                else
                    ok = FlcToSpriteFile(st->flic.c_str(), st->out.c_str(), a - 1, b - 1, trans,
                                         IsDlgButtonChecked(dlg, 1011) ? 1 : 0, nullptr, nullptr);
            }
            // Must come before hidden is cleared below, because the failure record reads that
            // flag.
            if (!ok) EncodeFailed(dlg);
            PortClear(&ScreenPort, trans);
            // Cleared after success and failure alike: the runner neither draws a hidden dialog
            // nor takes Enter for it.
            dlg->hidden = false;
            return 1;
        }
        case 1011:
        case 1012:
            return 1;   // the box flips; nothing reads the LZW switch
        case plat::IDOK:
        case plat::IDCANCEL:
            EndTool(dlg);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// The order here is the order on screen, except that an up-down is drawn beside its buddy edit.
// The ids must match those EncoderCommon handles, and WM_INITDIALOG sets the ranges again.
std::vector<DlgControl> EncoderControls(bool font) {
    std::vector<DlgControl> c = {MakeDlgEdit(1010, font ? "Frame" : "Start Frame"),
                                 MakeDlgUpDown(1237, 1010, 0, 10000),
                                 MakeDlgEdit(1232, font ? "Line Color" : "End Frame"),
                                 MakeDlgUpDown(1162, 1232, 0, font ? 255 : 10000),
                                 MakeDlgEdit(1033, "Trans Color"),
                                 MakeDlgUpDown(1238, 1033, 0, 255)};
    if (font) {
        c.push_back(MakeDlgEdit(1034, "# Characters"));
        c.push_back(MakeDlgUpDown(1239, 1034, 0, 256));
    }
    c.push_back(MakeDlgControl(1011, CtlKind::Check, "Use Bounding Box."));
    c.push_back(MakeDlgControl(1012, CtlKind::Check, "Use LZW Compression"));
    c.push_back(Label(1227, "Empty"));
    c.push_back(Button(1234, "Choose Flic"));
    c.push_back(Label(1173, "Empty"));
    c.push_back(Button(1236, "Save As.."));
    c.push_back(Button(4, "ENCODE"));
    c.push_back(Button(plat::IDOK, "DONE"));
    return c;
}

// ---- FlicPlayer -----------------------------------------------------------------------------
void ShowFlicNumbers(BuilderDialog* dlg, const FlicState& st) {
    SetDlgItemText(dlg, 1173, std::to_string(st.current));
    // With nothing loaded the count is 0 and the field shows 0 instead of -1.
    SetDlgItemText(dlg, 1243, std::to_string(st.count > 0 ? st.count - 1 : 0));
    // Frame 0 means nothing was decoded, so opening the dialog adds no entry. A step that stays on
    // its frame is still noted again.
    if (st.current > 0) g_state.framesShown.push_back(st.current);
    g_state.flicFrame = st.current;
    g_state.flicCount = st.count;
}

// A second call finds -1 and does nothing, so Done and the run function can both call it.
void CloseFlic(FlicState* st) {
    if (st->file >= 0) FlcClose(st->file);
    st->file = -1;
}

// Opens the file afresh and decodes frames 1 to `frame`.
bool PlayFromStart(FlicState* st, int32_t frame) {
    // FLC frames are stored as changes to the frame before, so an earlier frame can be reached
    // just by decoding again from the first.
    CloseFlic(st);
    if (!FlcOpen(st->path.c_str(), &st->file)) {
        // The handle goes back to -1 so that later commands see no open file; current keeps its
        // old value.
        st->file = -1;
        return false;
    }
    FlcPlayFrames(st->file, frame);
    st->current = frame;
    return true;
}

// Steps one frame on; after the last it opens the file again at frame 1. FlcPlayFrames is passed
// the frame number to reach, not a number of steps.
void NextFrame(FlicState* st) {
    if (st->file < 0) return;
    if (st->current < st->count) {
        ++st->current;
        FlcPlayFrames(st->file, st->current);
    } else {
        PlayFromStart(st, 1);
    }
}

intptr_t FlicProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    auto* st = static_cast<FlicState*>(dlg->user);
    CyclePaletteTick();
    switch (msg) {
    case plat::WM_INITDIALOG:
        SetDlgItemText(dlg, 1227, "Empty");
        ShowFlicNumbers(dlg, *st);
        return 1;
    case plat::WM_CLOSE:
        CloseFlic(st);
        EndTool(dlg);
        return 1;
    case plat::WM_COMMAND:
        switch (int32_t(wparam & 0xFFFF)) {
        case 1247: {
            // The old flic is closed before the file dialog comes up. After a cancelled or
            // unusable choice none is open, and the step and play buttons decode nothing until the
            // next load.
            CloseFlic(st);
            if (!ChooseFile(kFlicFilter, false)) return 1;
            const std::string path = g_FileDialogPath;
            const int32_t n = FlcFrames(path);
            if (n <= 0) return 1;
            // Path and count must be stored first: PlayFromStart opens st->path.
            st->path = path;
            st->count = n;
            SetDlgItemText(dlg, 1227, path);
            if (PlayFromStart(st, 1)) ShowPort(1024, 768);
            ShowFlicNumbers(dlg, *st);
            return 1;
        }
        case 4:
            NextFrame(st);
            ShowPort(1024, 768);
            ShowFlicNumbers(dlg, *st);
            return 1;
        case 1246:
            // From frame 10 this decodes frames 1 to 9 again; at frame 1 it stays there.
            if (st->file >= 0 && st->current > 1) PlayFromStart(st, st->current - 1);
            ShowPort(1024, 768);
            ShowFlicNumbers(dlg, *st);
            return 1;
        case 1244:
            if (st->file < 0) return 1;
            // Takes count - 1 steps from the current frame. With 20 frames, starting at 1 ends at
            // 20; starting at 5 runs to 20, wraps to 1 and ends at 4. The whole run happens inside
            // this one message.
            for (int32_t i = 0; i + 1 < st->count; ++i) {
                NextFrame(st);
                ShowPort(1024, 768);
                ShowFlicNumbers(dlg, *st);
            }
            // Cleared before frame 1 is decoded again, so nothing of the last frame is left around
            // it.
            PortClear(&ScreenPort, 253);
            PlayFromStart(st, 1);
            ShowPort(1024, 768);
            ShowFlicNumbers(dlg, *st);
            return 1;
        // IDOK is not listed, so Enter leaves the player open while Esc, sent as IDCANCEL, ends
        // it.
        case kDone:
        case plat::IDCANCEL:
            CloseFlic(st);
            EndTool(dlg);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

// ---- Sprite Viewer --------------------------------------------------------------------------
void CloseSprites(ViewerState* st) {
    if (st->slot >= 0) SpriteFileClose(st->slot);
    st->slot = -1;
    // With a count of 0, ShowSprite and the typed number's check refuse every index.
    st->count = 0;
}

// Reads sprite k and draws it at its own place on a cleared port (the
// blitter keeps to the port).
bool ShowSprite(BuilderDialog* dlg, ViewerState* st, int32_t k, uint8_t clear) {
    if (st->slot < 0 || k < 0 || k >= st->count) return false;
    int64_t need = 0;
    if (!SpriteFileRangeSize(st->slot, k, k, &need) || need <= 0) return false;
    // The spare bytes cover the shift to an aligned address and guarantee room for the Sprite
    // header. If the alignment were 8 and the header 32 bytes, a need of 100 would give 140;
    // skipping 5 to align leaves 135.
    st->record.assign(size_t(need) + alignof(Sprite) + sizeof(Sprite), 0);
    void* p = st->record.data();
    size_t room = st->record.size();
    // std::align moves p forward and takes the skipped bytes off room, so room is then the size
    // the read may fill.
    void* aligned = std::align(alignof(Sprite), sizeof(Sprite), p, room);
    if (!aligned || !SpriteFileReadOne(st->slot, k, aligned, int64_t(room), nullptr)) return false;
    const Sprite* s = static_cast<const Sprite*>(aligned);
    // Set after the read has succeeded, so a sprite that cannot be read leaves the number, the
    // picture and the fields as they were.
    st->current = k;
    PortClear(&ScreenPort, clear);
    // Drawn whole: the map view's clip rectangle does not apply here.
    const Rect16 clip = ClipRect;
    ClipRect = Rect16{0, 0, ScreenPort.width, ScreenPort.height};
    RleDraw(&ScreenPort, s, s->x, s->y);
    ClipRect = clip;
    ShowPort(1024, 768);
    // The order must match controls 1174 to 1179 and DevToolsState::values, with value1 and value2
    // going to the fields labelled DX and DY.
    const int32_t values[] = {s->x, s->y, s->width, s->height, s->value1, s->value2};
    for (int i = 0; i < 6; ++i) {
        SetDlgItemText(dlg, 1174 + i, std::to_string(values[i]));
        g_state.values[i] = values[i];
    }
    g_state.spritesShown.push_back(k);
    // SetDlgItemText sends no EN_CHANGE, so this does not call the procedure again.
    SetDlgItemText(dlg, 1173, std::to_string(k));
    g_state.spriteIndex = k;
    return true;
}

intptr_t ViewerProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t) {
    auto* st = static_cast<ViewerState*>(dlg->user);
    switch (msg) {
    case plat::WM_INITDIALOG:
        return 1;
    case plat::WM_CLOSE:
        CloseSprites(st);
        EndTool(dlg);
        return 1;
    case plat::WM_COMMAND: {
        const int32_t id = int32_t(wparam & 0xFFFF);
        const uint16_t code = uint16_t(wparam >> 16);
        switch (id) {
        case 1247: {
            if (!ChooseFile(kObjectFilter, false)) return 1;
            // The new file is opened into locals, and the old one is closed once the new one has
            // sprites and a readable index. A failed choice leaves the shown sprite in place.
            int16_t slot = -1;
            int32_t count = 0;
            if (!SpriteFileOpen(g_FileDialogPath, &slot, &count)) return 1;
            if (count <= 0 || !SpriteFileReadIndex(slot, nullptr, 0, nullptr)) {
                SpriteFileClose(slot);
                return 1;
            }
            CloseSprites(st);
            st->slot = slot;
            st->count = count;
            g_state.spriteCount = count;
            SetDlgItemText(dlg, 1243, std::to_string(count - 1));
            // The last argument is the palette index the port is cleared to: 0 after a load or a
            // typed number, 253 on the way forward, 1 on the way back.
            ShowSprite(dlg, st, 0, 0);
            return 1;
        }
        case 4:
            // Forward wraps: with 12 sprites, 11 is followed by 0. Backward stops at 0.
            if (st->slot >= 0) ShowSprite(dlg, st, st->current + 1 < st->count ? st->current + 1 : 0, 253);
            return 1;
        case 1246:
            if (st->slot >= 0 && st->current > 0) ShowSprite(dlg, st, st->current - 1, 1);
            return 1;
        case 1173: {
            if (code != EN_CHANGE) return 1;
            bool ok = false;
            const int32_t k = GetDlgItemInt(dlg, 1173, &ok);
            // Runs at each change of the text. With 20 sprites, typing 12 shows sprite 1 on the
            // way, unless it is already up, and then 12; with 8 sprites the 12 is ignored.
            if (ok && k >= 0 && k < st->count && k != st->current) ShowSprite(dlg, st, k, 0);
            return 1;
        }
        // Needs its own case because the default one would end the viewer.
        case 1244:
            return 1;   // Play does nothing here
        // Enter and Esc also land here, as IDOK and IDCANCEL, so Enter after typing a sprite
        // number ends the viewer. A new control needs a case above.
        default:
            // "Done", and any other control, ends the viewer.
            CloseSprites(st);
            EndTool(dlg);
            return 1;
        }
    }
    default:
        return 0;
    }
}

void RunEncoder(bool font) {
    BuilderDialog dlg;
    dlg.id = font ? 193 : 181;
    dlg.caption = font ? "FONT SPRITE ENCODER" : "SPRITE ENCODER";
    EncoderState st;
    dlg.user = &st;
    dlg.proc = font ? DialogEncodeFont : DialogEncode;
    // The controls must be in place before the run, since WM_INITDIALOG writes to them.
    dlg.controls = EncoderControls(font);
    RunBuilderDialog(&dlg);
}

}  // namespace

// These entry points need dlg->user to point at the state type their routine casts to, here an
// EncoderState; the cast is not checked.
intptr_t DialogEncode(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return EncoderCommon(dlg, msg, wparam, lparam, false);
}
intptr_t DialogEncodeFont(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return EncoderCommon(dlg, msg, wparam, lparam, true);
}
intptr_t FlicPlayerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return FlicProc(dlg, msg, wparam, lparam);
}
intptr_t SpriteViewerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    return ViewerProc(dlg, msg, wparam, lparam);
}

void RunSpriteEncoderDialog() { RunEncoder(false); }
void RunFontEncoderDialog() { RunEncoder(true); }

void RunFlicPlayerDialog() {
    BuilderDialog dlg;
    dlg.id = 182;
    dlg.caption = "FlicPlayer";
    FlicState st;
    dlg.user = &st;
    dlg.proc = FlicPlayerDlgProc;
    dlg.controls = {Label(1227, "Empty"),        MakeDlgEdit(1173, "Frame"), MakeDlgEdit(1243, "Last"),
                    Button(1247, "Load Flc.."), Button(1246, "<<"),          Button(4, ">>"),
                    Button(1244, "Play"),        Button(kDone, "Done")};
    // The pointer is used unchecked, so 1243 has to stay in the list above.
    DlgItem(&dlg, 1243)->readOnly = true;
    RunBuilderDialog(&dlg);
    // Closes the flic if the dialog ended without the procedure doing so.
    CloseFlic(&st);
}

void RunSpriteViewerDialog() {
    BuilderDialog dlg;
    dlg.id = 189;
    dlg.caption = "Sprite Viewer";
    ViewerState st;
    dlg.user = &st;
    dlg.proc = SpriteViewerDlgProc;
    dlg.controls = {Button(1247, "Load Sprite.."), MakeDlgEdit(1173, "Sprite"), MakeDlgEdit(1243, "Last"),
                    MakeDlgEdit(1174, "X-Pos"),    MakeDlgEdit(1175, "Y-Pos"), MakeDlgEdit(1176, "Width"),
                    MakeDlgEdit(1177, "Height"),   MakeDlgEdit(1178, "DX"),    MakeDlgEdit(1179, "DY"),
                    Button(1246, "<<"),            Button(4, ">>"),            Button(1244, "Play"),
                    Button(kDone, "Done")};
    // Read-only fields refuse typing, so they send no EN_CHANGE; one from these ids would reach
    // the viewer's default case and end it.
    for (int32_t id : {1243, 1174, 1175, 1176, 1177, 1178, 1179}) DlgItem(&dlg, id)->readOnly = true;
    RunBuilderDialog(&dlg);
    CloseSprites(&st);
}

// Hands out the live record, not a copy, so a held reference sees later changes and the reset.
const DevToolsState& GetDevToolsState() { return g_state; }
void ResetDevToolsForTests() { g_state = DevToolsState{}; }
KEZ_REGISTER_TEST_RESET(g_devToolsResetRegistered, Builder, &ResetDevToolsForTests);
