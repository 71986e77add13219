// The builder's menu commands, menu state and map popup, driven as a map
// maker drives them: posted commands, scripted dialogs, file dialogs and
// boxes, over the sample data root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "builder/builder.h"
#include "builder/palettes.h"
#include "builder/menu_model.h"
#include "builder/wiring.h"
#include "core/commands.h"
#include "builder_fixture.h"
#include "core/filedialog.h"
#include "map/cell_dialog.h"
#include "map/characters.h"
#include "map/switches.h"
#include "map/tokens.h"
#include "map/undo.h"
#include "map/vehicles.h"
#include "platform/files.h"
#include "rules/equipment.h"
#include "rules/mapfiles.h"
#include "support/dialog_user.h"
#include "support/sample_root.h"

namespace {

using buildertest::BuilderTest;

// Folds every byte of g_MapCells into 64 bits by xor and multiply, so that a whole map can be
// compared before and after a command. Tokens, characters and mission text are kept elsewhere and
// need checks of their own.
uint64_t MapHash() {
    const auto* p = reinterpret_cast<const uint8_t*>(g_MapCells);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof g_MapCells; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Sends a menu command the way the window gets it. PostMessage only queues, so the pump has to run
// before the effect can be checked; several rounds leave room for a message that the command
// itself posts.
void Post(uint16_t id) {
    plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, id, 0);
    for (int i = 0; i < 4; ++i) CorePumpMessage();
}

// A global because the exit hook is a plain function pointer and cannot carry state. SetUp zeroes
// it for each test.
int g_exits = 0;
void CountExit() { ++g_exits; }

// A custom mission on the village: its squad leader carries the token whose
// fall loses it.
std::string SampleMapPath() { return testsupport::SampleRoot() + "/Custom_G/Crossroads.MAP"; }

// The sample map loaded through File Open.
void OpenSample() {
    // The file dialog's answer, accepted or not plus the path, must be set before the command is
    // posted, since the dialog opens while the command runs.
    plat::SetDialogScript({{true, SampleMapPath()}});
    Post(40142);
}

// Fixture that replaces the builder's exit with a counter, so the exit command can be run without
// ending the test program.
class CommandTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        g_exits = 0;
        SetBuilderExitForTests(CountExit);
    }
    // The hook is taken out before the base class tears down, so nothing during or after that
    // still counts into g_exits.
    void TearDown() override {
        SetBuilderExitForTests(nullptr);
        BuilderTest::TearDown();
    }
    // New: "Other" 40 x 30, then the chooser's "Msn01".
    void ScriptNewMap() {
        // Queues answers for two dialogs in a row: size dialog 194 and then chooser 175. Nothing
        // opens until the test posts 40141.
        SetBuilderDialogScript(194, {{DlgAction::Click, 1264, 0, {}},
                                     {DlgAction::SetText, 1163, 0, "40"},
                                     {DlgAction::SetText, 1161, 0, "30"},
                                     {DlgAction::Click, 1241, 0, {}}});
        SetBuilderDialogScript(175, {{DlgAction::SelectText, 1227, 0, "Msn01"}, {DlgAction::Click, 1114, 0, {}}});
    }
    // Titles and boxes show a text without its line end.
    std::string Text(int16_t n) { return TextLine(n); }
};

// ---- File commands ---------------------------------------------------------------------------

TEST_F(CommandTest, ANewMapSavedAndReopenedComesBackWhole) {
    Start();
    ScriptNewMap();
    Post(40141);
    // Proves that both scripted dialogs were really opened. Otherwise the edits below would go
    // onto the start-up map.
    ASSERT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_FALSE(GetBuilderDocument().named);
    EXPECT_EQ(GetBuilderDocument().title, Text(261));

    // Paint a tile, place an information token and a character, name the mission.
    const int16_t x = int16_t(g_MapBounds.x_min + 3), y = int16_t(g_MapBounds.y_min + 4);
    g_ViewState.cursor.x = x, g_ViewState.cursor.y = y, g_ViewState.cursor.level = 0;
    // Without an anchor the tool works on the cursor cell alone.
    g_ViewState.cursor.anchorSet = 0;
    SetBrushTileSet(0);
    SetBrushTileIndex(3);
    SetEditMode(0);
    ApplyToolToSelection();
    SelectPlacementTool(10);
    ApplyToolToSelection();
    // Checked before the save, because the result is used as an index into g_InfoTokens a few
    // lines down.
    ASSERT_GE(FindInfoTokenAtCell(x, y, 0), 0);
    ASSERT_EQ(PlaceCharacterAtCell(0, int16_t(x + 2), y, 0), 1);
    g_MissionText.title = "Bridge at dawn";
    g_MissionText.briefing = "Hold the bridge.";
    // The state to compare with is taken after the last edit and before the save.
    const uint64_t before = MapHash();
    CharacterPlacement placed = g_CharacterPlacements[0];
    const InfoToken token = g_InfoTokens[FindInfoTokenAtCell(x, y, 0)];

    // Save without a name asks for one.
    const std::string path = dir.path() + "/bridge.MAP";
    plat::SetDialogScript({{true, path}});
    // The document has no name yet, so plain Save opens the file dialog and takes its path for the
    // document.
    Post(40144);
    ASSERT_TRUE(GetBuilderDocument().named);
    EXPECT_EQ(GetBuilderDocument().path, path);
    EXPECT_NE(GetBuilderDocument().title.find("bridge.MAP"), std::string::npos);

    // Something else in the engine, then the saved map opened again.
    ResetEngineWithName();
    g_MissionText = MissionTextFile{};
    EXPECT_NE(MapHash(), before);
    plat::SetDialogScript({{true, path}});
    Post(40142);
    EXPECT_EQ(MapHash(), before) << "every cell as saved";
    EXPECT_EQ(std::memcmp(&g_CharacterPlacements[0], &placed, sizeof placed), 0);
    // The token is looked up by its cell again, so the check does not depend on its having come
    // back under the same number.
    const int16_t t = FindInfoTokenAtCell(x, y, 0);
    ASSERT_GE(t, 0);
    EXPECT_EQ(std::memcmp(&g_InfoTokens[t], &token, sizeof token), 0);
    EXPECT_EQ(g_MissionText.title, "Bridge at dawn");
    EXPECT_EQ(g_MissionText.briefing, "Hold the bridge.");
    EXPECT_EQ(GetBuilderDocument().path, path);

    // Save with a name asks nothing and writes there.
    g_MissionText.title = "Bridge at dusk";
    Post(40144);
    EXPECT_TRUE(plat::TakeDialogAnswer(nullptr) == false);
    ResetEngineWithName();
    // Reads the file directly instead of through File Open, so the check needs no dialog answer.
    ASSERT_EQ(LoadMAP(path.c_str()), 1);
    EXPECT_EQ(g_MissionText.title, "Bridge at dusk");
}

