// The back end's palette with its fades, its clipper and the error texts.
#include <set>

#include "dd_support.h"
#include "display/dd/ddclip.h"
#include "display/dd/dderr.h"
#include "display/dd/ddpal.h"

// Drives the palette, clipper and error text functions of the back end, and checks them through
// return codes, the records' own fields, the display's palette and the log of message boxes. The
// palette tests share one full-screen wrapper and one 256-entry palette record, built by the
// fixture and attached to the primary surface. Box expectations count from the last clearing of
// the log, so a step that may add boxes needs a clear before the part under test. Failures of the
// device are armed by call name just before the call that must meet them.
extern int16_t PaletteBlack;

namespace {

class DDPaletteTest : public DDTest {
protected:
    void SetUp() override {
        DDTest::SetUp();
        dd_ = WithSurfaces(true);
        // Red tells the index and green half of it, so entry 100 reads 100, 50, 120 and a shifted
        // or skipped entry shows up at once.
        for (int i = 0; i < 256; ++i) table_[i] = PalEntry{uint8_t(i), uint8_t(i / 2), 120, 0};
        pal_ = DDPal_CreatePalette(dd_->directDraw2, table_, 256, 1, 0);
        ASSERT_NE(pal_, nullptr);
        // The wrapper now points at the same record as pal_. A test that releases pal_ must clear
        // this field too, or the wrapper is left with a dangling pointer.
        dd_->palette = pal_;
        ASSERT_EQ(DDPal_SetSurfacePalette(pal_, dd_->primary), DD_OK);
        plat::ClearMessageBoxLog();
    }
    PalEntry Shown(int i) {
        PalEntry e[1];
        EXPECT_EQ(DDPal_GetPalRange(pal_, uint32_t(i), 1, e), DD_OK);
        return e[0];
    }
    CoreDD* dd_ = nullptr;
    DDPal* pal_ = nullptr;
    PalEntry table_[256];
};

TEST_F(DDPaletteTest, RangesAreCheckedBeforeAnyEntryChanges) {
    PalEntry e[256] = {};
    struct {
        uint32_t start, count;
        bool ok;
    } cases[] = {{255, 1, true}, {0, 256, true}, {256, 1, false}, {250, 7, false}, {1, 0xFFFFFFFFu, false}};
    // 250 + 7 is 257, one past the table. 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a check on the
    // plain sum would let that row through.
    for (const auto& c : cases) {
        plat::ClearMessageBoxLog();
        EXPECT_EQ(DDPal_SetPalRange(pal_, c.start, c.count, e) == DD_OK, c.ok) << c.start << "+" << c.count;
        EXPECT_EQ(DDPal_SetCurrentEntries(pal_, c.start, c.count, e), c.ok ? 1 : 0);
        // Each of the two refused calls adds one box, and an accepted row adds none.
        EXPECT_EQ(Boxes().size(), c.ok ? 0u : 2u);
    }
    // The range 0, 1 is valid here, so the null table alone causes the refusal.
    EXPECT_EQ(DDPal_SetPalRange(pal_, 0, 1, nullptr), DDERR_GENERIC);
}

TEST_F(DDPaletteTest, FillGodPaletteWritesEntriesTenTo254Only) {
    PalEntry white[256];
    for (PalEntry& e : white) e = PalEntry{255, 255, 255, 0};
    ASSERT_EQ(DDPal_FillGodPalette(pal_, white), DD_OK);
    for (int i : {0, 9, 255}) EXPECT_EQ(Shown(i).red, table_[i].red) << i;
    for (int i : {10, 100, 254}) {
        EXPECT_EQ(Shown(i).green, 255) << i;
        // The source entries carry flags 0, so the 5 is put in by the fill itself.
        EXPECT_EQ(Shown(i).flags, 5) << i;
    }
    plat::RGB display[256];
    // Reads the colours from the display rather than from the palette object, which shows that the
    // fill also reaches the screen.
    plat::GetPalette(display);
    EXPECT_EQ(display[100].b, 255);
    EXPECT_EQ(display[5].b, 120);
}

TEST_F(DDPaletteTest, FadesAlternateAndEndAtBlackOrTheCurrentColours) {
    // A fresh record takes either fade first.
    ASSERT_EQ(DDPal_FadeOut(pal_, 0), DD_OK);
    EXPECT_EQ(Shown(100).red, 0);
    EXPECT_EQ(Shown(100).blue, 0);
    EXPECT_EQ(Shown(5).blue, 120);   // below 10: untouched
    EXPECT_EQ(PaletteBlack, 1);
    EXPECT_EQ(pal_->fadedOut, 1);
    plat::ClearMessageBoxLog();
    // The first fade out set fadedOut, so a second one is refused until a fade in has run.
    EXPECT_EQ(DDPal_FadeOut(pal_, 0), DDERR_GENERIC);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[LogErr] DD Error"}));

    // 255 is the highest value accepted. The colours come back from the record's current table, so
    // entry 100 is 100, 50 again.
    ASSERT_EQ(DDPal_FadeIn(pal_, 255), DD_OK);
    EXPECT_EQ(Shown(100).red, 100);
    EXPECT_EQ(Shown(100).green, 50);
    EXPECT_EQ(PaletteBlack, 0);
    // 0 is a valid value, as the first fade shows; the refusal comes from the fade in already
    // done.
    EXPECT_EQ(DDPal_FadeIn(pal_, 0), DDERR_GENERIC);
    // Out of range: refused before anything changes.
    EXPECT_EQ(DDPal_FadeOut(pal_, 256), DDERR_GENERIC);
    // A fade out is due at this point, so only the range check can refuse -1 and 256.
    EXPECT_EQ(DDPal_FadeOut(pal_, -1), DDERR_GENERIC);
    EXPECT_EQ(Shown(100).red, 100);
    EXPECT_EQ(pal_->fadedIn, 1);
    // Succeeds because the refused calls did not use up the turn.
    ASSERT_EQ(DDPal_FadeOut(pal_, 10), DD_OK);

    DDPal_BlackOut(pal_);
    EXPECT_EQ(PaletteBlack, 1);
    EXPECT_EQ(pal_->fadedOut, 1);   // the blackout leaves the fade flags alone
}

TEST_F(DDPaletteTest, EntryCopiesAlterAndSetToColour) {
    PalEntry mine[3] = {{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}};
    ASSERT_EQ(DDPal_SetCreationEntries(pal_, 20, 3, mine), 1);
    PalEntry out[3];
    ASSERT_EQ(DDPal_GetCreationEntries(pal_, 20, 3, out), 1);
    // Three entries from 20 are 20, 21 and 22, so out[2] is entry 22 with the blue of mine[2].
    EXPECT_EQ(out[2].blue, 9);
    ASSERT_EQ(DDPal_GetCurrentEntries(pal_, 20, 1, out), 1);
    EXPECT_EQ(out[0].red, 20);   // the current copy is a separate table

    PalEntry big[256];
    // All source entries are equal, so the checks hold whichever source index the call reads from.
    for (PalEntry& e : big) e = PalEntry{50, 60, 70, 0};
    // Start 30 and count 2 change entries 30 and 31; 32 keeps its red of 32.
    ASSERT_EQ(DDPal_AlterPalette(pal_, big, 30, 2), DD_OK);
    EXPECT_EQ(Shown(30).red, 50);
    EXPECT_EQ(Shown(30).flags, 1);
    EXPECT_EQ(Shown(32).red, 32);
    // 250 + 10 is 260, past the 256 entries.
    EXPECT_EQ(DDPal_AlterPalette(pal_, big, 250, 10), DDERR_GENERIC);
    EXPECT_EQ(DDPal_AlterPalette(pal_, big, -1, 2), DDERR_GENERIC);

    // The colour holds red in its low byte: 0x00302010 is red 0x10, green 0x20, blue 0x30. Entries
    // 0 and 255 are written as well, unlike in the fill above that spares both ends.
    ASSERT_EQ(DDPal_SetPalToColor(pal_, 0, 0x00302010), DD_OK);
    EXPECT_EQ(Shown(0).red, 0x10);
    EXPECT_EQ(Shown(255).blue, 0x30);
    uint32_t caps = 0;
    ASSERT_EQ(DDPal_GetPalCaps(pal_, &caps), DD_OK);
    EXPECT_EQ(caps, DDPCAPS_8BIT | DDPCAPS_ALLOW256);
}

TEST_F(DDPaletteTest, InitGodPaletteStartsBlackWithWhiteAtTheTop) {
    plat::DevicePalette* before = DDPal_GetPaletteObject(pal_);
    pal_->fullScreen = 0;
    ASSERT_EQ(DDPal_InitGodPalette(pal_), DD_OK);
    EXPECT_NE(DDPal_GetPaletteObject(pal_), nullptr);
    (void)before;
    EXPECT_EQ(Shown(255).red, 255);
    EXPECT_EQ(Shown(128).red, 0);
    // Looks into the record's current table, not the palette object that Shown reads.
    EXPECT_EQ(pal_->current[128].flags, 1);
    uint32_t caps = 0;
    ASSERT_EQ(DDPal_GetPalCaps(pal_, &caps), DD_OK);
    // DDPCAPS_ALLOW256, reported for the fixture's palette in the test before, is absent after
    // this init.
    EXPECT_EQ(caps, DDPCAPS_8BIT);
}

TEST_F(DDPaletteTest, ReleaseWithoutAPaletteObjectKeepsTheRecord) {
    // The object is released by hand before its pointer is cleared, since the record could no
    // longer reach it afterwards.
    plat::PaletteRelease(pal_->palette);
    pal_->palette = nullptr;
    EXPECT_EQ(DDPal_Release(pal_), 0);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[LogErr] DD Error"}));
    EXPECT_EQ(DDPal_Release(nullptr), 0);
    // The record is still there: init gives it a palette object and it goes.
    ASSERT_EQ(DDPal_InitGodPalette(pal_), DD_OK);
    EXPECT_EQ(DDPal_Release(pal_), 1);
    // The release that returned 1 freed the record, so the wrapper must forget it before the
    // teardown.
    dd_->palette = nullptr;
}

TEST_F(DDPaletteTest, ACreationTheDeviceRefusesShowsItsBox) {
    plat::FailNextDisplayCall("PaletteCreate", DDERR_OUTOFMEMORY);
    EXPECT_EQ(DDPal_CreatePalette(dd_->directDraw2, table_, 256, 1, 1), nullptr);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           "[DDPal - Create Palette()] DirectDraw does not have enough memory to perform the operation."}));
}

