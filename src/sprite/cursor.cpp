// The software cursor and the mouse utilities.
#include "sprite/cursor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/identity.h"
#include "core/log.h"
#include "display/msgbox.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_remap.h"
#include "sprite/sprite.h"

// Draws the mouse pointer as a sprite into a target port, copies the touched area to the display
// and, unless the erase mode is 2, takes the sprite out of the target again in the same call.
// PresetCursors comes first: it loads the set, sizes the save-under buffer and sets the ports, and
// DrawCursorSprite returns early while there is no set. The selecting calls change the shared
// cursor numbers and the force flag, then go through ShowCurrentCursor, which draws the sprite or
// falls back to the system arrow. One save-under buffer serves the whole set, so the target can
// hold one pointer at a time.
int16_t g_CursorCount = 0;
int16_t g_CurrentCursor = 0;
// Holds a single cursor for ShowArrowCursor to go back to; each change through SetCursorSprite or
// ShowBusyCursor overwrites it.
int16_t g_PreviousCursor = 0;
int16_t g_SpriteCursorOn = 0;
int16_t g_CursorForceRedraw = 0;
// Nonzero while the target port holds the pointer and the save-under buffer holds the pixels below
// it.
int16_t g_CursorDrawn = 0;
int16_t g_CursorLastMouseX = 0, g_CursorLastMouseY = 0;
Rect16 g_CursorLastBox;
int16_t g_CursorEraseMode = 0;
int16_t g_CursorHotSpotMode = kHotSpotCentre;
// Size of the cursor last handled by DrawCursorSprite; 32 x 32 stands in until then.
int16_t g_CursorWidth = 32, g_CursorHeight = 32;
uint16_t g_MouseEvents[kMouseEventQueue][4] = {};
int16_t g_MouseEventCount = 0;

namespace {

// The cursor's own buffers and ports, beside the named state above.
struct CursorState {
    uint8_t* spriteBuffer = nullptr;   // the pointer table, then the sprites
    int32_t spriteBufferSize = 0;
    uint8_t* saveBuffer = nullptr;
    int32_t saveBufferSize = 0;
    // Borrowed, not owned: the table must stay alive while it is set here. Null draws the cursor
    // without installing a table.
    const uint8_t* remap = nullptr;
    Port* target = nullptr;
    Port* display = nullptr;
    int16_t pointerHidden = 0;
    // What the save-under buffer holds: the sprite drawn and the clip it was
    // drawn with, so the erase matches the draw whatever changed since.
    Sprite* drawnSprite = nullptr;
    Rect16 drawnClip;
};
CursorState g_cursor;

// Valid only while spriteBuffer is set; entries from g_CursorCount on must not be read.
Sprite** Table() { return reinterpret_cast<Sprite**>(g_cursor.spriteBuffer); }

// One box: the system's words, the file and why, and what the program does
// without its cursors.
void Report(const char* text, const DataFile& file) {
    const std::string said = std::string(text) + "\n" + file.Refusal() +
                             ".\nThe program goes on with the system's pointer.\n";
    MessageBoxTyped(said.c_str(), "Function: PresetCursors", kBoxError);
}

// The hot spot of a sprite of w x h in the current mode.
void HotSpot(int w, int h, int* hx, int* hy) {
    // The result is the offset from the sprite's top left corner to the mouse position. A 33 x 20
    // sprite gives (16, 10) in the centre mode, since the halves round down.
    switch (g_CursorHotSpotMode) {
        case kHotSpotBottomRight: *hx = w, *hy = h; break;
        case kHotSpotTopLeft: *hx = 0, *hy = 0; break;
        default: *hx = w / 2, *hy = h / 2; break;
    }
}

}  // namespace

int16_t AllocCursorBuffers(int32_t spriteBytes, int32_t saveBytes) {
    // A second allocation without FreeCursorBuffers replaces the old buffers.
    if (g_cursor.spriteBuffer) CORE_FREE_PTR(g_cursor.spriteBuffer);
    if (g_cursor.saveBuffer) CORE_FREE_PTR(g_cursor.saveBuffer);
    // Pointers, sizes and count are cleared before anything can fail, so a refused size or a
    // failed allocation leaves no stale pointer and no drawable cursor.
    g_cursor.spriteBuffer = g_cursor.saveBuffer = nullptr;
    g_cursor.spriteBufferSize = g_cursor.saveBufferSize = 0;
    g_CursorCount = 0;
    g_cursor.drawnSprite = nullptr;
    g_CursorDrawn = 0;
    if (spriteBytes <= 0 || saveBytes <= 0) return 0;
    g_cursor.spriteBuffer = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, spriteBytes));
    if (!g_cursor.spriteBuffer) return 0;
    g_cursor.spriteBufferSize = spriteBytes;
    g_cursor.saveBuffer = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, saveBytes));
    // The sprite buffer stays allocated on this path; the next AllocCursorBuffers or
    // FreeCursorBuffers releases it.
    if (!g_cursor.saveBuffer) return 0;
    g_cursor.saveBufferSize = saveBytes;
    return 1;
}