// A cancelled file dialog is scripted as {false, ""}. Save As and plain Save on an unnamed
// document take the same way out.
TEST_F(CommandTest, SaveAsCancelledSavesNothingAndLeavesTheDocumentUnnamed) {
    Start();
    plat::SetDialogScript({{false, ""}});
    Post(40145);
    EXPECT_FALSE(GetBuilderDocument().named);
    plat::SetDialogScript({{false, ""}});
    Post(40144);
    EXPECT_FALSE(GetBuilderDocument().named);
    // The test's own directory is still empty, so the cancelled saves left no file there, not even
    // an unfinished one.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// If a failed open took over the bad file's path, the next Save would write the current map over a
// file the user may still want. The test opens a good map, fails on a bad one, saves, and looks at
// the bad file.
TEST_F(CommandTest, AFailedOpenKeepsTheDocumentSoSaveCannotOverwriteTheBadFile) {
    Start();
    OpenSample();
    ASSERT_EQ(GetBuilderDocument().path, SampleMapPath());
    // Saved under a name of its own so that the later Save writes into the test directory and not
    // over the sample map.
    const std::string good = dir.path() + "/good.map";
    plat::SetDialogScript({{true, good}});
    Post(40145);
    // The document is the file written: the map's extension in its case.
    ASSERT_EQ(GetBuilderDocument().path, dir.path() + "/good.MAP");
    EXPECT_NE(GetBuilderDocument().title.find("good.MAP"), std::string::npos) << GetBuilderDocument().title;
    const std::string title = GetBuilderDocument().title;

    // The stream in the inner block is a temporary, so the text is flushed and the file closed
    // before the builder opens it.
    const std::string bad = dir.path() + "/bad.map";
    { std::ofstream(bad) << "not a map at all"; }
    plat::ClearMessageBoxLog();
    plat::SetDialogScript({{true, bad}});
    Post(40142);
    ASSERT_FALSE(plat::MessageBoxLog().empty());
    // rfind with position 0 tests for a prefix: the box must begin with text 218, an empty line
    // and the path. What follows is not compared.
    EXPECT_EQ(plat::MessageBoxLog().back().text.rfind(Text(218) + "\n\n" + bad, 0), 0u);
    EXPECT_EQ(plat::MessageBoxLog().back().caption, "");
    EXPECT_EQ(GetBuilderDocument().path, dir.path() + "/good.MAP");
    EXPECT_EQ(GetBuilderDocument().title, title);

    // With the good document kept, this Save goes to good.MAP and needs no dialog answer.
    Post(40144);
    std::ifstream in(bad);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a map at all");
}

// New has two dialogs and can be abandoned in either. The map may be replaced only after both are
// accepted, so the hash and the path must survive both attempts.
TEST_F(CommandTest, NewCancelledKeepsTheDocument) {
    Start();
    OpenSample();
    const uint64_t hash = MapHash();
    // Map Size closed without "&Done"; then Done but the chooser cancelled.
    SetBuilderDialogScript(194, {{DlgAction::Close, 0, 0, {}}});
    Post(40141);
    SetBuilderDialogScript(194, {{DlgAction::Click, 1241, 0, {}}});
    // Button 1226 leaves the chooser without a choice, after the size dialog was already accepted.
    SetBuilderDialogScript(175, {{DlgAction::Click, 1226, 0, {}}});
    Post(40141);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
    EXPECT_TRUE(GetBuilderDocument().named);
    EXPECT_EQ(GetBuilderDocument().path, SampleMapPath());
    EXPECT_EQ(MapHash(), hash);
}

TEST_F(CommandTest, NewClosesThePaletteWindows) {
    Start();
    // 40327 opens palette window 0 and 40028 opens window 5, the mini map, so both kinds of window
    // are covered.
    Post(40327);
    Post(40028);
    ASSERT_TRUE(PaletteWindowExists(0));
    ScriptNewMap();
    Post(40141);
    EXPECT_FALSE(PaletteWindowExists(0));
    EXPECT_FALSE(PaletteWindowExists(5));
    // The check marks must go with the windows, or the menu would claim that closed windows are
    // open.
    EXPECT_FALSE(IsMenuItemChecked(40327));
    EXPECT_FALSE(IsMenuItemChecked(40028));
}

TEST_F(CommandTest, ExitAsksToSaveAndACancelledOrFailedSaveKeepsTheBuilderOpen) {
    // exits is how often the exit hook must have run, and saved whether the file must exist
    // afterwards. A "yes" lets the builder exit only if the save went through.
    struct Case {
        const char* name;
        int answer;
        bool dialogOk;
        bool diskFull;   // the write fails
        int exits;
        bool saved;
    } cases[] = {
        {"no", plat::IDNO, false, false, 1, false},
        {"yes, dialog cancelled", plat::IDYES, false, false, 0, false},
        {"yes, saved", plat::IDYES, true, false, 1, true},
        {"yes, save failed", plat::IDYES, true, true, 0, false},
    };
    Start();
    for (const Case& c : cases) {
        g_exits = 0;
        // Both "yes" cases without a full disk share one path. The cancelled one comes first, so
        // its check that no file exists is made before the next case writes it.
        const std::string path = dir.path() + "/exit_" + std::to_string(c.answer) + (c.diskFull ? "_full" : "") + ".MAP";
        plat::ClearMessageBoxLog();
        // A second answer waits behind the first, for a box that may follow the question.
        plat::SetMessageBoxScript({c.answer, plat::IDYES});
        if (c.answer == plat::IDYES) plat::SetDialogScript({{c.dialogOk, path}});
        // 0 lets no write through. The setting stays on until -1 removes it, which has to happen
        // before the file checks and the next case.
        if (c.diskFull) plat::FailWritesAfter(0);
        Post(40146);
        plat::FailWritesAfter(-1);
        ASSERT_FALSE(plat::MessageBoxLog().empty()) << c.name;
        // front() is the save question itself. Further boxes may follow it in the log, so back()
        // would not do here.
        EXPECT_EQ(plat::MessageBoxLog().front().text, Text(259)) << c.name;
        EXPECT_EQ(g_exits, c.exits) << c.name;
        EXPECT_EQ(std::filesystem::is_regular_file(path), c.saved) << c.name;
    }
    // The window's close box is the same command.
    g_exits = 0;
    plat::SetMessageBoxScript({plat::IDNO});
    plat::PostMessage(plat::kMainWindow, plat::WM_CLOSE, 0, 0);
    // More rounds than Post uses, since closing the window has to be turned into the exit command
    // first.
    for (int i = 0; i < 6; ++i) CorePumpMessage();
    EXPECT_EQ(g_exits, 1);
}

// ---- Edit, view and option commands ------------------------------------------------------------

TEST_F(CommandTest, UndoRedoAndDeleteChangeTheMap) {
    Start();
    OpenSample();
    const uint64_t start = MapHash();
    // This cell is painted with the object tool, undone, redone and finally deleted. The map's
    // hash marks the stages.
    g_ViewState.cursor.x = 50, g_ViewState.cursor.y = 40, g_ViewState.cursor.level = 0;
    SetBrushTileSet(3);
    SetBrushTileIndex(0);
    SetEditMode(3);
    ApplyToolToSelection();
    const uint64_t painted = MapHash();
    // Without a visible change the undo and redo checks below would pass for nothing.
    ASSERT_NE(painted, start);
    // Set on purpose, so that the check after the undo can see it cleared.
    g_ViewState.cursor.anchorSet = 1;
    Post(40147);
    EXPECT_EQ(MapHash(), start) << "undo";
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 0) << "undo forgets the anchor";
    Post(40148);
    EXPECT_EQ(MapHash(), painted) << "redo";
    // Cells are indexed by level, then y, then x, so this is x 50, y 40. Slot 3 is the one filled
    // by tool 3.
    ASSERT_TRUE(SlotPresent(g_MapCells[0][40][50].slot[3]));
    // Delete acts on what the current tool places. Edit mode is still 3 from above, so slot 3 is
    // emptied.
    Post(40150);   // delete with the object tool
    EXPECT_NE(MapHash(), painted);
    EXPECT_FALSE(SlotPresent(g_MapCells[0][40][50].slot[3]));
}

