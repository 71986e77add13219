// The builder's start-up, status bar, pre-filter, accelerators and key loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "builder/menu_model.h"
#include "builder/outline.h"
#include "builder_fixture.h"
#include "map/cell_dialog.h"
#include "map/characters.h"
#include "map/switches.h"
#include "map/vehicles.h"
#include "sprite/sprite_sets.h"
#include "map/renderer.h"
#include "display/pcx.h"
#include "display/ports.h"
#include "core/filedialog.h"
#include "core/shell.h"
#include "core/types.h"
#include "startup/startup.h"
#include "support/dialog_user.h"
#include "support/sample_root.h"
#include "support/test_support.h"
#include "platform/dialog.h"
#include <SDL.h>
#include "platform/window_overlay.h"

namespace {

using buildertest::BuilderTest;

// Copies the texts so that the whole bar can be compared in one expectation. The result is a
// snapshot and does not follow later updates.
std::vector<std::string> Parts() {
    const StatusBarState& s = GetStatusBar();
    return std::vector<std::string>(s.parts, s.parts + kStatusParts);
}

TEST_F(BuilderTest, StartUpShowsTheSevenStatusParts) {
    Start();
    // The sixth part is the middle of the map whose size the seventh gives: 130 / 2 = 65 and 100 /
    // 2 = 50.
    EXPECT_EQ(Parts(), (std::vector<std::string>{"Zoom: 1/1", "Res: 1024x768", "Mode: Tile", "Hug: Off", "Level: 7",
                                                 "65,50,0", "130x100x7"}));
    EXPECT_FALSE(GetStatusBar().simple);
    EXPECT_GT(GetSurfaceSetCount(), 0) << "the start-up reset loaded the default map's sets";
    // The start-up's menu refresh: the current scroll speed, the status bar,
    // the display's mode checked and every mode it can show enabled.
    EXPECT_TRUE(IsMenuItemChecked(uint16_t(40463 + GetScrollSpeed())));
    EXPECT_TRUE(IsMenuItemChecked(40101));
    EXPECT_TRUE(IsMenuItemChecked(40167));
    EXPECT_FALSE(IsMenuItemChecked(40165));
    EXPECT_FALSE(IsMenuItemGrayed(40165));
    // The view lies below the menu bar and above the status bar.
    EXPECT_EQ(g_ViewState.view.top, kMenuBarHeight);
    // The bottom is exclusive, the first row that no longer belongs to the view.
    EXPECT_EQ(g_ViewState.view.bottom, 768 - kStatusBarHeight - 1);
    // The seven parts have equal whole widths: 1024 / 7 gives 146, so the last edge is 1022 and
    // two pixels stay over.
    EXPECT_EQ(GetStatusBar().rightEdges[6], 1024 / 7 * 7);
}

TEST_F(BuilderTest, ToolNamesOutsideTheTableShowADash) {
    Start();
    // The dash is wanted for a gap between named tools (7), for the number just past the last name
    // (24) and for numbers far outside or negative, which must not be used as an index.
    struct Case {
        int16_t tool;
        const char* part;
    } cases[] = {{0, "Mode: Tile"}, {6, "Mode: Relocate Char."}, {7, "Mode: -"},   {22, "Mode: Turrent"},
                 {23, "Mode: Lockable"}, {24, "Mode: -"},      {-1, "Mode: -"},    {200, "Mode: -"}};
    for (const Case& c : cases) {
        // The tool is written straight into the global, so the bar shows it only after the update
        // that follows.
        g_EditTool = c.tool;
        StatusBarUpdate();
        EXPECT_EQ(GetStatusBar().parts[2], c.part) << c.tool;
    }
}

TEST_F(BuilderTest, ResizeChangesTheViewAndThePartWidths) {
    Start();
    // The last edge is the view's width rounded down to a multiple of seven: 800 gives 114 * 7 =
    // 798 and 640 gives 91 * 7 = 637. At 1280x1024 the ports limit the view to 1024x768, so the
    // status bar's height no longer counts in its bottom.
    struct Case {
        int w, h, viewRight, viewBottom, lastEdge;
    } cases[] = {{800, 600, 800, 600 - kStatusBarHeight - 1, 798},
                 {1280, 1024, 1024, 768, 1022},   // the ports hold no more
                 {640, 480, 640, 480 - kStatusBarHeight - 1, 637}};
    for (const Case& c : cases) {
        // WM_SIZE carries the height in the upper 16 bits and the width in the lower: 800x600 is
        // 0x02580320.
        plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((uint32_t(c.h) << 16) | uint32_t(c.w)));
        EXPECT_EQ(g_ViewState.view.right, c.viewRight) << c.w;
        EXPECT_EQ(g_ViewState.view.bottom, c.viewBottom) << c.w;
        // The edges are read after this update, which lays the parts out for the new width.
        StatusBarUpdate();
        EXPECT_EQ(GetStatusBar().rightEdges[6], c.lastEdge) << c.w;
        // The first edge is the width of one part, 114 when the view is 800 wide.
        EXPECT_EQ(GetStatusBar().rightEdges[0], c.lastEdge / 7) << c.w;
    }
}

// The builder in a real SDL window under the dummy driver: the window's
// own events reach it.
class BuilderWindowTest : public BuilderTest {
protected:
    // The variable is 0 only while the window is created, so a real SDL window comes up. Back at
    // 1, it keeps later boxes and dialogs on their headless, scripted path.
    void OpenWindow() override {
        setenv("KEZ_HEADLESS", "0", 1);
        BuilderTest::OpenWindow();
        setenv("KEZ_HEADLESS", "1", 1);
    }
    // False as well during a screenshot run, so the tests of this class then skip themselves.
    bool WindowSystem() const { return plat::WindowSystemActive() && !testsupport::ShotRun(); }
    // SDL_PushEvent takes a non-const pointer, hence the copy, and returns 1 only when the event
    // was queued. A failed ASSERT leaves just this helper; the calling test goes on with the
    // failure recorded.
    static void PushSdl(const SDL_Event& e) {
        SDL_Event copy = e;
        ASSERT_EQ(SDL_PushEvent(&copy), 1);
    }
};