int16_t FreeCursorBuffers() {
    // The count goes to 0 first, so CursorSprite and DrawCursorSprite refuse each number before
    // the memory is gone. The result is 1 only when both buffers were there to free.
    g_CursorCount = 0;
    g_CursorDrawn = 0;
    g_cursor.drawnSprite = nullptr;
    if (!g_cursor.spriteBuffer) return 0;
    CORE_FREE_PTR(g_cursor.spriteBuffer);
    g_cursor.spriteBuffer = nullptr;
    g_cursor.spriteBufferSize = 0;
    if (!g_cursor.saveBuffer) return 0;
    CORE_FREE_PTR(g_cursor.saveBuffer);
    g_cursor.saveBuffer = nullptr;
    g_cursor.saveBufferSize = 0;
    return 1;
}

// Up to the allocation a failure leaves the earlier set in use; after it the old set is gone and
// g_CursorCount stays 0 until the last step. Every failure after the file has been opened closes
// its slot, and each one is reported in a box.
int16_t PresetCursors(const char* fileName) {
    DataFile file(fileName ? fileName : "cursors.cur", 11);
    if (!file.found()) {
        Report("Object not loaded", file);
        return 0;
    }
    const std::string& path = file.path();
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(path.c_str(), &slot, &count)) {
        file.Refuse(SpriteFileRefusal());
        Report("Object not loaded", file);
        return 0;
    }
    // The set is read whole into one block: its size is that of the file,
    // which the sprite reader holds to 2 GB.
    const int64_t size = SpriteFileSize(slot);
    // The upper bound keeps size plus the spare bytes within int32_t, which the cast in the call
    // relies on. The spare room is for the pointer table in front of the sprites.
    if (size <= 0 || size > INT32_MAX - kCursorSpareBytes ||
        !AllocCursorBuffers(int32_t(size) + kCursorSpareBytes, kCursorSaveBytes)) {
        SpriteFileClose(slot);
        file.Refuse("no memory for a set of " + std::to_string(size) + " bytes");
        Report("Object not loaded", file);
        return 0;
    }
    // The picture port's pixels are lent as scratch memory for reading the index, so that port
    // should hold nothing still needed. If the lock fails, the scratch size is passed as 0.
    uint8_t* scratch = PortLock(&PicPort);
    const int64_t scratchSize = scratch ? int64_t(PicPort.pitch) * PicPort.rows : 0;
    const int16_t indexRead = SpriteFileReadIndex(slot, scratch, scratchSize, nullptr);
    PortUnlock(&PicPort);
    if (!indexRead) {
        SpriteFileClose(slot);
        file.Refuse(SpriteFileRefusal());
        Report("Index problem", file);
        return 0;
    }
    const int64_t tableBytes = int64_t(count) * int64_t(sizeof(Sprite*));
    // The count must fit the 16-bit g_CursorCount, and the table must fit before the remaining
    // bytes are worked out. The sprites go directly behind the table: with 8-byte pointers, 20
    // cursors put the first sprite data at byte 160.
    if (count < 1 || count > INT16_MAX || tableBytes > g_cursor.spriteBufferSize ||
        !SpriteFileReadRange(slot, 0, count - 1, g_cursor.spriteBuffer + tableBytes, g_cursor.spriteBufferSize - tableBytes, Table(),
                             nullptr)) {
        SpriteFileClose(slot);
        file.Refuse(count < 1 ? std::string("holds no sprites") : SpriteFileRefusal());
        Report("Can't load sprites", file);
        return 0;
    }
    if (!SpriteFileClose(slot)) {
        file.Refuse(plat::FileErrorText());
        Report("cant close file", file);
        return 0;
    }
    // The save-under buffer holds the largest cursor of the set (up to the
    // size of a whole port); a larger one is never drawn.
    int64_t largest = 0;
    for (int32_t n = 0; n < count; ++n)
        largest = std::max<int64_t>(largest, int64_t(Table()[n]->width) * Table()[n]->height);
    largest = std::min<int64_t>(largest, kCursorMaxPixels);
    if (largest > g_cursor.saveBufferSize) {
        // A 300 x 300 cursor needs 90000 bytes, more than the first 64000, so the buffer grows.
        // The old buffer is freed only once the new one exists; if the allocation fails it stays,
        // and DrawCursorSprite passes over the cursors that do not fit.
        auto* bigger = static_cast<uint8_t*>(CORE_ALLOC_PTR(GMEM_FIXED, int32_t(largest)));
        if (bigger) {
            CORE_FREE_PTR(g_cursor.saveBuffer);
            g_cursor.saveBuffer = bigger;
            g_cursor.saveBufferSize = int32_t(largest);
        }
    }
    // Set last, after the table is filled and the file is closed, because this count is what makes
    // the cursors drawable.
    g_CursorCount = int16_t(count);
    SetCursorPorts(&ScreenPort, &DisplayPort);
    return 1;
}