TEST_F(CommandTest, UnknownCommandsChangeNoCellAndForgetTheAnchor) {
    Start();
    OpenSample();
    const uint64_t hash = MapHash();
    const int16_t tool = GetEditMode();
    // A mix of numbers below, inside and above the range of the builder's command ids, up to the
    // largest 16-bit value.
    for (uint16_t id : {uint16_t(40329), uint16_t(40002), uint16_t(40490), uint16_t(39999), uint16_t(40100),
                        uint16_t(65535)}) {
        // The anchor is set again for every id, because the command before has just cleared it.
        g_ViewState.cursor.anchorX = 45, g_ViewState.cursor.anchorY = 35;
        g_ViewState.cursor.anchorSet = 1;
        Post(id);
        EXPECT_EQ(MapHash(), hash) << id;
        EXPECT_EQ(g_ViewState.cursor.anchorSet, 0) << id;
        EXPECT_EQ(GetEditMode(), tool) << id;
    }
}

// Every command the builder can post to its window (the entries of menu 101
// and its map popup, the rows of table 151, the palette windows' own
// commands, the cell inspector's buttons and close box) reaches, through the
// builder's window procedure, the routine meant for it: a menu command runs
// in BuilderMenuCommand and is one it knows, a button of the inspector in the
// inspector's procedure.
TEST_F(CommandTest, EveryCommandTheBuilderCanPostReachesItsRoutine) {
    // The start-up map, without a file: Save must not write over a file of
    // the sample data root.
    Start();
    // A set, because the menu, the accelerator table and the palette windows share many ids and
    // each needs to be posted just once.
    std::set<uint16_t> ids;
    for (uint16_t id : MenuCommandIds()) ids.insert(id);
    for (const plat::Accel& a : BuilderAccelerators().entries) ids.insert(a.command);
    for (int16_t w = 0; w < kPaletteWindowCount; ++w) ids.insert(PaletteCommand(w));
    // Ctrl+H's row carries a command id that names no command.
    const std::set<uint16_t> kNoCommand = {40329};
    // An empty or half-read menu would make the loop below pass without testing much.
    ASSERT_GT(ids.size(), 200u) << "the menu and the table were read";
    {
        // The commands' dialogs and questions take their default answers.
        testsupport::UnscriptedDialogs unanswered;
        for (uint16_t id : ids) {
            // The serial number rises with each command taken, so comparing it tells a new record
            // from the one left by the previous id, even where id and routine look the same.
            const CommandTaken before = LastCommandTaken();
            Post(id);
            const CommandTaken after = LastCommandTaken();
            // (A fourth palette window posts its own command again to close.)
            EXPECT_GT(after.serial, before.serial) << id;
            EXPECT_EQ(after.id, id);
            EXPECT_STREQ(after.routine, kNoCommand.count(id) ? "unknown command" : "BuilderMenuCommand") << id;
        }
    }
    Post(40330);   // the inspector, shown
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    std::vector<std::pair<std::string, int>> buttons;
    for (const CellInspectorButton& b : kCellInspectorButtons) buttons.emplace_back(b.label, b.id);
    // The close box has no entry in the button table and is added by hand. Being last, it also
    // leaves the window closed for the final check.
    buttons.emplace_back("DB:close", kInspClose);
    for (const auto& [label, id] : buttons) {
        // A button may have closed the inspector, so it is opened again if needed before the next
        // one is pressed.
        if (!plat::IsModelessOpen(kCellInspectorWindow)) Post(40330);
        // Waits until the button has been drawn, with at most four rounds, so a missing button
        // ends in a failed click and not in an endless loop.
        for (int i = 0; i < 4 && !testsupport::Visible(label); ++i) CorePumpMessage();
        const CommandTaken before = LastCommandTaken();
        const uint64_t cells = MapHash();
        ASSERT_TRUE(testsupport::Click(label)) << label;
        // Stops as soon as a command has been recorded. The limit of eight keeps a dead button
        // from hanging the test.
        for (int i = 0; i < 8 && LastCommandTaken().serial == before.serial; ++i) CorePumpMessage();
        const CommandTaken after = LastCommandTaken();
        // Exactly one step: a button whose command was handled twice would fail here.
        EXPECT_EQ(after.serial, before.serial + 1) << label;
        EXPECT_EQ(after.id, id) << label;
        EXPECT_STREQ(after.routine, "CellInspectorDialogProc") << label;
        // Of the inspector's buttons only kInspSet may write to the map, so the hash must hold for
        // the others.
        if (id != kInspSet) {
            EXPECT_EQ(MapHash(), cells) << label << " changed the map";
        }
    }
    EXPECT_FALSE(plat::IsModelessOpen(kCellInspectorWindow)) << "the close box hides the inspector";
}