TEST_F(BuilderWindowTest, ResizingTheWindowShowsMoreMapAtTheSameScale) {
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    Start();
    // The size asked for is not always the size given: 1280x1024 is cut to a client area whose
    // view is exactly 1024x768, and 100x80 is raised to 320x240.
    struct Case {
        int askW, askH, clientW, clientH, viewRight, viewBottom;
    } cases[] = {{800, 600, 800, 600, 800, 600 - kStatusBarHeight - 1},
                 {1280, 1024, 1024, 768 + kStatusBarHeight + 1, 1024, 768},   // as far as the ports reach
                 {640, 480, 640, 480, 640, 480 - kStatusBarHeight - 1},
                 {100, 80, 320, 240, 320, 240 - kStatusBarHeight - 1}};
    for (const Case& c : cases) {
        plat::SetWindowSize(g_MainWindow, c.askW, c.askH);
        // The new size reaches the builder as a window event, so the message pump gets a few turns
        // before anything is read.
        for (int i = 0; i < 5; ++i) CorePumpMessage();
        int w = 0, h = 0;
        plat::GetClientSize(g_MainWindow, &w, &h);
        EXPECT_EQ(w, c.clientW) << c.askW;
        EXPECT_EQ(h, c.clientH) << c.askW;
        EXPECT_EQ(g_ViewState.view.top, kMenuBarHeight) << c.askW;
        EXPECT_EQ(g_ViewState.view.right, c.viewRight) << c.askW;
        EXPECT_EQ(g_ViewState.view.bottom, c.viewBottom) << c.askW;
        EXPECT_EQ(GetZoomScale(), 1) << "more map, not a larger picture";
        EXPECT_EQ(DisplayPort.width, c.viewRight) << "the picture copied covers the view";
        // One presented pixel for each pixel of the client area means that the picture was not
        // stretched.
        EXPECT_EQ(plat::PresentedFrame().size(), size_t(c.clientW) * size_t(c.clientH)) << "shown 1:1";
        StatusBarUpdate();
        // The same rounding as for a sent WM_SIZE: a view 320 wide ends its last part at 45 * 7 =
        // 315.
        EXPECT_EQ(GetStatusBar().rightEdges[6], c.viewRight / 7 * 7) << c.askW;
        EXPECT_EQ(GetStatusBar().parts[1], "Res: 1024x768") << "the display mode stays";
    }
}

TEST_F(BuilderWindowTest, ShiftHeldWhenTheFocusWentMakesNoShiftedCommand) {
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    Start();
    // Shift goes down and no key-up follows, as when the user leaves the window with the key held.
    // The lost focus must clear it, or the 3 below would be looked up as Shift+3.
    plat::InjectKey(plat::VK_SHIFT, 0x2A, true);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    PushSdl(e);
    for (int i = 0; i < 5; ++i) CorePumpMessage();
    // Back in the window, the key-up went elsewhere: "3" is view level 3.
    plat::InjectKey('3', 0x04, true);
    plat::InjectText("3");
    plat::InjectKey('3', 0x04, false);
    for (int i = 0; i < 10; ++i) CorePumpMessage();
    // View levels count from 0, so the key "3" gives level 2.
    EXPECT_EQ(GetViewLevel(), 2);
    EXPECT_EQ(CoreInput.lastChar, 0);
}

// The window's close button asks the Exit question in the window. A second
// close while it is up answers nothing: the designer's Yes still opens the
// Save As dialog, which the waiting close does not cancel, and the map is
// written before the builder ends.
int g_closeExits = 0;
// Whether the file exists is noted at the moment of the exit. A check after the loop could not
// tell a map written before the exit from one written after it.
bool g_savedAtExit = false;
std::string g_exitMapPath;
// Takes the place of the real exit through SetBuilderExitForTests, so the test process lives on.
// The count shows whether the two closes led to more than one exit.
void NoteCloseExit() {
    ++g_closeExits;
    g_savedAtExit = std::filesystem::is_regular_file(g_exitMapPath);
}

TEST_F(BuilderWindowTest, ACloseUnderTheExitQuestionLeavesTheAnswerToTheDesigner) {
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    Start();
    testsupport::ScopedEnv env;
    env.Set("KEZ_HEADLESS", "0");   // boxes and dialogs drawn in the window, as on a desktop
    plat::ShowWindow(g_MainWindow, true);
    // The steps below wait for controls drawn in the window, so they could not work with scripted
    // or headless dialogs.
    ASSERT_TRUE(plat::DialogsInteractive());
    g_closeExits = 0;
    g_savedAtExit = false;
    g_exitMapPath = dir.path() + "/Closed.MAP";
    SetBuilderExitForTests(NoteCloseExit);

    // Used twice: once to bring up the question and once more, from the first step, while the
    // question is showing.
    auto windowClose = [] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        PushSdl(e);
        SDL_Event quit{};
        quit.type = SDL_QUIT;   // the last window's close brings one
        PushSdl(quit);
    };
    using testsupport::Visible;
    bool askedAfterClose = false;
    testsupport::DialogUser user;
    // Each step pairs a condition with an action. This one waits for the question and then closes
    // the window a second time underneath it.
    user.Then([] { return Visible("box:Yes"); }, windowClose);
    // The condition is always true, so the step runs at the next check, when the second close has
    // been queued. Visibility is read before the click, because the click itself takes the
    // question away.
    user.Then([] { return true; }, [&] {
        askedAfterClose = Visible("box:Yes");
        testsupport::Click("box:Yes");
    });
    // Waiting until the question is gone as well keeps the path from being typed before the Save
    // As dialog has taken over.
    user.Then([] { return Visible("Name") && !Visible("box:Yes"); },
              [] { plat::InjectText(g_exitMapPath); });
    user.Then([] { return Visible("OK"); }, [] { testsupport::Click("OK"); });
    user.Install();

    windowClose();
    // The question and the save dialog run inside these pump calls. The loop stops at the first
    // noted exit and gives up after 40 turns.
    for (int i = 0; i < 40 && g_closeExits == 0; ++i) CorePumpMessage();
    // Both hooks come off before the checks. The steps refer to local variables of this test, and
    // the exit replacement would otherwise stay in place for the tests that follow.
    plat::SetAfterEachDialogFrame(nullptr);
    SetBuilderExitForTests(nullptr);
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(askedAfterClose) << "the question stayed up after the second close";
    EXPECT_EQ(g_closeExits, 1);
    EXPECT_TRUE(g_savedAtExit) << "the map was written before the builder ended";
}