Sprite* CursorSprite(int16_t n) { return n >= 0 && n < g_CursorCount && g_cursor.spriteBuffer ? Table()[n] : nullptr; }

int32_t CursorSaveBufferSize() { return g_cursor.saveBufferSize; }

void ShowCurrentCursor() {
    if (g_SpriteCursorOn) DrawCursorSprite();
    else plat::SetSystemPointer(plat::IDC_ARROW);
}

void RedrawCursorSprite() {
    if (!g_SpriteCursorOn) return;
    // The force flag lets the draw go ahead even when the mouse really is at 0, 0.
    g_CursorLastMouseX = g_CursorLastMouseY = 0;
    g_CursorForceRedraw = 1;
    ShowCurrentCursor();
}

void ForceCursorRedraw() { g_CursorForceRedraw = 1; }

void EnableSpriteCursor(int16_t n) {
    // Draws nothing itself; the cursor appears with the next draw.
    g_SpriteCursorOn = 1;
    g_CurrentCursor = n;
}

void SetCursorSprite(int16_t n) {
    // Without the sprite cursor the number is dropped and the system's wait pointer is shown
    // instead.
    if (!g_SpriteCursorOn) {
        plat::SetSystemPointer(plat::IDC_WAIT);
        return;
    }
    g_PreviousCursor = g_CurrentCursor;
    g_CurrentCursor = n;
    g_CursorForceRedraw = 1;
    ShowCurrentCursor();
}

void SelectCursor(int16_t n) {
    if (g_SpriteCursorOn) {
        SetCursorSprite(n);
        return;
    }
    // Here n is a system pointer id, not an index into the set, though both are kept in
    // g_CurrentCursor.
    g_CurrentCursor = n;
    plat::SetSystemPointer(n);
}

void ShowBusyCursor() {
    if (CoreIsBuilder() && g_SpriteCursorOn) {
        g_PreviousCursor = g_CurrentCursor;
        // Entry 1 of the set serves as the busy cursor. The cursor in use is put aside first so
        // that ShowArrowCursor can bring it back.
        g_CurrentCursor = 1;
        g_CursorForceRedraw = 1;
        ShowCurrentCursor();
        return;
    }
    plat::SetSystemPointer(plat::IDC_WAIT);
}

void ShowArrowCursor() {
    if (CoreIsBuilder() && g_SpriteCursorOn) {
        g_CurrentCursor = g_PreviousCursor;
        g_CursorForceRedraw = 1;
        ShowCurrentCursor();
        return;
    }
    plat::SetSystemPointer(plat::IDC_ARROW);
}

int16_t SetCursorPorts(Port* target, Port* display) {
    // Both ports are taken or neither, so a null argument leaves the earlier pair in place. Only
    // the pointers are kept, and the ports must outlive their use here.
    if (!target || !display) return 0;
    g_cursor.target = target;
    g_cursor.display = display;
    return 1;
}

void SetCursorRemap(const uint8_t* table) { g_cursor.remap = table; }
void SetCursorHotSpotMode(int16_t mode) { g_CursorHotSpotMode = mode; }
void SetCursorEraseMode(int16_t mode) { g_CursorEraseMode = mode; }

void CursorRefreshScreen() {
    // The sprite cursor stays off afterwards. Copying the whole target over the display wipes the
    // pointer there; in erase mode 2 the display is left to the caller.
    g_SpriteCursorOn = 0;
    if (g_cursor.target && g_cursor.display && g_cursor.display->window && g_CursorEraseMode != 2)
        PortCopyBlock(g_cursor.target, g_cursor.display, g_cursor.display->width, g_cursor.display->height, 0, 0, 0, 0);
}