TEST_F(CommandTest, ViewLevelsKeepOneCheckMark) {
    Start();
    // The position in the array is the view level. The id for level 6 does not follow on from the
    // other six, so it cannot be worked out by adding the level to 40004.
    const uint16_t ids[7] = {40004, 40005, 40006, 40007, 40008, 40009, 40418};
    // The levels are visited out of order, so a mark that was not cleared from the previous level
    // shows up.
    for (int level : {2, 6, 0, 4}) {
        Post(ids[level]);
        EXPECT_EQ(GetViewLevel(), level);
        for (int l = 0; l < 7; ++l) EXPECT_EQ(IsMenuItemChecked(ids[l]), l == level) << level << " " << l;
    }
}

TEST_F(CommandTest, ViewLayersToggleTheirBitInBothMenus) {
    Start();
    // id is the command posted, from either menu, and mainId and popupId are the two entries that
    // must show the same mark. A layer with 0 for both has its bit tested but no marks.
    struct Case {
        uint16_t id;
        int bit;
        uint16_t mainId, popupId;
    } cases[] = {
        {40160, 1, 40160, 40400}, {40400, 1, 40160, 40400}, {40127, 2, 40127, 40402}, {40402, 2, 40127, 40402},
        {40128, 3, 40128, 40403}, {40265, 4, 40265, 40401}, {40401, 4, 40265, 40401}, {40130, 5, 40130, 40405},
        {40131, 6, 40131, 40406}, {40333, 7, 40333, 40404}, {40404, 7, 40333, 40404}, {40133, 8, 40133, 40409},
        {40135, 9, 40135, 40408}, {40336, 10, 0, 0},          {40440, 11, 40440, 40442}, {40479, 12, 40479, 40480},
        {40480, 12, 40479, 40480}, {40482, 13, 40482, 40485}, {40485, 13, 40482, 40485},
    };
    for (const Case& c : cases) {
        // Compared by xor with the value before, so the test needs no fixed starting options and
        // also fails if another bit moves. For 40128 with bit 3, the options must differ by
        // exactly 8.
        const uint16_t options = GetDisplayOptions();
        g_ViewState.cursor.anchorSet = 1;
        Post(c.id);
        EXPECT_EQ(GetDisplayOptions(), options ^ (1u << c.bit)) << c.id;
        EXPECT_EQ(g_ViewState.cursor.anchorSet, 0) << c.id;
        const bool on = (GetDisplayOptions() >> c.bit) & 1;
        if (c.mainId) {
            EXPECT_EQ(IsMenuItemChecked(c.mainId), on) << c.id;
            EXPECT_EQ(IsMenuItemChecked(c.popupId), on) << c.id;
        }
        // The second post must bring back the exact options, which also leaves them unchanged for
        // the next row.
        Post(c.id);
        EXPECT_EQ(GetDisplayOptions(), options) << c.id << " twice";
        if (c.mainId) {
            EXPECT_EQ(IsMenuItemChecked(c.mainId), bool((options >> c.bit) & 1)) << c.id;
        }
    }
    // 40001 only re-syncs the marks.
    const uint16_t options = GetDisplayOptions();
    // The mark is first turned against the state. If 40001 did nothing, the mark would stay wrong
    // and the last check would fail.
    CheckMenuItem(40128, !IsMenuItemChecked(40128));
    Post(40001);
    EXPECT_EQ(GetDisplayOptions(), options);
    EXPECT_EQ(IsMenuItemChecked(40128), bool((options >> 3) & 1));
}

TEST_F(CommandTest, TogglesOfTheViewAndOptionsMenus) {
    Start();
    // Kept to prove that the view grows when the status bar goes and returns to the same edge when
    // it comes back.
    const int16_t bottom = g_ViewState.view.bottom;
    Post(40101);
    EXPECT_FALSE(IsMenuItemChecked(40101));
    EXPECT_FALSE(StatusBarVisible());
    EXPECT_GT(g_ViewState.view.bottom, bottom) << "the view takes the status bar's room";
    Post(40101);
    EXPECT_TRUE(StatusBarVisible());
    EXPECT_EQ(g_ViewState.view.bottom, bottom);

    Post(40264);
    EXPECT_TRUE(IsMenuItemChecked(40264));
    EXPECT_NE(g_ViewState.view.tileOverlay, 0);
    Post(40264);
    EXPECT_EQ(g_ViewState.view.tileOverlay, 0);

    Post(40437);
    EXPECT_EQ(GetTerrainHugging(), 1);
    EXPECT_TRUE(IsMenuItemChecked(40437));
    Post(40437);
    EXPECT_EQ(GetTerrainHugging(), 0);

    // Compared with its former value, since the test does not fix what the preview is set to at
    // the start.
    const int16_t preview = g_BrushPreview;
    Post(40419);
    EXPECT_NE(g_BrushPreview, preview);
    EXPECT_TRUE(IsMenuItemChecked(40419));

    // The five ids stand for speeds 1 to 5: 40464 - 40463 = 1 and 40468 - 40463 = 5. The inner
    // loop checks that the mark moves along and does not stay on an earlier speed.
    for (uint16_t id = 40464; id <= 40468; ++id) {
        Post(id);
        EXPECT_EQ(GetScrollSpeed(), id - 40463);
        for (uint16_t j = 40464; j <= 40468; ++j) EXPECT_EQ(IsMenuItemChecked(j), j == id);
    }

    Post(40165);
    EXPECT_TRUE(IsMenuItemChecked(40165));
    // 40165 and 40167 exclude each other: each is checked in turn, and the other must be clear
    // while the first is on.
    EXPECT_FALSE(IsMenuItemChecked(40167));
    Post(40167);
    EXPECT_TRUE(IsMenuItemChecked(40167));

    Post(40470);
    EXPECT_TRUE(ZoomWindowOpen());
    Post(40330);
    EXPECT_TRUE(g_CellInspector.shown);
}

// ---- Placement commands ------------------------------------------------------------------------