TEST_F(BuilderWindowTest, TheDigitKeysAreViewLevelsOnAFrenchKeyboard) {
    if (!WindowSystem()) GTEST_SKIP() << "no window under this video driver";
    Start();
    // The key left of "2" types "&" unshifted on a French keyboard.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    // The scancode gives the key's position and the symbol what the French layout has there. A
    // lookup by symbol would find a quote and no view level.
    e.key.keysym.scancode = SDL_SCANCODE_4;
    e.key.keysym.sym = SDLK_QUOTE;
    PushSdl(e);
    SDL_Event text{};
    // The text event follows the key-down, as SDL sends it for a key that types something. The
    // accelerator has to swallow this too.
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "'");
    PushSdl(text);
    // The same event serves as the release: the key stays the same and only the type and state
    // change.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    PushSdl(e);
    for (int i = 0; i < 10; ++i) CorePumpMessage();
    // The fourth key of the row is level 3, counted from 0.
    EXPECT_EQ(GetViewLevel(), 3);
    EXPECT_EQ(CoreInput.lastChar, 0) << "the key typed nothing for the key loop";
}

TEST_F(BuilderTest, MenuHelpAndTheAnchorAroundAMenu) {
    Start();
    // WM_MENUSELECT has the item's id in the low word. While the pointer is on an item, the bar
    // switches to one simple text instead of its seven parts.
    plat::SendMessage(g_MainWindow, plat::WM_MENUSELECT, 40141, 1);
    EXPECT_TRUE(GetStatusBar().simple);
    EXPECT_EQ(GetStatusBar().simpleText, "Creates a new document");
    plat::SendMessage(g_MainWindow, plat::WM_MENUSELECT, 40470, 1);
    EXPECT_EQ(GetStatusBar().simpleText, "Zoom...") << "help that follows the menu text";

    // A drag on the map, its button still held.
    g_ViewState.cursor.anchorSet = 1;
    // With the button still down and the anchor set, the state is that of a user who opens a menu
    // in the middle of a selection.
    CoreInput.leftDown = 1;
    // An upper word of 0xFFFF together with a zero handle is how Windows reports that the menu was
    // closed.
    plat::SendMessage(g_MainWindow, plat::WM_MENUSELECT, uintptr_t(0xFFFF) << 16, 0);
    EXPECT_FALSE(GetStatusBar().simple);
    EXPECT_EQ(GetStatusBar().parts[0], " Ready ");
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 0) << "the click that closed the menu ends no selection";
    // Closing the menu removed the anchor but remembered it. The command that the user picked puts
    // it back first, so it can work on the selected cells.
    plat::SendMessage(g_MainWindow, plat::WM_COMMAND, 40264, 0);
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 1) << "the command sees the selection as it was";
}

// Calls the lookup directly, so the builder need not be started. Modifiers must match exactly: N
// has separate commands with Ctrl, Alt and Shift, and Ctrl+Shift+N gives 0, which means no
// command. Function keys are offsets from VK_F1, so +2 is F3 and +11 is F12.
TEST_F(BuilderTest, AcceleratorTableRows) {
    struct Case {
        int vk;
        bool shift, ctrl, alt;
        uint16_t command;
    } cases[] = {
        {'1', false, false, false, 40004}, {'7', false, false, false, 40418}, {'8', false, false, false, 0},
        {'1', true, false, false, 40059},  {'0', true, false, false, 40397},  {'N', false, true, false, 40141},
        {'N', false, false, true, 40265},  {'N', true, false, false, 40093},  {'Z', false, false, true, 40128},
        {'T', false, false, true, 40128},  {'H', false, true, false, 40329},  {plat::VK_DELETE, false, false, false, 40150},
        {plat::VK_ESCAPE, true, false, false, 40297}, {plat::VK_F1 + 2, false, false, false, 40470},
        {plat::VK_F1 + 3, false, false, true, 40146}, {plat::VK_F1 + 11, false, false, false, 40167},
        {plat::VK_NUMPAD0 + 1, false, false, false, 0}, {'N', true, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuilderAccelerator(c.vk, c.shift, c.ctrl, c.alt), c.command)
            << c.vk << " s" << c.shift << " c" << c.ctrl << " a" << c.alt;
}

TEST_F(BuilderTest, ATopRowDigitIsAViewLevelAndTypesNothing) {
    Start();
    // Key-down, text and key-up are injected in the order a keyboard produces them; the
    // accelerator must act on the first and drop the second.
    plat::InjectKey('3', 0x04, true);
    plat::InjectText("3");
    plat::InjectKey('3', 0x04, false);
    for (int i = 0; i < 10; ++i) CorePumpMessage();
    EXPECT_EQ(GetViewLevel(), 2);
    EXPECT_EQ(CoreInput.lastChar, 0) << "no character for the key loop";
    // Keypad digits are no accelerators: their characters reach the key loop.
    plat::InjectKey(plat::VK_NUMPAD0 + 3, 0x51, true);
    plat::InjectText("3");
    for (int i = 0; i < 10; ++i) CorePumpMessage();
    EXPECT_EQ(GetViewLevel(), 2);
    // The last character was 0 just before, so this 3 can only come from the keypad, and the
    // unchanged view level shows that it was not taken as a command.
    EXPECT_EQ(CoreInput.lastChar, '3');
}

TEST_F(BuilderTest, ModifierAcceleratorsPostTheirCommands) {
    Start();
    // Ctrl+J is Goto: it opens its dialog, answered here with "&Done".
    SetBuilderDialogScript(190, {{DlgAction::Click, 1226, 0, {}}});
    // Ctrl goes down before J and comes up after it, so it is held when J is looked up. The
    // command is posted and not run at once, which is why the pump has to turn before the dialog
    // opens.
    plat::InjectKey(plat::VK_CONTROL, 0x1D, true);
    plat::InjectKey('J', 0x24, true);
    plat::InjectKey('J', 0x24, false);
    plat::InjectKey(plat::VK_CONTROL, 0x1D, false);
    for (int i = 0; i < 20; ++i) CorePumpMessage();
    // The assertion guards the next line, since back() on an empty list is undefined.
    ASSERT_FALSE(OpenedBuilderDialogs().empty());
    EXPECT_EQ(OpenedBuilderDialogs().back(), 190);
    EXPECT_TRUE(BuilderDialogScriptsEmpty());
}

TEST_F(BuilderTest, KeyLoopKeys) {
    Start();
    const int16_t level = g_ViewState.cursor.level;
    // Posting WM_CHAR directly skips the accelerators, and each step of the key loop then handles
    // one character. Here "a" goes one level up and "z" comes back down.
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'a', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_ViewState.cursor.level, level + 1);
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'z', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_ViewState.cursor.level, level);

    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'l', 1);
    BuilderKeyLoopStep();
    // Tool 23 is the one the status bar calls "Lockable".
    EXPECT_EQ(g_EditTool, 23);

    // The scale is moved away from 1 first, or the check after "g" would pass without the key
    // doing anything.
    SetZoomScale(4);
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'g', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(GetZoomScale(), 1);

    // Only the change is checked, so the starting value of the preview does not matter.
    const int16_t preview = g_BrushPreview;
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'v', 1);
    BuilderKeyLoopStep();
    EXPECT_NE(g_BrushPreview, preview);

    const int32_t x0 = g_ViewState.view.originX;
    // The key is already up again when the step runs, and the single press still scrolls by 64
    // pixels.
    plat::InjectKey(plat::VK_RIGHT, 0x4D, true);
    plat::InjectKey(plat::VK_RIGHT, 0x4D, false);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_ViewState.view.originX, x0 + 64);

    // Space hides the menu bar and shows it again.
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ' ', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_Builder.menuHidden, 1);
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ' ', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_Builder.menuHidden, 0);
}

