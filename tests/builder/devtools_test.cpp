// The art makers' tools: an FLC made here is encoded into a sprite file,
// which the sprite-file reader gives back pixel for pixel; the FlicPlayer
// and the Sprite Viewer step through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "builder_fixture.h"
#include "display/palette.h"
#include "display/ports.h"
#include "mkdata/encoders.h"
#include "sprite/rle_blit.h"
#include "sprite/sprite.h"
#include "sprite/sprite_build.h"

namespace {

using buildertest::BuilderTest;

// The tests write a small FLC with known pixels, run the builder's tool dialogs from scripts, and
// check the sprite file or the tools' recorded state. Two scripts work together: SetDialogScript
// supplies the answers of the file choosers, and SetBuilderDialogScript the clicks and texts
// inside a tool dialog. Both are set before BuilderMenuCommand opens the dialog, and an empty
// script afterwards shows that every step was used. The expected pixels come from ContentOf and
// the actual ones from DecodeSprite, both row by row.
constexpr int kW = 80, kH = 60;
// The frames' background, the cleared port and the bounding box all use this one value. If they
// differed, pixels the sprite leaves undrawn would not compare equal to the source frame.
constexpr uint8_t kTrans = 253;

// Frame f: a block of colour 40 + f at a place of its own, on colour 253.
std::vector<uint8_t> FramePixels(int f) {
    std::vector<uint8_t> px(size_t(kW) * kH, kTrans);
    // Frame 0 covers x 6..29 and y 10..24, frame 1 x 15..33 and y 15..31, so position and size
    // both change. The block has width only up to f = 4; at f = 5 it would start at x 51 and end
    // before 50.
    for (int y = 10 + 5 * f; y < 25 + 7 * f; ++y)
        for (int x = 6 + 9 * f; x < 30 + 4 * f; ++x) px[size_t(y) * kW + x] = uint8_t(40 + f + (x + y) % 3);
    return px;
}

std::string WriteFlc(const std::string& path, int frames) {
    std::vector<mkdata::FlcFrameSpec> specs;
    mkdata::Bytes rgb(768);
    // A grey ramp: three bytes in a row share one value, so colour 40 is (40, 40, 40).
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i / 3);
    for (int f = 0; f < frames; ++f) {
        mkdata::FlcFrameSpec s;
        s.pixels = FramePixels(f);
        // Only the first frame carries a palette.
        if (f == 0) s.rgb = rgb;
        specs.push_back(s);
    }
    const mkdata::Bytes bytes = mkdata::EncodeFlc(kW, kH, 70, specs);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// Sprite k of the file drawn at its own place on a cleared port; the
// pixels of its box.
std::vector<uint8_t> DecodeSprite(const std::string& path, int32_t k, Sprite* header) {
    // Any failure below returns an empty vector, and the header is written only once the sprite
    // has been read.
    int16_t slot = -1;
    int32_t count = 0;
    std::vector<uint8_t> px;
    if (!SpriteFileOpen(path.c_str(), &slot, &count)) return px;
    int64_t need = 0;
    std::vector<uint64_t> mem;
    if (SpriteFileReadIndex(slot, nullptr, 0, nullptr) && SpriteFileRangeSize(slot, k, k, &need)) {
        // Storage in 64-bit words keeps the Sprite header aligned. The division rounds down, and
        // the extra words cover the remainder: 100 bytes give 12 words plus sizeof(Sprite) more.
        mem.resize(size_t(need) / 8 + sizeof(Sprite));
        if (SpriteFileReadOne(slot, k, mem.data(), int64_t(mem.size() * 8), nullptr)) {
            const Sprite* s = reinterpret_cast<const Sprite*>(mem.data());
            *header = *s;
            // Clearing to the transparent colour makes pixels that the sprite skips read back as
            // 253, as they are in the source frame.
            PortClear(&ScreenPort, kTrans);
            // ClipRect is global, so it is opened to the whole port for this draw and put back
            // afterwards.
            const Rect16 clip = ClipRect;
            ClipRect = Rect16{0, 0, ScreenPort.width, ScreenPort.height};
            RleDraw(&ScreenPort, s, s->x, s->y);
            ClipRect = clip;
            for (int y = s->y; y < s->y + s->height; ++y)
                for (int x = s->x; x < s->x + s->width; ++x)
                    px.push_back(PortGetPixel(&ScreenPort, int16_t(x), int16_t(y)));
        }
    }
    // Reached on each path after a successful open, so a failed read does not keep the slot.
    SpriteFileClose(slot);
    return px;
}

// The frame's pixels inside the box around everything not transparent.
std::vector<uint8_t> ContentOf(const std::vector<uint8_t>& frame, int* left, int* top) {
    // The box starts inside out, so the first opaque pixel sets all four sides. A frame without
    // one leaves the loops below nothing to copy and returns an empty vector.
    int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (frame[size_t(y) * kW + x] != kTrans) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    std::vector<uint8_t> px;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) px.push_back(frame[size_t(y) * kW + x]);
    *left = x0, *top = y0;
    return px;
}