TEST_F(CommandTest, PlacementEntriesPickToolAndBrushAndCheckOnlyThemselves) {
    Start();
    OpenSample();
    // The expected people indices rise by 8 per entry: 40059 gives 1, and 40066, seven further on,
    // gives 7 * 8 + 1 = 57. 40397 lies outside that run of ids but continues the series with 20 *
    // 8 + 1 = 161. An index of -1 is not compared either.
    struct Case {
        uint16_t id;
        int16_t tool, set, index;   // set -1: not compared
    } cases[] = {
        {40059, 5, GetPeopleSetNumber(), 1},   {40066, 5, GetPeopleSetNumber(), 57},
        {40067, 5, GetPeopleSetNumber(), 65},  {40078, 5, GetPeopleSetNumber(), 153},
        {40397, 5, GetPeopleSetNumber(), 161}, {40076, 5, GetPeopleSetNumber(), 137},
        {40455, 22, -1, 1},                    {40458, 22, -1, 241},
        {40016, 10, -1, 5},                    {40315, 11, -1, 4},
        {40027, 12, -1, 6},                    {40085, 14, -1, -1},
        {40093, 15, -1, -1},                   {40098, 16, -1, -1},
        {40340, 17, -1, 10},                   {40435, 21, -1, -1},
        {40472, 23, -1, 12},                   {40481, 24, -1, 5},
        {40489, 25, -1, 0},                    {40488, 28, -1, 3},
        {40174, 9, 1, 0},                      {40204, 9, 1, 30},
        {40324, 9, 2, 0},                      {40219, 9, 3, 0},
        {40220, 9, 5, 0},                      {40317, 9, 4, 0},
    };
    for (const Case& c : cases) {
        Post(c.id);
        EXPECT_EQ(GetEditMode(), c.tool) << c.id;
        if (c.set >= 0) {
            EXPECT_EQ(g_ViewState.cursor.brushSet, c.set) << c.id;
        }
        if (c.index >= 0) {
            EXPECT_EQ(g_ViewState.cursor.brushIndex, c.index) << c.id;
        }
        // All placement entries are read after each command, so a mark left on the previous one
        // fails. An entry that the menu does not contain can never show a mark, hence the
        // MenuHasItem condition.
        for (uint16_t e : PlacementEntries())
            EXPECT_EQ(IsMenuItemChecked(e), e == c.id && MenuHasItem(e)) << c.id << " " << e;
    }
    // Tank bodies: the last four centre sets, index 1, tool 3.
    const int16_t last = int16_t(GetSurfaceSetCount() + GetLeftSetCount() + GetRightSetCount() + GetCenterSetCount());
    if (GetCenterSetCount() >= 4) {
        Post(40083);
        EXPECT_EQ(GetEditMode(), 3);
        // The last four sets are last - 4 to last - 1, and this entry takes the third of them.
        // With 100 sets in all they would be 96 to 99, and the brush would get 98.
        EXPECT_EQ(g_ViewState.cursor.brushSet, last - 4 + 2);
        EXPECT_EQ(g_ViewState.cursor.brushIndex, 1);
    } else {
        // With fewer than four centre sets the command must leave the tool alone, and the entry is
        // greyed at the next refresh.
        const int16_t tool = GetEditMode();
        Post(40083);
        EXPECT_EQ(GetEditMode(), tool) << "no tank sets: nothing to paint";
        RefreshMenuState();
        EXPECT_TRUE(IsMenuItemGrayed(40083));
    }
}

// On the sample data every Game Items entry picks the item tool with its
// (category, index) and checks only itself.
TEST_F(CommandTest, EveryGameItemSelectsItsDefinition) {
    Start();
    // An empty list would let the loop pass without testing anything.
    ASSERT_FALSE(GameItemEntries().empty());
    for (const ItemEntry& e : GameItemEntries()) {
        SCOPED_TRACE(e.id);
        // Tool 0 is set before each entry, so the item tool found afterwards must come from this
        // command and not from the one before.
        SetEditMode(0);
        BuilderMenuCommand(e.id);
        EXPECT_EQ(GetEditMode(), 9);
        EXPECT_EQ(g_ViewState.cursor.brushSet, e.category);
        EXPECT_EQ(g_ViewState.cursor.brushIndex, e.index);
        EXPECT_TRUE(IsMenuItemChecked(e.id));
        char name[64] = {};
        EXPECT_EQ(GetItemName(e.category, e.index, name, sizeof name), 1);
        // Category and index alone could agree with the table and still point at the wrong item.
        // Comparing the catalogue's name with the menu label ties the two together.
        EXPECT_EQ(std::string(name), MenuItemLabel(e.id)) << "the entry places an item of another name";
    }
}

// The sample firearms are of the kind their Game Items group says (pistols,
// submachine guns, rifles, machine guns, rocket launchers; the flame
// throwers are known by their indices), each loads ammunition of the
// catalogue, and each ammunition holds the rounds its name gives.
TEST_F(CommandTest, SampleItemsAreOfTheKindTheirMenuGroupSays) {
    Start();
    // first to last is a range of firearm indices, both ends included, and classLow to classHigh
    // the weapon classes allowed for it. Rifles span two classes; the other groups have one each.
    const struct Group {
        int16_t first, last, classLow, classHigh;
        const char* what;
    } groups[] = {{0, 6, 1, 1, "pistol"},   {7, 13, 2, 2, "submachine gun"}, {14, 25, 3, 4, "rifle"},
                  {26, 30, 5, 5, "machine gun"}, {31, 34, 6, 6, "rocket launcher"}};
    for (const Group& g : groups)
        for (int16_t f = g.first; f <= g.last; ++f) {
            EXPECT_GE(GetFirearmWC(f), g.classLow) << "firearm " << f << " is no " << g.what;
            EXPECT_LE(GetFirearmWC(f), g.classHigh) << "firearm " << f << " is no " << g.what;
        }
    // Each firearm must name an ammunition index from 0 up to, but not including, the number of
    // ammunition definitions.
    for (int16_t f = 0; f < EquipDefCount(kCatFirearms); ++f) {
        EXPECT_GE(GetFirearmAmmoDef(f), 0) << f;
        EXPECT_LT(GetFirearmAmmoDef(f), EquipDefCount(kCatAmmo)) << f;
    }
    for (int16_t a = 0; a < EquipDefCount(kCatAmmo); ++a) {
        char name[64] = {};
        ASSERT_EQ(GetItemName(kCatAmmo, a, name, sizeof name), 1);
        // The rounds stand after the last "(" in the name, so an earlier bracket does not confuse
        // the search. A name ending in "(30)" gives 30, as atoi stops at the closing bracket.
        const char* open = std::strrchr(name, '(');
        ASSERT_NE(open, nullptr) << name;
        EXPECT_EQ(GetAmmoCapacity(a), std::atoi(open + 1)) << name;
    }
}