TEST_F(BuilderTest, TheRedrawBenchmarkReturnsToTheEditor) {
    Start();
    // The benchmark shows one box before it starts and one with the result, so two answers are
    // queued.
    plat::SetMessageBoxScript({plat::IDOK, plat::IDOK});
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'r', 1);
    BuilderKeyLoopStep();
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "starting...");
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "RefreshDisplay() 1000 sec run");
    // Finding the text at position 0 is a starts-with test; what follows the prefix is left open.
    EXPECT_EQ(plat::MessageBoxLog()[1].text.rfind("120 redraws: ", 0), 0u);
}

TEST_F(BuilderTest, DigitsTurnTheCharacterOnTheCursorCell) {
    Start();
    const CursorBlock& c = g_ViewState.cursor;
    ASSERT_EQ(PlaceCharacterAtCell(3, c.x, c.y, c.level), 1);
    // The low three bits of the class code hold a direction and the bits above them the class.
    // This is class 8 with direction 0, which is 16.
    g_CharacterPlacements[3].classCode = 8 * 2 + 0;
    DisplayOptions |= 4;
    // The keys lie around the 5 as on a keypad: 8 is facing 0 and the numbers go up clockwise
    // through 9, 6, 3, 2, 1, 4 and 7.
    struct Case {
        char key;
        int16_t facing;
    } cases[] = {{'8', 0}, {'9', 1}, {'6', 2}, {'3', 3}, {'2', 4}, {'1', 5}, {'4', 6}, {'7', 7}};
    for (const Case& k : cases) {
        plat::PostMessage(g_MainWindow, plat::WM_CHAR, uintptr_t(k.key), 1);
        BuilderKeyLoopStep();
        EXPECT_EQ(g_MsnChar[3].facing, k.facing) << k.key;
        // The direction in the class code is half a turn from the facing: key 8 with facing 0
        // gives 16 + 4 = 20, and key 2 with facing 4 gives 16 + 0 = 16.
        EXPECT_EQ(g_CharacterPlacements[3].classCode, 16 + ((k.facing + 4) & 7)) << k.key;
    }
    // The last case left facing 7, so any turn by the 5 would show.
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, '5', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_MsnChar[3].facing, 7) << "5 turns nothing";
}

TEST_F(BuilderTest, DigitsTurnTheTurretOfTheVehicleCentredOnTheCursorCell) {
    Start();
    const CursorBlock& c = g_ViewState.cursor;
    // A kind has ten sprites for each of its eight directions, offset by half a turn: the first is
    // base + ((facing + 4) & 7) * 10. Base 1 with facing 0 gives 1 + 40 = 41, and base 241 with
    // facing 3 gives 241 + 70 = 311. The kinds are thus 80 apart.
    struct Case {
        int16_t base;   // the vehicle's sprites when placed: its kind
        char key;
        int16_t sprite0, facing;
    } cases[] = {{1, '8', 41, 0},   {1, '9', 51, 1},   {1, '6', 61, 2},   {1, '3', 71, 3},
                 {1, '2', 1, 4},    {1, '1', 11, 5},   {1, '4', 21, 6},   {1, '7', 31, 7},
                 {81, '2', 81, 4},  {161, '8', 201, 0}, {241, '3', 311, 3}};
    for (const Case& k : cases) {
        // The case before left its vehicle on this cell, so it is taken off before another kind is
        // placed. The tool must be selected before placing, as it decides the sprites.
        RemoveVehicleAt(c.x, c.y, c.level);
        SelectTurretTool(k.base);
        ASSERT_EQ(PlaceVehicleAt(c.x, c.y, c.level), 1);
        const int16_t v = FindVehicleAtCell(c.x, c.y, c.level);
        ASSERT_GE(v, 0);
        plat::PostMessage(g_MainWindow, plat::WM_CHAR, uintptr_t(k.key), 1);
        BuilderKeyLoopStep();
        EXPECT_EQ(g_Vehicles[v].cells[0].sprite, k.sprite0) << k.base << " " << k.key;
        // The cells of a vehicle use consecutive sprites, so the last one checked here is eight
        // after the first: 41 and 49. Checking both ends shows that the whole vehicle turned.
        EXPECT_EQ(g_Vehicles[v].cells[8].sprite, k.sprite0 + 8) << k.base << " " << k.key;
        EXPECT_EQ(g_Vehicles[v].facing, k.facing) << k.base << " " << k.key;
    }
    // Off the centre nothing turns; 5 never turns.
    const int16_t v = FindVehicleAtCell(c.x, c.y, c.level);
    // The vehicle of the last case is still there, and its sprite serves as the reference for both
    // keys that must do nothing.
    const int16_t before = g_Vehicles[v].cells[0].sprite;
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, '5', 1);
    BuilderKeyLoopStep();
    // c refers to this same cursor, so c.x changes with it. The vehicle's index was therefore
    // looked up before the move.
    g_ViewState.cursor.x = int16_t(c.x + 1);
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, '8', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_Vehicles[v].cells[0].sprite, before);
}