using DDClipperTest = DDTest;

TEST_F(DDClipperTest, ClipperOnTheWindowAndItsOperations) {
    CoreDD* dd = WithSurfaces(false);
    DDClip* clip = dd->clipper;
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->window, plat::kMainWindow);
    plat::Wnd w = 0;
    ASSERT_EQ(DDClip_GetHWnd(clip, &w), DD_OK);
    EXPECT_EQ(w, plat::kMainWindow);
    // Asking consumes the change: the first call reports it, the second finds nothing new.
    EXPECT_EQ(DDClip_IsClipChanged(clip), 1);
    EXPECT_EQ(DDClip_IsClipChanged(clip), 0);
    plat::ClearMessageBoxLog();
    std::vector<plat::SurfRect> list{{0, 0, 10, 10}};
    // While a window is attached the clipper takes its region from that window, so a list of the
    // caller's own is refused.
    EXPECT_EQ(DDClip_SetClipList(clip, &list), DDERR_CLIPPERISUSINGHWND);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[DDClip - SetClipList()] Clipper is busy using HWND"}));
    uint32_t n = 0;
    // With no buffer given, the call only reports how many rectangles there are.
    ASSERT_EQ(DDClip_GetClipList(clip, nullptr, nullptr, &n), DD_OK);
    EXPECT_EQ(n, 1u);

    // A clip list of its own once the window is let go.
    ASSERT_EQ(DDClip_SetHWnd(clip, 0), DD_OK);
    ASSERT_EQ(DDClip_SetClipList(clip, &list), DD_OK);
    plat::SurfRect r[1];
    n = 1;
    ASSERT_EQ(DDClip_GetClipList(clip, nullptr, r, &n), DD_OK);
    EXPECT_EQ(r[0].right, 10);
    EXPECT_EQ(clip->window, plat::kMainWindow);   // the record keeps the window of its creation

    plat::ClearMessageBoxLog();
    EXPECT_EQ(DDClip_IsClipChanged(nullptr), 0);
    EXPECT_EQ(DDClip_SetHWnd(nullptr, 1), DDERR_GENERIC);
    EXPECT_EQ(DDClip_Release(nullptr), 0);
    // One box for each of the three calls with a null record.
    EXPECT_EQ(Boxes(), std::vector<std::string>(3, "[LogErr] DD Error"));
}