// With a shorter catalogue, an entry beyond it selects nothing; the ones
// within it still work.
TEST_F(CommandTest, AGameItemBeyondTheCatalogueSelectsNothing) {
    Start();
    const std::string path = dir.path() + "/equip.def";
    // A catalogue of two ammunition definitions and one piece of equipment, far shorter than what
    // the Game Items menu offers.
    testsupport::WriteFile(path, "AMMO\nNAME=Clip\nW=1 H=1 CAPACITY=5\nNAME=Drum\nW=1 H=1 CAPACITY=50\n"
                                 "EQUIPMENT\nNAME=Radio\nW=1 H=1\nEND\n");
    ASSERT_EQ(ReadInEquipDefs(path.c_str()), 1);
    ASSERT_EQ(EquipDefCount(kCatAmmo), 2);
    int beyond = 0, within = 0;
    for (const ItemEntry& e : GameItemEntries()) {
        // Entries of other categories are passed over, because the short file defines only these
        // two.
        if (e.category != kCatAmmo && e.category != kCatEquipment) continue;
        SCOPED_TRACE(e.id);
        SetEditMode(0);
        BuilderMenuCommand(e.id);
        if (e.index < EquipDefCount(e.category)) {
            ++within;
            EXPECT_EQ(GetEditMode(), 9);
            EXPECT_TRUE(IsMenuItemChecked(e.id));
        } else {
            ++beyond;
            // Tool 0 set above must still be in force, so an entry past the end changes neither
            // the tool nor the marks.
            EXPECT_EQ(GetEditMode(), 0);
            EXPECT_FALSE(IsMenuItemChecked(e.id));
        }
    }
    // The two counts keep the loop honest: without them it would also pass if no entry had fallen
    // on one side of the limit.
    EXPECT_EQ(within, 2) << "ammunition 0 and equipment 0 (the menu names no ammunition 1)";
    EXPECT_GT(beyond, 30);
}

// ---- Windows and dialogs -----------------------------------------------------------------------

TEST_F(CommandTest, PaletteWindowsAndHide) {
    Start();
    // Pairs a menu command with its window number. Each command is a toggle: the first post opens
    // the window, the second closes it, and the mark follows both times.
    const struct {
        uint16_t id;
        int16_t dialog;
    } windows[] = {{40327, 0}, {40328, 1}, {40451, 2}, {40452, 3}, {40453, 4}};
    for (const auto& w : windows) {
        Post(w.id);
        EXPECT_TRUE(PaletteWindowExists(w.dialog)) << w.id;
        EXPECT_TRUE(IsMenuItemChecked(w.id));
        Post(w.id);
        EXPECT_FALSE(PaletteWindowExists(w.dialog)) << w.id;
        EXPECT_FALSE(IsMenuItemChecked(w.id));
    }
    Post(40327);
    Post(40453);
    Post(40028);
    // Hide is sent with two of the palettes and the mini map open, then all five palettes are
    // checked, including those that were already closed.
    Post(40297);
    for (const auto& w : windows) {
        EXPECT_FALSE(PaletteWindowExists(w.dialog));
        EXPECT_FALSE(IsMenuItemChecked(w.id));
    }
    EXPECT_TRUE(PaletteWindowExists(5)) << "Hide leaves the mini map";
    EXPECT_TRUE(IsMenuItemChecked(40028));
    Post(40028);
    EXPECT_FALSE(PaletteWindowExists(5));
}

TEST_F(CommandTest, DialogCommandsOpenTheirDialogs) {
    Start();
    // These commands open a dialog at once. The test only needs to know which one, so every script
    // consists of the close box.
    struct Case {
        uint16_t id;
        int32_t dialog;
    } cases[] = {{40106, 119}, {40022, 122}, {40396, 136}, {40151, 143}, {40024, 126}, {40469, 190},
                 {40438, 181}, {40471, 193}, {40439, 182}, {40463, 189}};
    for (const Case& c : cases) {
        // The script has to be there before the command, because the dialog runs to its end inside
        // Post.
        SetBuilderDialogScript(c.dialog, {{DlgAction::Close, 0, 0, {}}});
        Post(c.id);
        ASSERT_FALSE(OpenedBuilderDialogs().empty()) << c.id;
        EXPECT_EQ(OpenedBuilderDialogs().back(), c.dialog) << c.id;
    }
    EXPECT_EQ(GetEditMode(), 11) << "Land Mine Percentages picks the mine tool first";
}

// ---- Check marks and greying ---------------------------------------------------------------

TEST_F(CommandTest, RefreshMenuStateFollowsTheState) {
    Start();
    // All marks are put on wrongly first, so the refresh must actively clear them and not merely
    // leave them off.
    for (uint16_t e : PlacementEntries()) CheckMenuItem(e, true);
    // The state is changed through direct calls and not menu commands, so the marks lag behind
    // until RefreshMenuState reads the state again.
    CreatePaletteWindow(1);
    CreatePaletteWindow(5);
    SetViewLevel(3);
    EnableTileOverlay();
    StatusBarShow(false);
    SetScrollSpeed(2);
    RefreshMenuState();
    for (uint16_t e : PlacementEntries()) EXPECT_FALSE(IsMenuItemChecked(e)) << e;
    EXPECT_TRUE(IsMenuItemChecked(40328));
    EXPECT_FALSE(IsMenuItemChecked(40327));
    EXPECT_TRUE(IsMenuItemChecked(40028));
    // View level 3 belongs to 40007, the fourth id of the row starting at 40004. Likewise scroll
    // speed 2 belongs to 40465.
    EXPECT_TRUE(IsMenuItemChecked(40007));
    EXPECT_FALSE(IsMenuItemChecked(40418));
    EXPECT_TRUE(IsMenuItemChecked(40264));
    EXPECT_FALSE(IsMenuItemChecked(40101));
    EXPECT_TRUE(IsMenuItemChecked(40465));
    EXPECT_FALSE(IsMenuItemChecked(40466));
    // The space key's fresh menu comes back in step too.
    plat::PostMessage(plat::kMainWindow, plat::WM_CHAR, ' ', 1);
    BuilderKeyLoopStep();
    EXPECT_TRUE(IsMenuItemChecked(40328));
    EXPECT_TRUE(IsMenuItemChecked(40007));
}

// ---- The map popup ---------------------------------------------------------------------------

std::set<uint16_t> EnabledPopupEntries() {
    // Collects the entries that depend on the cell. The view layer toggles are left out, since
    // they do not tell anything about what stands there.
    std::set<uint16_t> on;
    for (uint16_t id = 40349; id <= 40485; ++id)
        if (IsMapPopupItem(id) && !IsMapPopupItemGrayed(id) && !(id >= 40400 && id <= 40409) && id != 40442 &&
            id != 40480 && id != 40485 && id != 40147 && id != 40148)
            on.insert(id);
    // These two lie outside the scanned range of ids and are added one by one.
    for (uint16_t id : {40156, 40158})
        if (!IsMapPopupItemGrayed(id)) on.insert(id);
    return on;
}