TEST_F(BuilderTest, CommaClearsEveryHighlightAndIRevealsThePlayableArea) {
    Start();
    // The order is left, right, top, bottom, with right and bottom exclusive: columns 10 to 39 and
    // rows 5 to 29.
    g_MapBounds = MapBounds{10, 40, 5, 30};
    // Every cell starts unrevealed and with both flags set, so the counts below show what each key
    // changed and what it left alone.
    for (auto& level : g_MapCells)
        for (auto& row : level)
            for (MapCell& cell : row) cell.layer = 0, cell.flags |= CELL_PATH_SHOWN | CELL_MINE;
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ',', 1);
    BuilderKeyLoopStep();
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'i', 1);
    BuilderKeyLoopStep();
    int shown = 0, mines = 0, revealedInside = 0, revealedOutside = 0;
    for (int l = 0; l < kMapLevels; ++l)
        for (int y = 0; y < kMapHeight; ++y)
            for (int x = 0; x < kMapWidth; ++x) {
                const MapCell& cell = g_MapCells[l][y][x];
                shown += (cell.flags & CELL_PATH_SHOWN) != 0;
                mines += (cell.flags & CELL_MINE) != 0;
                const bool inside = x >= 10 && x < 40 && y >= 5 && y < 30;
                (inside ? revealedInside : revealedOutside) += cell.layer == 0xFF;
            }
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(mines, kMapCellCount) << "other flags stay";
    // The area is 30 * 25 = 750 cells, and "i" reveals it on all levels, not just the one in view.
    EXPECT_EQ(revealedInside, 30 * 25 * kMapLevels);
    EXPECT_EQ(revealedOutside, 0);
}

TEST_F(BuilderTest, UOpensTheCellInspectorOnTheCursorCell) {
    Start();
    // The cell is off the start position and has different x and y, so a stale or swapped
    // coordinate would show in the texts.
    g_ViewState.cursor.x = 21, g_ViewState.cursor.y = 17, g_ViewState.cursor.level = 0;
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'u', 1);
    BuilderKeyLoopStep();
    EXPECT_TRUE(g_CellInspector.shown);
    EXPECT_EQ(g_CellInspector.text[kInspX], "21");
    EXPECT_EQ(g_CellInspector.text[kInspY], "17");
}

// The character that the place or relocate tool holds is drawn through the
// highlight table; the others, and every one without a table, plain.
TEST_F(BuilderTest, TheSelectedCharacterIsDrawnHighlighted) {
    Start();
    ReadInMissionFlcs("Msn01");
    // The picture comparisons mean nothing without images, so a missing people set or image 16
    // stops the test here.
    ASSERT_GT(TileSetImageCount(GetPeopleSetNumber()), 0);
    const SpriteSet people = ObjAreaSet(GetPeopleSetNumber());
    ASSERT_NE(SpriteSetImage(&people, 16), nullptr) << "the image the placed character shows";
    const int16_t x = 20, y = 20, level = 0;
    ASSERT_EQ(PlaceCharacterAtCell(3, x, y, level), 1);
    DisplayOptions |= 4;
    // Draws only the character, on a cleared port, and returns a copy. The copy is needed because
    // each call draws into the same port again.
    auto picture = [&] {
        ClearMapPort();
        MapProgram().DrawCharacterAtCell(x, y, level, 300, 300);
        const Port* p = MapPort();
        return std::vector<uint8_t>(p->pixels, p->pixels + size_t(p->pitch) * size_t(p->rows));
    };
    // The empty port is the reference for the check that the plain drawing produced any pixels at
    // all.
    const std::vector<uint8_t> blank = [] {
        ClearMapPort();
        const Port* p = MapPort();
        return std::vector<uint8_t>(p->pixels, p->pixels + size_t(p->pitch) * size_t(p->rows));
    }();
    SetEditMode(0);
    g_CharacterPlacements[3].classCode = 16;   // an image the sample people set has
    const std::vector<uint8_t> plain = picture();
    ASSERT_NE(plain, blank);
    // The highlight needs three things together: a tool that holds a character, a brush index
    // equal to this character's number, and a loaded table. The rest of the test takes away the
    // second and then the third.
    SetEditMode(6);
    g_ViewState.cursor.brushIndex = 3;
    ASSERT_NE(HighlightRemap(), nullptr);
    const std::vector<uint8_t> lit = picture();
    EXPECT_NE(lit, plain);
    // Only zero against non-zero is compared, as the highlight may change colours but not the
    // shape. The loop stops at the first difference to avoid one failure for every pixel.
    for (size_t i = 0; i < lit.size(); ++i)
        if ((lit[i] != 0) != (plain[i] != 0)) {
            ADD_FAILURE() << "the highlight covers other pixels than the plain image, at " << i;
            break;
        }
    g_ViewState.cursor.brushIndex = 4;   // another character is selected
    EXPECT_EQ(picture(), plain);
    g_ViewState.cursor.brushIndex = 3;
    // A failed load returns 0 and leaves no table behind, so even the selected character is drawn
    // plain. This comes last because the table is gone afterwards.
    EXPECT_EQ(LoadHighlightRemap("no such table"), 0);
    EXPECT_EQ(picture(), plain);
}

}  // namespace