TEST_F(DDClipperTest, FailedStepsFreeTheRecord) {
    CoreDD* dd = WithSurfaces(true);
    // The steps stand in the order in which the creation takes them, so each later failure leaves
    // more to undo.
    for (const char* step : {"ClipperCreate", "ClipperSetWindow", "SetClipper"}) {
        plat::FailNextDisplayCall(step, DDERR_GENERIC);
        int live = plat::LiveDisplayObjects();
        EXPECT_EQ(DDClip_CreateClipper(dd->directDraw2, dd->primary, plat::kMainWindow), nullptr) << step;
        // An equal count means that a clipper object made before the failing step was released
        // again.
        EXPECT_EQ(plat::LiveDisplayObjects(), live) << step;
    }
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"[DDClip - CreateClipper()] Generic Failure!!!!!",
                                                 "[DDClip - SetHWnd] Generic Failure!!!!!",
                                                 "[DDClip - SetClipper()] Generic Failure!!!!!"}));
}

TEST(DDErrorText, TextsByCode) {
    struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {DD_OK, "Direct Draw OK!"},
        {DDERR_GENERIC, "Generic Failure!!!!!"},
        {DDERR_INVALIDPARAMS, "Invalid parameters!"},
        {DDERR_NOFLIPHW, "Flipping is not supported!\nBUY A GOOD GRAPHICS BOARD!"},
        {DDERR_TOOBIGSIZE, "Size requested by DirectDraw is too large --\tthe individual height and width are OK."},
        {MakeDDResult(576), "Unknown Error!"},
        {MakeDDResult(435), "Unknown Error!"},
        {12345, "Unknown Error!"},
    };
    // 576 and 435 are built like real result codes but have no text, and 12345 is not built that
    // way; all three end in the fallback.
    for (const auto& c : cases) EXPECT_STREQ(DDErrorText(c.code), c.text) << c.code;
    EXPECT_STREQ(DDErrorText(DDERR_OUTOFMEMORY), DDErrorText(DDERR_OUTOFVIDEOMEMORY));
    char buffer[512];
    DDErrorToText(DDERR_SURFACELOST, buffer);
    // rfind with position 0 only matches at the start, so this checks the beginning of the text
    // and allows more to follow.
    EXPECT_EQ(std::string(buffer).rfind(
                  "Access to this surface is being refused because the surface memory is gone.", 0),
              0u);
}

