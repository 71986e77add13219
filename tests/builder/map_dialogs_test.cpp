// A new map's size and sets, Goto, Zoom and the progress window.
#include <gtest/gtest.h>

#include "builder_fixture.h"
#include "map/characters.h"
#include "support/test_support.h"

namespace {

using buildertest::BuilderTest;

// Edges of a rectangle in cells, so width is r - l and height is b - t: {55, 40, 75, 60} is 20 by
// 20. The defaulted comparison and the stream operator below let EXPECT_EQ compare whole
// rectangles and print both when they differ.
struct Bounds {
    int32_t l, t, r, b;
    bool operator==(const Bounds&) const = default;
};
Bounds Playable() { return {g_MapBounds.x_min, g_MapBounds.y_min, g_MapBounds.x_max, g_MapBounds.y_max}; }
// The pending rectangle that the size dialog writes. Playable() reads the applied one, which
// changes only once the set chooser is accepted.
Bounds NewBounds() { return {g_NewMapBounds.left, g_NewMapBounds.top, g_NewMapBounds.right, g_NewMapBounds.bottom}; }
std::ostream& operator<<(std::ostream& o, const Bounds& b) { return o << b.l << "," << b.t << "," << b.r << "," << b.b; }

DlgAction Click(int32_t id) { return {DlgAction::Click, id, 0, {}}; }
DlgAction Text(int32_t id, const char* t) { return {DlgAction::SetText, id, 0, t}; }

TEST_F(BuilderTest, NewMapOfAChosenSizeAndSet) {
    Start();
    // Both scripts must be queued before the menu command, which runs the size dialog (194) and
    // then the set chooser (175) to their ends. A 20 x 20 map is centred in the full 130 x 100:
    // left is (130 - 20) / 2 = 55 and top is (100 - 20) / 2 = 40.
    SetBuilderDialogScript(194, {Click(1264), Text(1163, "20"), Text(1161, "20"), Click(1241)});
    SetBuilderDialogScript(175, {{DlgAction::SelectText, 1227, 0, "Msn02"}, Click(1114)});
    BuilderMenuCommand(40141);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_EQ(Playable(), (Bounds{55, 40, 75, 60}));
    EXPECT_STREQ(MapName(), "Msn02");
    EXPECT_EQ(GetStatusBar().parts[6], "20x20x7");
    EXPECT_EQ(FoundSetFiles(), (std::vector<std::string>{"Msn01", "Msn02", "Msn03"}));
    // The sets loaded under the progress window: 0 to 1000, then closed.
    const std::vector<int32_t>& p = ProgressPositions();
    // An ASSERT, because front() and back() on an empty vector are undefined. Three entries also
    // mean that something was recorded between the two ends.
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p.front(), 0);
    EXPECT_EQ(p.back(), 1000);
    // Equal neighbours pass, so a position may repeat but must not fall back.
    EXPECT_TRUE(std::is_sorted(p.begin(), p.end()));
    EXPECT_FALSE(ProgressWindowOpen());
    EXPECT_GT(GetSurfaceSetCount(), 0);
}