TEST_F(BuilderTest, SpriteEncoderTurnsFlcFramesIntoSpritesTheReaderGivesBack) {
    Start();
    const std::string flc = WriteFlc(dir.path() + "/walk.flc", 3);
    const std::string out = dir.path() + "/walk.obj";
    // The answers are used in order: the first chooser, opened by 1234, takes the FLC, and the
    // second, opened by 1236, takes the output path.
    plat::SetDialogScript({{true, flc}, {true, out}});
    SetBuilderDialogScript(181, {{DlgAction::Click, 1234, 0, {}},
                                 {DlgAction::Click, 1236, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, plat::IDOK, 0, {}}});
    BuilderMenuCommand(40438);
    ASSERT_TRUE(BuilderDialogScriptsEmpty());
    int16_t slot = -1;
    int32_t count = 0;
    ASSERT_EQ(SpriteFileOpen(out.c_str(), &slot, &count), 1);
    // This open only fetches the count; DecodeSprite opens and closes the file for itself.
    SpriteFileClose(slot);
    EXPECT_EQ(count, 3) << "Choose Flic set the range to every frame";
    // Each sprite holds its frame's content, placed where the frame had it
    // (one offset for every frame: where the player put the animation).
    int dx = 0, dy = 0;
    for (int f = 0; f < 3; ++f) {
        Sprite h;
        int left = 0, top = 0;
        const std::vector<uint8_t> want = ContentOf(FramePixels(f), &left, &top);
        EXPECT_EQ(DecodeSprite(out, f, &h), want) << "frame " << f << " " << h.x << "," << h.y << " " << h.width << "x" << h.height << " want " << left << "," << top;
        // Frame 0 fixes the offset and the later frames must repeat it: the content of frame 1
        // starts at (15, 15), so its sprite must lie at (15 + dx, 15 + dy).
        if (f == 0) dx = h.x - left, dy = h.y - top;
        EXPECT_EQ(h.x - left, dx) << f;
        EXPECT_EQ(h.y - top, dy) << f;
    }
}

TEST_F(BuilderTest, SpriteEncoderWithoutFilesReportsAndStaysOpen) {
    Start();
    SetBuilderDialogScript(181, {{DlgAction::SetText, 1033, 0, "999"},   // held to 255
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, plat::IDOK, 0, {}}});
    BuilderMenuCommand(40438);
    EXPECT_TRUE(BuilderDialogScriptsEmpty()) << "ENCODE failed twice, DONE still ended the dialog";
    // A file that is no animation leaves the encoder as it was.
    const std::string junk = dir.path() + "/junk.flc";
    { std::ofstream(junk) << "junk"; }
    plat::SetDialogScript({{true, junk}});
    SetBuilderDialogScript(193, {{DlgAction::Click, 1234, 0, {}}, {DlgAction::Close, 0, 0, {}}});
    BuilderMenuCommand(40471);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