// The sample map's squad leader, and in its open north-east corner what the
// map maker lays there with the tools: a tank, a German reinforcement
// point, a mission exit and a heap of items.
constexpr int16_t kLeaderX = 45, kLeaderY = 55, kLeaderClass = 7;
// The points laid below are all different cells, so each popup case can expect the entries of one
// kind of content.
constexpr int16_t kTankX = 82, kTankY = 37, kPointX = 78, kPointY = 38;
// Lays with whatever tool and brush are current, so the caller selects those first. The anchor is
// cleared to keep the work on one cell.
void LayAt(int16_t x, int16_t y) {
    g_ViewState.cursor.x = x, g_ViewState.cursor.y = y, g_ViewState.cursor.level = 0;
    g_ViewState.cursor.anchorSet = 0;
    ApplyToolToSelection();
}
// The map is opened before anything is laid, since opening a map replaces the content. A failing
// ASSERT here returns from this helper only, and the test that called it goes on.
void OpenSampleAndLayContent() {
    InstallBuilderInterfaces();   // as the program's main routine does: the item tool lays into canisters
    OpenSample();
    ASSERT_EQ(GetCharacterClassCode(FindCharacterAtCell(kLeaderX, kLeaderY, 0)), kLeaderClass);
    SelectTurretTool(41);
    LayAt(kTankX, kTankY);
    SelectPlacementTool(15);
    LayAt(kPointX, kPointY);
    SelectPlacementTool(12);
    LayAt(79, 38);
    // With the item tool the brush's tile set holds the item category and the tile index the item
    // within it.
    SetEditMode(9);
    SetBrushTileSet(kCatAmmo);
    SetBrushTileIndex(12);
    LayAt(80, 38);
}

TEST_F(CommandTest, PopupEntriesByCell) {
    Start();
    OpenSampleAndLayContent();
    // A bare cell, a mine with an information token, fog, and the
    // soldier, tank, reinforcement point, exit and canister.
    g_MapCells[0][36][79].flags |= CELL_MINE;
    SetCurrentCell(79, 36, 0);
    g_ViewState.cursor.x = 79, g_ViewState.cursor.y = 36, g_ViewState.cursor.level = 0;
    SelectPlacementTool(10);
    ApplyToolToSelection();
    ASSERT_GE(FindInfoTokenAtCell(79, 36, 0), 0);
    SetCellSmokeRaw(80, 36, 0, 5);
    // These two are expected on every cell tested, and each case adds just what its own content
    // enables.
    const std::set<uint16_t> ground = {40349, 40420};   // the ground tile is everywhere
    struct Case {
        const char* what;
        int16_t x, y;
        std::set<uint16_t> extra;
    } cases[] = {
        {"ground only", 78, 36, {}},
        {"mine and token", 79, 36, {40358, 40371, 40429, 40354, 40367, 40428}},
        {"fog", 80, 36, {40483, 40484}},
        // The squad leader carries the token whose fall loses the mission.
        {"soldier", kLeaderX, kLeaderY, {40355, 40368, 40425, 40156, 40158, 40354, 40367, 40428}},
        {"tank centre", kTankX, kTankY, {40356, 40369, 40426}},
        {"reinforcement", kPointX, kPointY, {40357, 40370, 40427}},
        {"mission exit", 79, 38, {40360, 40432}},
        {"canister", 80, 38, {40353, 40366, 40424}},
    };
    for (const Case& c : cases) {
        g_ViewState.cursor.x = c.x, g_ViewState.cursor.y = c.y, g_ViewState.cursor.anchorSet = 0;
        // An answer of 0 picks nothing: the popup opens, sets its greying for the cell, and closes
        // without a command.
        SetMapPopupScript({{0, ""}});
        MapPopupMenu();
        std::set<uint16_t> want = ground;
        want.insert(c.extra.begin(), c.extra.end());
        // Walls and objects of the sample stand where they stand: keep only
        // the tile-slot entries the cell really has.
        std::set<uint16_t> got = EnabledPopupEntries();
        for (uint16_t id : {40350, 40351, 40352, 40421, 40422, 40423}) got.erase(id);
        EXPECT_EQ(got, want) << c.what;
    }
    // With an anchor: Delete entries for all the rectangle holds, no Edit or Select.
    g_ViewState.cursor.x = 80, g_ViewState.cursor.y = 51;
    g_ViewState.cursor.anchorX = kLeaderX, g_ViewState.cursor.anchorY = 36, g_ViewState.cursor.anchorSet = 1;
    // Sets the greying without opening the popup, so no script is needed.
    EnableMapPopupEntries();
    const std::set<uint16_t> got = EnabledPopupEntries();
    for (uint16_t id : {40349, 40355, 40358, 40354, 40483, 40353}) EXPECT_TRUE(got.count(id)) << id;
    for (uint16_t id : {40366, 40367, 40368, 40369, 40370, 40371, 40420, 40424, 40425})
        EXPECT_FALSE(got.count(id)) << id;
}

// Runs popup choices against the soldier first and then the point and the tank. The steps build on
// each other: the tool picked by one is the tool that the delete has to bring back.
TEST_F(CommandTest, PopupChoicesWorkOnTheCursorCell) {
    Start();
    OpenSampleAndLayContent();
    g_ViewState.cursor.x = kLeaderX, g_ViewState.cursor.y = kLeaderY, g_ViewState.cursor.level = 0;
    g_ViewState.cursor.anchorSet = 0;
    // A greyed entry cannot be chosen: the tank's is greyed on this cell.
    SetMapPopupScript({{40356, ""}});
    MapPopupMenu();
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    EXPECT_GE(FindVehicleAtCell(kTankX, kTankY, 0), 0);

    SetMapPopupScript({{40425, ""}});
    MapPopupMenu();
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    // Select entries turn what stands on the cell into the current tool and brush: tool 5 with the
    // soldier's class code 7.
    EXPECT_EQ(GetEditMode(), 5);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, kLeaderClass) << "the soldier's class code";
    EXPECT_EQ(g_Builder.popupOpen, 0);

    SetMapPopupScript({{40156, ""}});
    MapPopupMenu();
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    // Tool 6 is noted here because the delete further down must leave it in force.
    EXPECT_EQ(GetEditMode(), 6);
    EXPECT_EQ(g_ViewState.cursor.brushIndex, 0);

    SetBuilderDialogScript(102, {{DlgAction::Click, 1114, 0, {}}});   // "&Done": the close box is ignored here
    SetMapPopupScript({{40368, ""}});
    MapPopupMenu();
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    EXPECT_EQ(OpenedBuilderDialogs().back(), 102);

    SetMapPopupScript({{40355, ""}});
    MapPopupMenu();
    for (int i = 0; i < 4; ++i) CorePumpMessage();
    EXPECT_LT(FindCharacterAtCell(kLeaderX, kLeaderY, 0), 0) << "deleted";
    EXPECT_EQ(GetEditMode(), 6) << "the noted tool comes back";

    // The tank's cell: delete the vehicle; the reinforcement point: its dialog by side.
    g_ViewState.cursor.x = kPointX, g_ViewState.cursor.y = kPointY;
    // All three dialogs get a script, because the point's side decides which one opens. The other
    // two stay queued.
    for (int32_t id : {114, 167, 168}) SetBuilderDialogScript(id, {{DlgAction::Close, 0, 0, {}}});
    Post(40370);
    const int16_t tool = GetReinforcementPointTool(FindReinforcementPointAtCell(kPointX, kPointY, 0));
    // Tool 14 opens dialog 114, 15 opens 167 and any other tool 168. The tool is read from the
    // point and not assumed.
    EXPECT_EQ(OpenedBuilderDialogs().back(), tool == 14 ? 114 : tool == 15 ? 167 : 168);
    Post(40427);
    EXPECT_EQ(GetEditMode(), tool);
    g_ViewState.cursor.x = kTankX, g_ViewState.cursor.y = kTankY;
    // The cursor is now on the tank's centre, so the entry that was greyed on the soldier's cell
    // finds the vehicle and removes it.
    Post(40356);
    EXPECT_LT(FindVehicleAtCell(kTankX, kTankY, 0), 0);
}