namespace {

TEST_F(BuilderTest, PaintingARectangleWithTheMouseAndUndo) {
    Start();
    SetEditMode(0);
    SetBrushTileSet(0);
    SetBrushTileIndex(5);
    // The value a painted slot holds: the present bit together with tile index 5 moved to its
    // place. Tile set 0 adds no bits.
    const uint16_t brush = uint16_t(kSlotPresent | (5 << kSlotIndexShift));
    // A mouse event takes effect over several steps of the mouse loop, so each injected event is
    // followed by six.
    auto steps = [] {
        for (int i = 0; i < 6; ++i) BuilderMouseStepOnce();
    };
    plat::InjectMouseMove(300, 250);
    steps();
    // The first corner is copied now, because the cursor moves on with the drag.
    const int16_t ax = g_ViewState.cursor.x, ay = g_ViewState.cursor.y;
    plat::InjectMouseButton(1, true, 300, 250, 1);
    steps();
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 1);
    plat::InjectMouseMove(700, 500);
    steps();
    const int16_t bx = g_ViewState.cursor.x, by = g_ViewState.cursor.y;
    ASSERT_TRUE(ax != bx || ay != by) << "the cursor followed the mouse";
    // The old slots are kept while the button is still down. The tool is applied only on release,
    // so the map is unchanged at this point.
    std::vector<uint16_t> before;
    // A drag may run towards smaller coordinates, so the corners are sorted before they are used
    // as loop limits.
    const int16_t x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
    for (int16_t y = y0; y <= y1; ++y)
        for (int16_t x = x0; x <= x1; ++x) before.push_back(g_MapCells[0][y][x].slot[0]);
    plat::InjectMouseButton(1, false, 700, 500, 1);
    steps();
    EXPECT_EQ(g_ViewState.cursor.anchorSet, 0);
    for (int16_t y = y0; y <= y1; ++y)
        for (int16_t x = x0; x <= x1; ++x) EXPECT_EQ(g_MapCells[0][y][x].slot[0], brush) << x << "," << y;
    // Fails only when both neighbours hold the brush, one below the rectangle and one to its
    // right, so a single one that already had this tile does no harm.
    EXPECT_EQ(g_MapCells[0][y1 + 1][x0].slot[0] == brush && g_MapCells[0][y0][x1 + 1].slot[0] == brush, false)
        << "nothing beyond the rectangle";

    // "[" undoes the whole rectangle as one step. The counter k walks the cells in the same row
    // order in which they were saved.
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, '[', 1);
    BuilderKeyLoopStep();
    size_t k = 0;
    for (int16_t y = y0; y <= y1; ++y)
        for (int16_t x = x0; x <= x1; ++x) EXPECT_EQ(g_MapCells[0][y][x].slot[0], before[k++]) << x << "," << y;
    // "]" applies the undone painting again; one corner stands for the rectangle.
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ']', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_MapCells[0][y0][x0].slot[0], brush);
}

}  // namespace