// Each accepted size is centred in 130 x 100. 80 % is 104 x 80, so the left edge is (130 - 104) /
// 2 = 13 and the right one 117. One step down on both up-downs gives 129 x 99, where the spare
// cell halves to 0 and the rectangle starts at 0, 0.
TEST_F(BuilderTest, MapSizePresetsAndOther) {
    struct Case {
        const char* name;
        std::vector<DlgAction> actions;
        int32_t result;
        Bounds bounds;
    } cases[] = {
        {"100 %", {Click(1241)}, 1, {0, 0, 130, 100}},
        {"80 %", {Click(1259), Click(1241)}, 1, {13, 10, 117, 90}},
        {"20 %", {Click(1262), Click(1241)}, 1, {52, 40, 78, 60}},
        {"Other 20 x 20", {Click(1264), Text(1163, "20"), Text(1161, "20"), Click(1241)}, 1, {55, 40, 75, 60}},
        {"Other by up-downs", {Click(1264), {DlgAction::UpDown, 1164, -1, {}}, {DlgAction::UpDown, 1162, -1, {}},
                               Click(1241)}, 1, {0, 0, 129, 99}},
        // The edits are disabled unless "Other": typing there does nothing.
        {"typing under a preset", {Text(1163, "40"), Click(1241)}, 1, {0, 0, 130, 100}},
        // Not a number: the edit shows the up-down's position again.
        {"Other with letters", {Click(1264), Text(1163, "abc"), Text(1161, "50"), Click(1241)}, 1, {0, 25, 130, 75}},
        {"Esc", {{DlgAction::Esc, 0, 0, {}}}, 0, {1, 2, 3, 4}},
        {"Enter", {{DlgAction::Enter, 0, 0, {}}}, 0, {1, 2, 3, 4}},
        {"close box", {{DlgAction::Close, 0, 0, {}}}, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A marker that none of the accepted cases produces, so a cancelled dialog is seen to have
        // left the pending bounds alone. Enter counts among the cancels here.
        g_NewMapBounds = {1, 2, 3, 4};
        SetBuilderDialogScript(194, c.actions);
        EXPECT_EQ(RunMapSizeDialog(), c.result) << c.name;
        EXPECT_EQ(NewBounds(), c.bounds) << c.name;
        EXPECT_TRUE(BuilderDialogScriptsEmpty()) << c.name;
    }
}

// Each case puts one side just outside its range and keeps the other valid, so width (20 to 130)
// and length (20 to 100) are both tested at their two ends.
TEST_F(BuilderTest, AnInvalidMapSizeIsReportedAndTheDialogStaysOpen) {
    struct Case {
        const char* w;
        const char* l;
    } cases[] = {{"131", "100"}, {"19", "50"}, {"50", "19"}, {"50", "101"}};
    for (const Case& c : cases) {
        // The log is emptied for each case, otherwise the count of one box below would include
        // those of earlier cases.
        plat::ClearMessageBoxLog();
        g_NewMapBounds = {1, 2, 3, 4};
        plat::SetMessageBoxScript({plat::IDOK});
        // The click on 1241 is refused and leaves the dialog open, so the script needs the Close
        // to end it. The result 0 comes from that Close.
        SetBuilderDialogScript(194, {Click(1264), Text(1163, c.w), Text(1161, c.l), Click(1241),
                                     {DlgAction::Close, 0, 0, {}}});
        EXPECT_EQ(RunMapSizeDialog(), 0) << c.w << "x" << c.l;
        ASSERT_EQ(plat::MessageBoxLog().size(), 1u) << c.w << "x" << c.l;
        EXPECT_EQ(plat::MessageBoxLog()[0].text, "Map size invalid, Map Range is from 20x20 to 130x100.");
        EXPECT_EQ(NewBounds(), (Bounds{1, 2, 3, 4}));
    }
}

TEST_F(BuilderTest, NewEndsWhenMapSizeIsNotDone) {
    Start();
    const Bounds before = Playable();
    // No script is queued for the set chooser, since New has to stop after the size dialog.
    SetBuilderDialogScript(194, {{DlgAction::Esc, 0, 0, {}}});
    BuilderMenuCommand(40141);
    EXPECT_EQ(OpenedBuilderDialogs().back(), 194) << "no set chooser after Esc";
    EXPECT_EQ(Playable(), before);
}

TEST_F(BuilderTest, SetChooserDescriptionsAndCancel) {
    Start();
    EnumSetFiles();
    EXPECT_EQ(SetFileDescription("Msn01"), "Sample terrain and buildings");
    EXPECT_EQ(SetFileDescription("Msn03"), "Village streets and houses");
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // rest of the message free.
    EXPECT_EQ(SetFileDescription("Nothing").rfind("Could not open: ", 0), 0u);
    EXPECT_EQ(SetFileDescription("../Msn01").rfind("Could not open: ", 0), 0u) << "no name leaves the folder";

    const Bounds before = Playable();
    // Copied into a string, so the later comparisons are by content and against the name as it was
    // before the chooser ran.
    const std::string name = MapName();
    // Set by hand because the size dialog does not run here. The chooser applies this rectangle
    // when accepted and ignores it when cancelled.
    g_NewMapBounds = {10, 10, 40, 40};
    SetBuilderDialogScript(175, {{DlgAction::SelectText, 1227, 0, "Msn03"}, Click(1226)});
    EXPECT_EQ(RunSetChooserDialog(), 0);
    EXPECT_EQ(Playable(), before);
    EXPECT_EQ(MapName(), name);
    // The close box is a cancel too.
    SetBuilderDialogScript(175, {{DlgAction::Close, 0, 0, {}}});
    EXPECT_EQ(RunSetChooserDialog(), 0);
    EXPECT_EQ(Playable(), before);
    // OK without a selection applies the bounds and keeps the name.
    SetBuilderDialogScript(175, {Click(1114)});
    EXPECT_EQ(RunSetChooserDialog(), 1);
    EXPECT_EQ(Playable(), (Bounds{10, 10, 40, 40}));
    EXPECT_EQ(MapName(), name);
}

TEST_F(BuilderTest, ASetFileWithoutAMeaningfulLineCannotBeParsed) {
    // A data root of its own: the chooser lists what its Sets folder holds.
    const std::string root = dir.path() + "/tarrow";
    testsupport::WriteFile(root + "/Sets/empty.set", "# nothing but a comment\n\n");
    // The mixed case is deliberate input: the extension matches in either case, and the list is
    // expected as a, B, empty, where plain byte order would put B first.
    testsupport::WriteFile(root + "/Sets/B.SET", "Second\n");
    testsupport::WriteFile(root + "/Sets/a.set", "First\n");
    testsupport::WriteFile(root + "/Sets/notes.txt", "not a set\n");
    // This is the parent of the tarrow folder, not the folder itself, and it has to be set before
    // EnumSetFiles() looks for the sets.
    g_StartDirectory = dir.path();
    EnumSetFiles();
    EXPECT_EQ(FoundSetFiles(), (std::vector<std::string>{"a", "B", "empty"}));
    EXPECT_EQ(SetFileDescription("empty").rfind("Could not parse file: ", 0), 0u);
    // The lookup ignores case too: "b" finds B.SET.
    EXPECT_EQ(SetFileDescription("b"), "Second");
}

TEST_F(BuilderTest, GotoCentresOnCharacters) {
    Start();
    // Characters 0 and 5 are the ones the steps below rely on, in different cells so that the view
    // centre tells which was found.
    ASSERT_EQ(PlaceCharacterAtCell(0, 20, 30, 0), 1);
    ASSERT_EQ(PlaceCharacterAtCell(5, 40, 60, 0), 1);
    // Next from 39 tries 0 first; "&Done" closes.
    SetBuilderDialogScript(190, {Text(1211, "39"), Click(1258), Click(1226)});
    RunGotoDialog();
    int16_t x = 0, y = 0;
    GetViewCentreCell(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    // Next from 0 finds 5; a number without a character does nothing.
    SetBuilderDialogScript(190, {Text(1211, "0"), Click(1258), Text(1211, "7"), Click(1256), Text(1211, "5"),
                                 Click(1256)});
    RunGotoDialog();
    GetViewCentreCell(&x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    EXPECT_TRUE(BuilderDialogScriptsEmpty()) << "C&haracter closed the dialog at its last step";
}

TEST_F(BuilderTest, ZoomWindowRadios) {
    Start();
    // The scale is set before the window is shown, since showing it is what checks the matching
    // radio: 1058 for 2, 1059 for 4 and 1060 for 10.
    SetZoomScale(2);
    ShowZoomWindow();
    EXPECT_TRUE(ZoomWindowOpen());
    BuilderDialog* z = ZoomDialogForTests();
    EXPECT_TRUE(IsDlgButtonChecked(z, 1058));
    EXPECT_FALSE(IsDlgButtonChecked(z, 1057));
    // This window stays open after ShowZoomWindow() returns, so actions are applied to it directly
    // instead of being queued as a script.
    ApplyDlgAction(z, Click(1059));
    EXPECT_EQ(GetZoomScale(), 4);
    ApplyDlgAction(z, Click(1060));
    EXPECT_EQ(GetZoomScale(), 10);
    SetZoomScale(3);
    ShowZoomWindow();
    // Fetched again after the second show instead of relying on the earlier pointer. Scale 3
    // matches none of the radios, so all four must be clear.
    z = ZoomDialogForTests();
    for (int32_t id : {1057, 1058, 1059, 1060}) EXPECT_FALSE(IsDlgButtonChecked(z, id)) << id;
    ApplyDlgAction(z, Click(1241));
    // The window is checked for being closed only after a message has been pumped and the present
    // flushed.
    CorePumpMessage();
    plat::FlushPresent();
    EXPECT_FALSE(ZoomWindowOpen());
}

TEST_F(BuilderTest, ProgressWindowOneAtATime) {
    ProgressOpen(0, 1000, "");
    ProgressAdvance(10);
    ProgressAdvance(5000);   // held at the top of the range
    EXPECT_EQ(ProgressPositions(), (std::vector<int32_t>{0, 10, 1000}));
    // Opening again without a close replaces the first window and restarts the recorded positions
    // at 0.
    ProgressOpen(0, 50, "");
    EXPECT_EQ(ProgressPositions(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(ProgressWindowOpen());
    ProgressClose();
    // The second close finds no window and has no effect. An advance after it records nothing, so
    // the list stays at {0}.
    ProgressClose();
    EXPECT_FALSE(ProgressWindowOpen());
    ProgressAdvance(10);
    EXPECT_EQ(ProgressPositions(), (std::vector<int32_t>{0}));
}

}  // namespace