int16_t GetCursorWidth() { return g_SpriteCursorOn ? g_CursorWidth : int16_t(plat::kSystemPointerSize); }

int16_t GetCursorHeight() {
    if (!g_SpriteCursorOn) return int16_t(plat::kSystemPointerSize);
    // The answer is how far the pointer reaches below the mouse position: a cursor 32 high gives
    // 16 when centred, 0 when its hot spot is the bottom right corner and 32 when it is the top
    // left.
    switch (g_CursorHotSpotMode) {
        case kHotSpotCentre: return int16_t(g_CursorHeight / 2);
        case kHotSpotBottomRight: return 0;
        default: return g_CursorHeight;
    }
}

void DrawCursorSprite() {
    if (g_CurrentCursor < 0 || g_CurrentCursor >= g_CursorCount || !g_cursor.spriteBuffer || !g_cursor.target || !g_cursor.display) return;
    Sprite* sprite = Table()[g_CurrentCursor];
    if (int64_t(sprite->width) * sprite->height > g_cursor.saveBufferSize) return;   // larger than the save-under buffer
    sprite->saveUnder = g_cursor.saveBuffer;
    g_CursorWidth = sprite->width;
    g_CursorHeight = sprite->height;
    int hx, hy;
    HotSpot(g_CursorWidth, g_CursorHeight, &hx, &hy);
    const int mouseX = CoreInput.mouseX, mouseY = CoreInput.mouseY;
    // With the mouse at 100 and a 32 wide cursor in the centre mode, x is 84.
    const int x = mouseX - hx, y = mouseY - hy;
    if (mouseX == g_CursorLastMouseX && mouseY == g_CursorLastMouseY && !g_CursorForceRedraw) return;
    // Returning here leaves the force flag set, so a redraw asked for while the sprite cursor is
    // off takes place once it is on.
    if (!g_SpriteCursorOn) return;
    const int displayW = g_cursor.display->width, displayH = g_cursor.display->height;
    if (displayW > x && mouseX > -hx && mouseY > -hy && displayH > y) {
        // A pointer still drawn from before is taken out first: the buffer
        // holds only one save.
        if (g_CursorDrawn) RestoreUnderCursor();
        // The pointer is clipped to the whole display; the caller's clip
        // rectangle is theirs again once it is drawn (the pointer can be drawn
        // from the message filter in the middle of someone else's drawing).
        const Rect16 callerClip = ClipRect;
        SetRect16(&ClipRect, 0, 0, int16_t(displayW), int16_t(displayH));
        sprite->x = int16_t(x);
        sprite->y = int16_t(y);
        // The sprite, its position and the clip are noted now because RestoreUnderCursor works
        // from them alone, even if another cursor has been selected by then.
        g_CursorDrawn = 1;
        g_cursor.drawnSprite = sprite;
        g_cursor.drawnClip = ClipRect;
        if (g_cursor.remap) SetSpriteRemap(g_cursor.remap);
        RleRemapDrawSave(g_cursor.target, sprite, x, y);
        // The remap table is shared by the whole colour-remap family, so it must not stay
        // installed for later sprites. This also clears a table someone else had installed before
        // the call.
        ClearSpriteRemap();
        ClipRect = callerClip;
        g_CursorWidth = sprite->width;
        g_CursorHeight = sprite->height;
        if (x + g_CursorWidth <= 0 || y + g_CursorHeight <= 0) return;
        Rect16 box{int16_t(x), int16_t(y), int16_t(std::min(x + g_CursorWidth, displayW)),
                   int16_t(std::min(y + g_CursorHeight, displayH))};
        // The box is cut at the display's edges: a 32 wide cursor at x = -5 gives left 0 and right
        // 27.
        if (x < 0) box.left = 0, box.right = int16_t(x + g_CursorWidth);
        if (y < 0) box.top = 0, box.bottom = int16_t(y + g_CursorHeight);
        const Rect16& last = g_CursorLastBox;
        // An all-zero box means no earlier draw has been recorded, and then neither copy is made.
        // Copying the last box wipes the old pointer from the display, since the target no longer
        // holds it there; copying the new box shows the new one.
        if (last.left >= 0 && last.top >= 0 && last.right != 0 && last.bottom != 0) {
            if (g_CursorEraseMode == 0) {
                PortCopyRect(g_cursor.target, g_cursor.display, &last, &last);
                PortCopyRect(g_cursor.target, g_cursor.display, &box, &box);
            } else if (g_CursorEraseMode == 1) {
                PortCopyBlock(g_cursor.target, g_cursor.display, g_cursor.target->width, g_cursor.target->height, 0, 0, 0, 0);
            }
        }
        g_CursorLastMouseX = int16_t(mouseX);
        g_CursorLastMouseY = int16_t(mouseY);
        g_CursorLastBox = box;
        // This has to follow the copies: the display keeps the pointer while the target gets its
        // own pixels back. In mode 2 the pointer stays in the target until EraseCursorSprite or
        // the next draw.
        if (g_CursorEraseMode != 2) RestoreUnderCursor();
    }
    g_CursorForceRedraw = 0;
}