namespace {

// The screen port as it stands, row after row.
std::vector<uint8_t> ScreenPixels() {
    // Rows are copied one at a time because the pitch can be larger than the width. The padding
    // stays out, so comparisons see only visible pixels.
    std::vector<uint8_t> px;
    for (int y = 0; y < ScreenPort.height; ++y)
        px.insert(px.end(), ScreenPort.pixels + size_t(y) * size_t(ScreenPort.pitch),
                  ScreenPort.pixels + size_t(y) * size_t(ScreenPort.pitch) + size_t(ScreenPort.width));
    return px;
}

// Counts the positions where two pictures differ. Comparison ends with the shorter one, so a
// difference in size alone is not counted.
size_t Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

void MouseSteps() {
    for (int i = 0; i < 6; ++i) BuilderMouseStepOnce();
}

// The left button pressed at (x, y) with the mouse brought there first.
void PressAt(int x, int y) {
    // The move is processed before the press, so the cursor is already on the cell under (x, y)
    // when the anchor is set there.
    plat::InjectMouseMove(x, y);
    MouseSteps();
    plat::InjectMouseButton(1, true, x, y, 1);
    MouseSteps();
}

// With the button held from PressAt this drags the selection; without an anchor it only moves the
// cursor.
void MoveTo(int x, int y) {
    plat::InjectMouseMove(x, y);
    MouseSteps();
}

// Dragging a rectangle: the outline follows the cursor in colour 253
// through the outer corners of the selected cells, comes off exactly, is
// never put back over a newer picture, and is gone once the tool is applied.
TEST_F(BuilderTest, DraggingASelectionDrawsItsOutline) {
    Start();
    SetEditMode(0);
    SetBrushTileSet(0);
    SetBrushTileIndex(5);
    PressAt(300, 250);
    ASSERT_EQ(g_ViewState.cursor.anchorSet, 1);
    EXPECT_EQ(SelectionOutlinePixels(), 0) << "nothing to outline before the cursor moves";
    MoveTo(340, 560);
    // A reference, so the checks below see the anchor and cursor as they are at that moment, also
    // after later moves.
    const CursorBlock& c = g_ViewState.cursor;
    ASSERT_TRUE(c.x != c.anchorX && c.y != c.anchorY)
        << "the cursor followed the mouse: " << c.anchorX << "," << c.anchorY << " to " << c.x << "," << c.y;
    const int32_t recorded = SelectionOutlinePixels();
    EXPECT_GT(recorded, 4 * 64) << "four lines, each longer than a cell";
    const std::vector<uint8_t> drawn = ScreenPixels();

    // The four corners: top of the topmost cell, right of the rightmost,
    // bottom of the lowest, left of the leftmost.
    const int16_t x0 = std::min(c.anchorX, c.x), x1 = std::max(c.anchorX, c.x);
    const int16_t y0 = std::min(c.anchorY, c.y), y1 = std::max(c.anchorY, c.y);
    // The offsets go from a cell's view position to the tips of its diamond, which is 128 wide and
    // 64 high: top (64,0), right (128,32), bottom (64,64) and left (0,32).
    struct Corner {
        int16_t x, y;
        int32_t dx, dy;
    } corners[] = {{x0, y0, 64, 0}, {x1, y0, 128, 32}, {x1, y1, 64, 64}, {x0, y1, 0, 32}};
    const ViewBlock& v = g_ViewState.view;
    int inView = 0;
    for (const Corner& k : corners) {
        int32_t vx = 0, vy = 0;
        CellToView(k.x, k.y, c.level, &vx, &vy);
        vx += k.dx, vy += k.dy;
        // A corner outside the view has no outline pixel to look at. The count after the loop
        // makes sure that at least two corners were really checked.
        if (vx < v.left || vx >= v.right || vy < v.top || vy >= v.bottom) continue;
        ++inView;
        EXPECT_EQ(PortGetPixel(&ScreenPort, int16_t(vx), int16_t(vy)), kSelectionOutlineColour)
            << "corner of cell " << k.x << "," << k.y;
    }
    EXPECT_GE(inView, 2);

    // Off and on again: exactly the same pictures.
    EraseSelectionOutline();
    const std::vector<uint8_t> erased = ScreenPixels();
    // The difference can be smaller than the recorded count, because a map pixel under the outline
    // may already have its colour. It can never be larger, as erasing may touch only recorded
    // pixels.
    EXPECT_GT(Differences(drawn, erased), size_t(recorded) / 2);
    EXPECT_LE(Differences(drawn, erased), size_t(recorded));
    EXPECT_EQ(SelectionOutlinePixels(), 0);
    DrawSelectionOutline();
    EXPECT_EQ(Differences(ScreenPixels(), drawn), 0u);

    // A moving cursor takes its old outline along: the picture after the
    // move is the one an outline drawn afresh gives.
    MoveTo(380, 520);
    const std::vector<uint8_t> moved = ScreenPixels();
    EraseSelectionOutline();
    DrawSelectionOutline();
    EXPECT_EQ(Differences(ScreenPixels(), moved), 0u);

    // The view redrawn under the outline (a key or command while dragging):
    // the kept pixels are older than the picture and are not put back.
    RefreshViewNoBlit();
    const std::vector<uint8_t> redrawn = ScreenPixels();
    // After the redraw this call must drop its kept pixels without writing them; the picture
    // therefore stays equal to the redrawn one.
    EraseSelectionOutline();
    EXPECT_EQ(Differences(ScreenPixels(), redrawn), 0u);

    // Releasing the button applies the tool; no outline stays behind.
    DrawSelectionOutline();
    plat::InjectMouseButton(1, false, 380, 520, 1);
    MouseSteps();
    EXPECT_EQ(c.anchorSet, 0);
    EXPECT_EQ(SelectionOutlinePixels(), 0);
    // The map itself may use the outline's colour, so the pixels are counted before and after a
    // move and not expected to be zero.
    int outlinePixels = 0;
    for (uint8_t p : ScreenPixels()) outlinePixels += p == kSelectionOutlineColour;
    MoveTo(300, 250);
    int after = 0;
    for (uint8_t p : ScreenPixels()) after += p == kSelectionOutlineColour;
    EXPECT_EQ(after, outlinePixels) << "moving without an anchor draws no outline";
}

// An arrow key scrolls the view with the outline taken off first, so no
// piece of it is carried along by the scroll.
TEST_F(BuilderTest, ArrowKeysTakeTheOutlineOffBeforeScrolling) {
    Start();
    // The drag is left unfinished, with the button held, so an outline is on the screen when the
    // arrow key arrives.
    PressAt(300, 250);
    MoveTo(340, 560);
    ASSERT_GT(SelectionOutlinePixels(), 0);
    const int32_t x0 = g_ViewState.view.originX;
    plat::InjectKey(plat::VK_RIGHT, 0x4D, true);
    plat::InjectKey(plat::VK_RIGHT, 0x4D, false);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_ViewState.view.originX, x0 + 64);
    EXPECT_EQ(SelectionOutlinePixels(), 0);
    // What the scroll kept matches a fresh drawing of the view.
    const std::vector<uint8_t> scrolled = ScreenPixels();
    RefreshViewNoBlit();
    const std::vector<uint8_t> fresh = ScreenPixels();
    // Counts only pixels that have the outline's colour after the scroll but not in a fresh
    // drawing, since the map may contain that colour too.
    int outline = 0;
    for (size_t i = 0; i < scrolled.size(); ++i)
        outline += scrolled[i] == kSelectionOutlineColour && fresh[i] != kSelectionOutlineColour;
    EXPECT_EQ(outline, 0);
}

// Space gives the menu bar's rows to the view and takes them back.
TEST_F(BuilderTest, SpaceLaysTheViewOutForTheMenuBar) {
    Start();
    const int16_t bottom = g_ViewState.view.bottom;
    ASSERT_EQ(g_ViewState.view.top, kMenuBarHeight);
    // Mark the band under the menu bar, which the view does not cover yet.
    constexpr uint8_t kMark = 201;
    // The rectangle covers the full width of the screen port from row 0 down to where the view
    // starts.
    Rect16 band{0, 0, 1024, int16_t(kMenuBarHeight)};
    PortFillRect(&ScreenPort, &band, kMark);
    auto marked = [&] {
        int n = 0;
        for (int16_t y = 0; y < kMenuBarHeight; ++y)
            for (int16_t x = 0; x < 1024; ++x) n += PortGetPixel(&ScreenPort, x, y) == kMark;
        return n;
    };
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ' ', 1);
    BuilderKeyLoopStep();
    ASSERT_EQ(g_Builder.menuHidden, 1);
    EXPECT_EQ(g_ViewState.view.top, 0);
    EXPECT_EQ(g_ViewState.view.bottom, bottom);
    // A tenth of the band may still have the mark's colour, because the map drawn there can use it
    // as well.
    EXPECT_LT(marked(), 1024 * kMenuBarHeight / 10) << "the band shows the map now";
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, ' ', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_Builder.menuHidden, 0);
    EXPECT_EQ(g_ViewState.view.top, kMenuBarHeight);
    // The rows are gained and given back at the top only; the bottom edge stays where it was
    // throughout.
    EXPECT_EQ(g_ViewState.view.bottom, bottom);
}

