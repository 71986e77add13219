// The art makers' tools: the Sprite Encoder and Font Sprite Encoder (FLC
// frames into a sprite file), the FlicPlayer and the Sprite Viewer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/messages.h"

struct BuilderDialog;

intptr_t DialogEncode(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t DialogEncodeFont(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t FlicPlayerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);
intptr_t SpriteViewerDlgProc(BuilderDialog* dlg, uint32_t msg, uintptr_t wparam, intptr_t lparam);

void RunSpriteEncoderDialog();   // 181
void RunFontEncoderDialog();     // 193
void RunFlicPlayerDialog();      // 182
void RunSpriteViewerDialog();    // 189

// Tests: the FlicPlayer's current frame and count, the viewer's sprite.
struct DevToolsState {
    int32_t flicFrame = 0, flicCount = 0;
    int32_t spriteIndex = 0, spriteCount = 0;
    std::vector<int32_t> framesShown, spritesShown;   // in order
    int32_t values[6] = {};   // the last sprite's x, y, width, height, DX, DY
    // Each encoding failure box as it came up: the encoder hidden, the
    // palette shown.
    struct FailureBox {
        bool dialogHidden = false, paletteShown = false;
    };
    std::vector<FailureBox> failureBoxes;
};
const DevToolsState& GetDevToolsState();
void ResetDevToolsForTests();