// A failed encoding brings its box up over a visible palette; the Sprite
// Encoder is out of the way while it works, the Font Sprite Encoder stays
// shown. An encoding that works brings up no box.
TEST_F(BuilderTest, AFailedEncodingShowsItsBoxOverAVisiblePalette) {
    Start();
    struct Case {
        int32_t dialog;
        uint16_t command;
        bool hidden;
    } cases[] = {{181, 40438, true}, {193, 40471, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Each case starts afresh with an empty message log, so the single box counted below
        // belongs to this dialog alone.
        StartAgain();
        Start();
        plat::ClearMessageBoxLog();
        // With the palette faded out first, finding it shown when the box comes up proves that the
        // failure path brought it back.
        PaletteFadeOut(0);
        ASSERT_EQ(PaletteShown, 0);
        // ENCODE is clicked with no files chosen, which is what makes the encoding fail.
        SetBuilderDialogScript(c.dialog, {{DlgAction::Click, 4, 0, {}}, {DlgAction::Close, 0, 0, {}}});
        BuilderMenuCommand(c.command);
        ASSERT_TRUE(BuilderDialogScriptsEmpty());
        ASSERT_EQ(GetDevToolsState().failureBoxes.size(), 1u);
        EXPECT_EQ(GetDevToolsState().failureBoxes[0].dialogHidden, c.hidden);
        EXPECT_TRUE(GetDevToolsState().failureBoxes[0].paletteShown);
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
        EXPECT_EQ(plat::MessageBoxLog()[0].text, "Problem Encoding Sprites Function: DialogEncode");
    }

    StartAgain();
    Start();
    plat::ClearMessageBoxLog();
    const std::string flc = WriteFlc(dir.path() + "/walk.flc", 2);
    plat::SetDialogScript({{true, flc}, {true, dir.path() + "/walk.obj"}});
    SetBuilderDialogScript(181, {{DlgAction::Click, 1234, 0, {}},
                                 {DlgAction::Click, 1236, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, plat::IDOK, 0, {}}});
    BuilderMenuCommand(40438);
    ASSERT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_TRUE(GetDevToolsState().failureBoxes.empty());
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

TEST_F(BuilderTest, FlicPlayerStepsAndWraps) {
    Start();
    const std::string flc = WriteFlc(dir.path() + "/walk.flc", 3);
    plat::SetDialogScript({{true, flc}});
    // 1247 opens the file and shows frame 1, 4 steps forward, 1246 steps back and 1245 ends the
    // dialog. The first seven clicks each record a frame, even the step back at frame 1, which
    // shows 1 again; the last records none.
    SetBuilderDialogScript(182, {{DlgAction::Click, 1247, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, 4, 0, {}},    // past the last: frame 1
                                 {DlgAction::Click, 1246, 0, {}},  // at 1: stays
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::Click, 1246, 0, {}},
                                 {DlgAction::Click, 1245, 0, {}}});
    BuilderMenuCommand(40439);
    ASSERT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetDevToolsState().flicCount, 3);
    EXPECT_EQ(GetDevToolsState().framesShown, (std::vector<int32_t>{1, 2, 3, 1, 1, 2, 1}));
}

TEST_F(BuilderTest, SpriteViewerShowsEachSpriteWithItsHeader) {
    Start();
    const std::string flc = WriteFlc(dir.path() + "/walk.flc", 3);
    const std::string out = dir.path() + "/walk.obj";
    // The sprite file is made directly, without the encoder dialog. The range 0..2 includes both
    // ends and gives three sprites.
    ASSERT_EQ(FlcToSpriteFile(flc.c_str(), out.c_str(), 0, 2, kTrans, 0, nullptr, nullptr), 1);
    plat::SetDialogScript({{true, out}});
    // Opening shows sprite 0, the typed "2" shows 2, and the step forward wraps to 0. Unlike in
    // the FlicPlayer, the step back at the first one records nothing; the next step then shows 1.
    SetBuilderDialogScript(189, {{DlgAction::Click, 1247, 0, {}},
                                 {DlgAction::SetText, 1173, 0, "2"},
                                 {DlgAction::Click, 4, 0, {}},      // past the last: 0
                                 {DlgAction::Click, 1246, 0, {}},   // at 0: stays
                                 {DlgAction::Click, 4, 0, {}},
                                 {DlgAction::SetText, 1173, 0, "9"},   // no such sprite
                                 {DlgAction::Click, 1244, 0, {}},      // Play: nothing
                                 {DlgAction::Click, 1245, 0, {}}});
    BuilderMenuCommand(40463);
    ASSERT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(GetDevToolsState().spriteCount, 3);
    EXPECT_EQ(GetDevToolsState().spritesShown, (std::vector<int32_t>{0, 2, 0, 1}));
    Sprite h;
    ASSERT_FALSE(DecodeSprite(out, 1, &h).empty());
    // Sprite 1 was the last one shown, and neither "9" nor Play replaced it, so the viewer's six
    // values must still be those of its header, in this order.
    const int32_t want[6] = {h.x, h.y, h.width, h.height, h.value1, h.value2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GetDevToolsState().values[i], want[i]) << i;
}

}  // namespace