// The "+" screen shot's save dialog lists pictures: start-up stores the
// PCX filter of the texts.
TEST_F(BuilderTest, TheScreenShotSaveDialogListsPictures) {
    Start();
    char stored[256] = {};
    // The call fills the buffer with the filter kept in slot 3, and the size keeps it within the
    // 256 bytes.
    SetFileFilter(stored, 3, int32_t(sizeof stored));
    const std::string filter = stored;
    // The filter is a description and a pattern separated by bars, and the test wants the first
    // pattern. If no second bar follows, end is npos and substr takes the rest of the text.
    const size_t bar = filter.find('|');
    ASSERT_NE(bar, std::string::npos) << filter;
    const size_t end = filter.find('|', bar + 1);
    const std::string first = filter.substr(bar + 1, end - bar - 1);
    // The pattern has to match in either case, and must turn down the builder's other file types.
    EXPECT_TRUE(plat::MatchFilePattern(first, "view.pcx")) << filter;
    EXPECT_TRUE(plat::MatchFilePattern(first, "VIEW.PCX")) << filter;
    EXPECT_FALSE(plat::MatchFilePattern(first, "test.flt")) << filter;
    EXPECT_FALSE(plat::MatchFilePattern(first, "msn01.map")) << filter;
}

TEST_F(BuilderTest, KeysWithBoxesAndDialogs) {
    Start();
    // "c" asks first; only Yes takes every item away.
    g_ItemTable[3].location = 7;
    // An item is recorded both in the item table and in a character's mesh. The key must clear
    // both places, and -1 is the empty value in each.
    g_MsnChar[2].mesh[1][0][0] = 3;
    plat::SetMessageBoxScript({plat::IDNO});
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'c', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_MsnChar[2].mesh[1][0][0], 3);
    plat::SetMessageBoxScript({plat::IDYES});
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'c', 1);
    BuilderKeyLoopStep();
    EXPECT_EQ(g_MsnChar[2].mesh[1][0][0], -1);
    EXPECT_EQ(g_ItemTable[3].location, -1);
    // The log goes on across both questions, the one answered No and the one answered Yes.
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "Confirm") << "no line end";

    // Emptied so that the next size check counts only the box of the "m" key.
    plat::ClearMessageBoxLog();
    plat::SetMessageBoxScript({plat::IDOK});
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, 'm', 1);
    BuilderKeyLoopStep();
    ASSERT_EQ(plat::MessageBoxLog().size(), 1u);
    EXPECT_EQ(plat::MessageBoxLog()[0].caption, "MEMORY");
    EXPECT_EQ(plat::MessageBoxLog()[0].text.rfind("objareas: ", 0), 0u);

    // "+" writes the view as an 8-bit PCX where the save dialog says.
    const std::string shot = dir.path() + "/shot.pcx";
    plat::SetDialogScript({{true, shot}});
    plat::PostMessage(g_MainWindow, plat::WM_CHAR, '+', 1);
    BuilderKeyLoopStep();
    // The buffer has room for a full 1024x768 picture at one byte per pixel. A decode result of 1
    // shows that the file exists and can be read as a PCX.
    std::vector<uint8_t> pixels(1024 * 768);
    EXPECT_EQ(PcxDecodeToPort(shot.c_str(), &PicPort, pixels.data(), int32_t(pixels.size())), 1);
}

}  // namespace

namespace {

TEST_F(BuilderTest, ARestoreCentresTheViewOnTheCursorAndScrollBarsMoveNoView) {
    Start();
    // The cursor is put away from the middle of the view, so centring on it can be told from
    // leaving the view alone.
    g_ViewState.cursor.x = 30;
    g_ViewState.cursor.y = 70;
    int16_t x = 0, y = 0;
    plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((600u << 16) | 800u));
    GetViewCentreCell(&x, &y);
    EXPECT_NE(x, 30) << "a plain resize keeps the view where it was";
    // 0xF120 is the Windows restore command. It only sets the flag; the WM_SIZE that follows does
    // the centring and clears the flag, so later resizes are plain again.
    plat::SendMessage(g_MainWindow, plat::WM_SYSCOMMAND, 0xF120, 0);
    EXPECT_EQ(g_Builder.restore, 1);
    plat::SendMessage(g_MainWindow, plat::WM_SIZE, 0, intptr_t((768u << 16) | 1024u));
    GetViewCentreCell(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(g_Builder.restore, 0);

    const int32_t ox = g_ViewState.view.originX, oy = g_ViewState.view.originY;
    // Code 1 is one line down and code 0 one line up. Sixty lines down stop at 50, the end of the
    // range, and three up from there give 47.
    for (int i = 0; i < 60; ++i) plat::SendMessage(g_MainWindow, plat::WM_VSCROLL, 1, 0);
    EXPECT_EQ(g_Builder.vScroll, 50);
    for (int i = 0; i < 3; ++i) plat::SendMessage(g_MainWindow, plat::WM_VSCROLL, 0, 0);
    EXPECT_EQ(g_Builder.vScroll, 47);
    plat::SendMessage(g_MainWindow, plat::WM_VSCROLL, 2, 0);   // a page: nothing
    EXPECT_EQ(g_Builder.vScroll, 47);
    // The scroll bar's position is only a number kept by the builder; the view's origin is the
    // same as before all the messages.
    EXPECT_EQ(g_ViewState.view.originX, ox);
    EXPECT_EQ(g_ViewState.view.originY, oy);
}

}  // namespace

namespace {
using BuilderDeathTest = buildertest::BuilderTest;

// The builder cannot run without its weapon pictures: a damaged
// Obj/Weapons.obj ends it with the fatal code, not as a plain quit.
TEST_F(BuilderDeathTest, ADamagedWeaponsFileEndsWithTheFatalCode) {
    // The sample files are copied into the test's own directory, so the damage below does not
    // reach the ones other tests use.
    const std::string root = dir.path() + "/tarrow";
    std::filesystem::copy(testsupport::SampleRoot(), root, std::filesystem::copy_options::recursive);
    const std::string weapons = root + "/Obj/Weapons.obj";
    std::filesystem::resize_file(weapons, std::filesystem::file_size(weapons) / 2);
    // The start directory is the parent of the copied folder, not the folder itself.
    g_StartDirectory = dir.path();
    // The block runs in a child process, so its exit does not end the test program. If RunGame
    // returned normally, CoreExitGame would end the child as a plain quit and the exit code would
    // not match. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            Program().RunGame();
            CoreExitGame();
        },
        ::testing::ExitedWithCode(kExitFatal), "");
}
}  // namespace