TEST(DDErrorText, EveryTableCodeHasItsOwnText) {
    // Two rows with one code would make the second text unreachable.
    const int32_t codes[] = {DDERR_ALREADYINITIALIZED, DDERR_BLTFASTCANTCLIP, DDERR_CANNOTATTACHSURFACE,
                             DDERR_CANNOTDETACHSURFACE, DDERR_CANTCREATEDC, DDERR_CANTDUPLICATE,
                             DDERR_CLIPPERISUSINGHWND, DDERR_COLORKEYNOTSET, DDERR_CURRENTLYNOTAVAIL,
                             DDERR_DIRECTDRAWALREADYCREATED, DDERR_EXCEPTION, DDERR_EXCLUSIVEMODEALREADYSET,
                             DDERR_HEIGHTALIGN, DDERR_HWNDALREADYSET, DDERR_HWNDSUBCLASSED, DDERR_IMPLICITLYCREATED,
                             DDERR_INCOMPATIBLEPRIMARY, DDERR_INVALIDCAPS, DDERR_INVALIDCLIPLIST,
                             DDERR_INVALIDDIRECTDRAWGUID, DDERR_INVALIDMODE, DDERR_INVALIDOBJECT,
                             DDERR_INVALIDPIXELFORMAT, DDERR_INVALIDPOSITION, DDERR_INVALIDRECT, DDERR_LOCKEDSURFACES,
                             DDERR_NOTLOCKED, DDERR_SURFACEBUSY, DDERR_WASSTILLDRAWING, DDERR_WRONGMODE, DDERR_XALIGN,
                             DDERR_UNSUPPORTED, DDERR_UNSUPPORTEDMASK, DDERR_VERTICALBLANKINPROGRESS};
    // DDERR_OUTOFMEMORY is left out of the codes above because it shares its text with
    // DDERR_OUTOFVIDEOMEMORY.
    std::set<std::string> texts;
    for (int32_t c : codes) {
        std::string t = DDErrorText(c);
        EXPECT_NE(t, "Unknown Error!") << c;
        // insert reports false in second when the text is already in the set, which catches two
        // codes with one text.
        EXPECT_TRUE(texts.insert(t).second) << t;
    }
}

class DDErrorBox : public DDTest {};

TEST_F(DDErrorBox, TheGameShowsTheCaptionTheBuilderLogsTheText) {
    ShowDDError("CoreDD - LockSurface()", DDERR_SURFACEBUSY);
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "CoreDD - LockSurface()");
    EXPECT_EQ(plat::MessageBoxLog()[0].flags, plat::MB_OK);

    testsupport::TempDir dir;
    LogSetFileWriting(true);
    CreateLog();
    plat::ClearMessageBoxLog();
    ShowDDError("CoreDD - LockSurface()", DDERR_SURFACEBUSY);
    DestroyLog();
    LogSetFileWriting(false);
    // With the log open the same call goes through the error log: the box has the log's caption
    // and the error's text, and the caller's caption is not shown.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string("[LogErr] ") + DDErrorText(DDERR_SURFACEBUSY)}));
}

}  // namespace