void EraseCursorSprite() {
    // The other modes have already taken the pointer out at the end of the draw.
    if (g_CursorEraseMode == 2 && g_CursorDrawn) RestoreUnderCursor();
}

void RestoreUnderCursor() {
    if (!g_CursorDrawn) return;
    // Cleared before the work, so a second call does nothing and old pixels are not put back over
    // newer drawing.
    g_CursorDrawn = 0;
    Sprite* sprite = g_cursor.drawnSprite;
    g_cursor.drawnSprite = nullptr;
    if (!sprite || !g_cursor.target || !g_cursor.saveBuffer) return;
    const Rect16 callerClip = ClipRect;
    // The erase must run under the clip of the draw, or it would not cover the same pixels as the
    // save.
    ClipRect = g_cursor.drawnClip;
    sprite->saveUnder = g_cursor.saveBuffer;
    RleErase(g_cursor.target, sprite, sprite->x, sprite->y);
    ClipRect = callerClip;
}

void ShowCursorOff() {
    plat::ShowPointer(false);
    g_cursor.pointerHidden = 1;
    g_SpriteCursorOn = 0;
}

void ShowCursorOn() {
    plat::ShowPointer(true);
    g_cursor.pointerHidden = 0;
    // Turns on the sprite cursor as well as the system pointer, but draws nothing yet.
    g_SpriteCursorOn = 1;
}

bool CursorHidWindowsCursor() { return g_cursor.pointerHidden != 0; }

void FlushMouseMessages() {
    g_MouseEventCount = 0;
    std::memset(g_MouseEvents, 0, sizeof(g_MouseEvents));
    if (!DropMouseMessages(1001)) CoreEmptyStep();
}

uint16_t PopMouseEvent() {
    if (g_MouseEventCount <= 0) return 0;
    // Only the first of the event's four words is returned. The other events move up one place and
    // the freed last one is zeroed; an empty queue also gives 0.
    const uint16_t first = g_MouseEvents[0][0];
    std::memmove(g_MouseEvents[0], g_MouseEvents[1], sizeof(g_MouseEvents[0]) * (kMouseEventQueue - 1));
    std::memset(g_MouseEvents[kMouseEventQueue - 1], 0, sizeof(g_MouseEvents[0]));
    --g_MouseEventCount;
    return first;
}

void WaitForButtonDown() {
    // A press noted before the call does not count. There is no time limit: the loop runs until
    // anyDown is set while messages are pumped.
    CoreInput.anyDown = 0;
    while (!CoreInput.anyDown) {
        CorePumpMessage();
        PopMouseEvent();
    }
}

void MoveMousePointer(int16_t x, int16_t y) { plat::WarpPointer(x, y); }

void GetMousePointer(Point16* point) {
    if (!point) return;
    int x = 0, y = 0;
    plat::GetPointerPosition(&x, &y);
    point->x = int16_t(x);
    point->y = int16_t(y);
}

void CursorResetForTests() {
    if (g_cursor.spriteBuffer) CORE_FREE_PTR(g_cursor.spriteBuffer);
    if (g_cursor.saveBuffer) CORE_FREE_PTR(g_cursor.saveBuffer);
    // The buffers are freed above because this assignment drops their pointers. It also clears the
    // ports, so nothing is drawn until they are set again.
    g_cursor = CursorState{};
    g_CursorCount = g_CurrentCursor = g_PreviousCursor = 0;
    g_SpriteCursorOn = g_CursorForceRedraw = g_CursorDrawn = 0;
    g_CursorLastMouseX = g_CursorLastMouseY = 0;
    g_CursorLastBox = Rect16{};
    g_CursorEraseMode = 0;
    g_CursorHotSpotMode = kHotSpotCentre;
    g_CursorWidth = g_CursorHeight = 32;
    std::memset(g_MouseEvents, 0, sizeof(g_MouseEvents));
    g_MouseEventCount = 0;
}
KEZ_REGISTER_TEST_RESET(g_cursorResetRegistered, Graphics, &CursorResetForTests);