// ---- Accelerators ----------------------------------------------------------------------------

struct AccelRow {
    // The key as a person would write it, with its modifiers in front. The test below takes this
    // text apart.
    const char* key;
    uint16_t id;
};
// Expected commands, written out in full and not read from the builder's table, so a changed row
// there is noticed. Two keys may share a command: Alt+T and Alt+Z both give 40128.
const AccelRow kTable151[] = {
    {"Shift+0", 40397},
    {"1", 40004},
    {"Shift+1", 40059},
    {"2", 40005},
    {"Shift+2", 40060},
    {"3", 40006},
    {"Shift+3", 40061},
    {"4", 40007},
    {"Shift+4", 40062},
    {"5", 40008},
    {"Shift+5", 40063},
    {"6", 40009},
    {"Shift+6", 40064},
    {"7", 40418},
    {"Shift+7", 40065},
    {"Shift+8", 40066},
    {"Shift+9", 40076},
    {"Shift+A", 40072},
    {"Ctrl+B", 40106},
    {"Alt+B", 40440},
    {"Shift+B", 40085},
    {"Ctrl+C", 40419},
    {"Alt+C", 40127},
    {"Shift+C", 40457},
    {"Ctrl+D", 40340},
    {"Alt+D", 40336},
    {"Shift+D", 40074},
    {"Ctrl+E", 40022},
    {"Shift+E", 40069},
    {"Ctrl+F", 40437},
    {"Shift+F", 40075},
    {"Ctrl+G", 40264},
    {"Alt+G", 40482},
    {"Shift+G", 40081},
    {"Ctrl+H", 40329},
    {"Shift+H", 40082},
    {"Ctrl+I", 40016},
    {"Ctrl+J", 40469},
    {"Alt+J", 40160},
    {"Shift+J", 40083},
    {"Alt+K", 40130},
    {"Shift+K", 40084},
    {"Ctrl+L", 40315},
    {"Alt+L", 40479},
    {"Ctrl+M", 40028},
    {"Alt+M", 40131},
    {"Shift+M", 40098},
    {"Ctrl+N", 40141},
    {"Alt+N", 40265},
    {"Shift+N", 40093},
    {"Ctrl+O", 40142},
    {"Ctrl+P", 40396},
    {"Alt+P", 40135},
    {"Ctrl+Q", 40101},
    {"Shift+Q", 40067},
    {"Alt+R", 40333},
    {"Shift+R", 40070},
    {"Ctrl+S", 40144},
    {"Shift+S", 40073},
    {"Alt+T", 40128},
    {"Shift+T", 40071},
    {"Ctrl+U", 40472},
    {"Shift+U", 40077},
    {"Ctrl+V", 40435},
    {"Shift+V", 40458},
    {"Delete", 40150},
    {"Shift+Esc", 40297},
    {"F10", 40165},
    {"F11", 40166},
    {"F12", 40167},
    {"F3", 40470},
    {"Alt+F4", 40146},
    {"F5", 40327},
    {"F6", 40328},
    {"F7", 40453},
    {"F8", 40451},
    {"F9", 40452},
    {"Ctrl+W", 40481},
    {"Shift+W", 40068},
    {"Ctrl+X", 40027},
    {"Alt+X", 40133},
    {"Shift+X", 40456},
    {"Ctrl+Y", 40148},
    {"Shift+Y", 40078},
    {"Ctrl+Z", 40147},
    {"Alt+Z", 40128},
    {"Shift+Z", 40455}};

TEST(BuilderAccelerators, EveryRowOfTable151) {
    std::set<std::string> keys;
    for (const AccelRow& r : kTable151) {
        std::string k = r.key;
        bool shift = false, ctrl = false, alt = false;
        // Strips one modifier per round until none is left, so their order in the text does not
        // matter. "Shift+Esc" becomes "Esc" with shift set.
        for (;;) {
            if (k.rfind("Shift+", 0) == 0) shift = true, k = k.substr(6);
            else if (k.rfind("Ctrl+", 0) == 0) ctrl = true, k = k.substr(5);
            else if (k.rfind("Alt+", 0) == 0) alt = true, k = k.substr(4);
            else break;
        }
        // Letters and digits have their own character code as virtual key. Function keys count on
        // from VK_F1, so "F11" is VK_F1 + 10. The length test keeps the plain letter F, as in
        // "Ctrl+F", out of that branch.
        int vk = 0;
        if (k == "Delete") vk = plat::VK_DELETE;
        else if (k == "Esc") vk = plat::VK_ESCAPE;
        else if (k.size() > 1 && k[0] == 'F') vk = plat::VK_F1 + std::stoi(k.substr(1)) - 1;
        else vk = k[0];
        // Modifiers are passed exactly as written, since one key can have several rows: G alone
        // has one each with Ctrl, Alt and Shift.
        EXPECT_EQ(BuilderAccelerator(vk, shift, ctrl, alt), r.id) << r.key;
        // insert reports false for a key already seen, so a combination listed twice fails here.
        EXPECT_TRUE(keys.insert(r.key).second) << r.key;
    }
    // Fails if a row is lost from the expected table, which the loop alone would not notice.
    EXPECT_EQ(keys.size(), 87u);
}

}  // namespace
