// The dialog layer: the modal loop and its message routing, the file
// dialog's listing, matching and choices, a test user driving the dialog
// with mouse and keys, our renderer over the picture, and the PNG writer.
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "platform/dialog.h"
#include "platform/platform.h"
#include "support/dialog_user.h"
#include "support/ffmpeg_oracle.h"
#include "support/png_check.h"
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<plat::Msg> g_dialogSeen;   // what reached the window procedure

intptr_t DialogRecordingProc(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    g_dialogSeen.push_back(plat::Msg{plat::kMainWindow, msg, wparam, lparam, 0});
    return 0;
}

const plat::AccelTable kAccels{{{plat::VK_F10, 40001}}};

// One pass of a program's pump: at most one message, accelerators first,
// then what the pass drew is shown.
void PumpDialogs() {
    plat::Msg m;
    if (plat::PeekMessage(&m, 0, 0, 0, true) && !plat::TranslateAccelerator(plat::kMainWindow, &kAccels, m))
        plat::DispatchMessage(m);
    plat::FlushPresent();
}

// Passes until the queue is empty and the dialog layer has settled.
void Drain() {
    for (int i = 0; i < 12; ++i) PumpDialogs();
}

bool Seen(uint32_t message) {
    for (const plat::Msg& m : g_dialogSeen)
        if (m.message == message) return true;
    return false;
}

class DialogTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::UseFakeClock(true, 5000);
        g_dialogSeen.clear();
        root_ = dir.path();
    }
    void Touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << "x";
    }
    void OpenWindow() {
        plat::WindowDesc desc;
        desc.title = "test";
        desc.proc = DialogRecordingProc;
        plat::CreateMainWindow(desc);
        plat::FlushMessages();
    }
    std::string Root() const { return root_.string(); }
    // A root with a folder, a map and a text file, the window open, and an
    // Open dialog on the root that offers maps or all files.
    plat::FileDialogDesc MapsOrAllFiles() {
        Touch("Maps/deep.map");
        Touch("one.MAP");
        Touch("notes.txt");
        OpenWindow();
        plat::SetDialogsInteractiveForTests(true);
        plat::FileDialogDesc desc;
        desc.title = "Open";
        desc.folder = Root();
        desc.filters = {{"Maps (*.map)", "*.map"}, {"All Files (*.*)", "*.*"}};
        return desc;
    }
    // A file dialog on the root offering a name; the user reads it first
    // (the field has the keyboard), types a name and presses Enter.
    bool TypeAName(bool save, const char* offered, const char* typed, std::string* chosen) {
        plat::FileDialogDesc desc;
        desc.save = save;
        desc.folder = Root();
        desc.fileName = offered;
        static const char* text;
        text = typed;
        testsupport::DialogUser user;
        user.Then([] { return testsupport::Visible("Name"); }, [] {});
        user.Then([] { return true; }, [] {
            plat::InjectText(text);
            testsupport::Press(plat::VK_RETURN);
        });
        user.Install();
        const bool ok = plat::FileDialog(desc, PumpDialogs, chosen);
        EXPECT_TRUE(user.Done()) << typed;
        return ok;
    }

    fs::path root_;
};

// ---- Matching, listing and choices --------------------------------------------

TEST_F(DialogTest, PatternsMatchLikeTheFileDialogsDo) {
    struct Case {
        const char* patterns;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},          {"*.*", "a.b.c", true},           {"", "anything", true},
        {"*.map", "ALPHA.MAP", true},     {"*.map", "alpha.map.bak", false}, {"*.map", "map", false},
        {"*.pcx;*.bmp", "shot.BMP", true}, {"*.pcx; *.bmp", "shot.bmp", true}, {"*.pcx;*.bmp", "shot.png", false},
        {"a?c.*", "abc.txt", true},       {"a?c.*", "ac.txt", false},       {"*b*", "aaabccc", true},
        {"*", "x", true},                 {";", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, plat::MatchFilePattern(c.patterns, c.name)) << c.patterns << " / " << c.name;
}

TEST_F(DialogTest, ListFolderShowsFoldersFirstSortedWithoutCase) {
    Touch("b.txt");
    Touch("A.txt");
    Touch(".hidden");
    Touch("Zeta/x");
    Touch("alpha/x");
    std::vector<plat::FolderEntry> list;
    ASSERT_TRUE(plat::ListFolder(Root(), &list));
    std::vector<std::string> names;
    for (const auto& e : list) names.push_back((e.folder ? "/" : "") + e.name);
    EXPECT_EQ((std::vector<std::string>{"/alpha", "/Zeta", "A.txt", "b.txt"}), names);
    EXPECT_FALSE(plat::ListFolder(Root() + "/missing", &list));
    EXPECT_TRUE(list.empty());
}

TEST_F(DialogTest, ChoicesForOpenAndSave) {
    Touch("maps/one.map");
    using C = plat::FileChoice;
    struct Case {
        bool save;
        const char* typed;
        C choice;
        const char* path;   // relative to the root; null: not checked
    } cases[] = {
        {false, "maps/one.map", C::Accept, "maps/one.map"},
        {false, "maps/two.map", C::NoFile, nullptr},
        {false, "maps", C::EnterFolder, "maps"},
        {false, "maps/../maps/", C::EnterFolder, "maps"},
        {false, "   ", C::NoName, nullptr},
        {true, "maps/two.map", C::Accept, "maps/two.map"},        // a new file: only the folder must exist
        {true, "maps/one.map", C::ConfirmOverwrite, "maps/one.map"},
        {true, "nowhere/two.map", C::NoFolder, nullptr},
        {false, "nowhere/one.map", C::NoFolder, nullptr},
    };
    for (const Case& c : cases) {
        std::string full;
        EXPECT_EQ(c.choice, plat::CheckFileChoice(c.save, Root(), c.typed, &full)) << c.typed;
        if (c.path) {
            EXPECT_EQ((root_ / c.path).lexically_normal().string(), full) << c.typed;
        }
    }
    std::string full;
    EXPECT_EQ(C::Accept, plat::CheckFileChoice(false, "/", Root() + "/maps/one.map", &full)) << "absolute names";
}

// ---- The modal loop ------------------------------------------------------------

TEST_F(DialogTest, WhileOpenInputGoesToTheDialogAndEverythingElseToTheWindow) {
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    int frames = 0;
    int result = plat::RunModalDialog(
        [&] {
            if (frames == 0) {
                plat::InjectKey(plat::VK_F10, 0x44, true);   // an accelerator: must not fire
                plat::InjectText("q");
                plat::InjectMouseButton(1, true, 10, 10, 1);
                plat::PostMessage(plat::kMainWindow, plat::WM_USER + 5, 1, 2);
            }
            ImGui::Begin("probe");
            ImGui::End();
            return ++frames == 12 ? 77 : plat::kDialogOpen;
        },
        PumpDialogs, -3);
    EXPECT_EQ(77, result);
    EXPECT_TRUE(Seen(plat::WM_USER + 5));
    EXPECT_FALSE(Seen(plat::WM_KEYDOWN));
    EXPECT_FALSE(Seen(plat::WM_CHAR));
    EXPECT_FALSE(Seen(plat::WM_LBUTTONDOWN));
    EXPECT_FALSE(Seen(plat::WM_COMMAND));
    EXPECT_FALSE(plat::DialogOpen());

    // Closed: input reaches the window procedure again.
    plat::InjectText("r");
    PumpDialogs();
    EXPECT_TRUE(Seen(plat::WM_CHAR));
}

TEST_F(DialogTest, CloseRequestEndsTheDialogAndNestingIsRefused) {
    OpenWindow();
    int frames = 0, nested = 0;
    int result = plat::RunModalDialog(
        [&] {
            if (frames++ == 1) {
                nested = plat::RunModalDialog([] { return 5; }, PumpDialogs, -9);
                plat::InjectCloseRequest();
            }
            return plat::kDialogOpen;
        },
        PumpDialogs, -3);
    EXPECT_EQ(-3, result);
    EXPECT_EQ(-9, nested);
    EXPECT_FALSE(Seen(plat::WM_CLOSE));
}

// Under test a modal dialog nobody drives and that never ends itself is
// closed and reported: a test never waits on a person.
TEST_F(DialogTest, AModalDialogNobodyDrivesIsClosedAndReported) {
    OpenWindow();
    testsupport::UnscriptedDialogs nobody;
    EXPECT_EQ(-4, plat::RunModalDialog([] { return plat::kDialogOpen; }, PumpDialogs, -4));
    EXPECT_EQ(1, nobody.count());
}

// Nobody to answer (no script answer and no stand-in user, whether or not
// the dialog could be drawn): the dialog cancels at once, and in a test that
// is reported, not taken silently.
TEST_F(DialogTest, AFileDialogNobodyAnswersCancelsAndIsReported) {
    OpenWindow();
    for (bool drawable : {false, true}) {
        plat::SetDialogsInteractiveForTests(drawable);
        plat::FileDialogDesc desc;
        desc.title = "Open";
        std::string chosen = "unchanged";
        testsupport::UnscriptedDialogs nobody;
        EXPECT_FALSE(plat::FileDialog(desc, PumpDialogs, &chosen)) << drawable;
        EXPECT_EQ("unchanged", chosen);
        EXPECT_EQ(1, nobody.count()) << drawable;
    }
    // A script that ends before the dialog does: the rest is unanswered.
    Touch("old.pcx");
    plat::FileDialogDesc save;
    save.save = true;
    save.title = "SAVE AS";
    save.folder = Root();
    std::string chosen;
    testsupport::UnscriptedDialogs nobody;
    plat::SetDialogScript({{true, "old.pcx"}});   // replace it? nobody says
    EXPECT_FALSE(plat::FileDialog(save, PumpDialogs, &chosen));
    EXPECT_EQ(1, nobody.count());
}

// ---- A test user drives the file dialog -------------------------------------------

using testsupport::Click;
using testsupport::DialogUser;
using testsupport::Press;
using testsupport::Visible;

TEST_F(DialogTest, MouseUserGoesIntoAFolderAndBackUpAndPicksAFile) {
    const plat::FileDialogDesc desc = MapsOrAllFiles();

    DialogUser user;
    bool txtHidden = false, txtShownForAll = false;
    user.Then([] { return Visible("entry:Maps"); }, [&] {
        txtHidden = !Visible("entry:notes.txt") && Visible("entry:one.MAP");
        Click("entry:Maps", true);
    });
    user.Then([] { return Visible("entry:deep.map"); }, [] { Click("Up"); });
    user.Then([] { return Visible("entry:one.MAP"); }, [] { Click("Type"); });
    user.Then([] { return Visible("type:All Files (*.*)"); }, [] { Click("type:All Files (*.*)"); });
    user.Then([] { return Visible("entry:notes.txt"); }, [&] {
        txtShownForAll = true;
        Click("entry:one.MAP");
        Click("OK");
    });
    user.Install();

    std::string chosen;
    ASSERT_TRUE(plat::FileDialog(desc, PumpDialogs, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(txtHidden);
    EXPECT_TRUE(txtShownForAll);
    EXPECT_EQ((root_ / "one.MAP").string(), chosen);
}

// While the file-type list is dropped down the keys are its own: Down and
// Enter pick "All Files" (the file list behind it stays as it was), and Esc
// takes the list away without cancelling the dialog.
TEST_F(DialogTest, TheDroppedDownTypeListTakesTheKeys) {
    const plat::FileDialogDesc desc = MapsOrAllFiles();

    DialogUser user;
    auto press = [&user](int vk) { user.Then([] { return true; }, [vk] { Press(vk); }); };
    user.Then([] { return Visible("entry:one.MAP"); }, [] { Click("Type"); });
    user.Then([] { return Visible("type:All Files (*.*)"); }, [] { Press(plat::VK_DOWN); });
    press(plat::VK_RETURN);
    user.Then([] { return Visible("entry:notes.txt") && !Visible("type:All Files (*.*)"); }, [] { Click("Type"); });
    user.Then([] { return Visible("type:Maps (*.map)"); }, [] { Press(plat::VK_ESCAPE); });
    user.Then([] { return !Visible("type:Maps (*.map)") && Visible("entry:Maps"); }, [] {
        Click("entry:notes.txt");
        Click("OK");
    });
    user.Install();

    std::string chosen;
    ASSERT_TRUE(plat::FileDialog(desc, PumpDialogs, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ((root_ / "notes.txt").string(), chosen);
}

TEST_F(DialogTest, KeyboardUserTypesWalksTheListAndCancels) {
    Touch("sub/inner.sav");
    Touch("game.sav");
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    plat::FileDialogDesc desc;
    desc.folder = Root();

    // Down selects the folder, Enter enters it, Backspace in the empty name
    // goes back up, typing a name and Enter takes it.
    DialogUser user;
    user.Then([] { return Visible("entry:sub"); }, [] {
        Press(plat::VK_DOWN);
        Press(plat::VK_RETURN);
    });
    user.Then([] { return Visible("entry:inner.sav"); }, [] { Press(plat::VK_BACK); });
    user.Then([] { return Visible("entry:game.sav"); }, [] {
        plat::InjectText("game.sav");
        Press(plat::VK_RETURN);
    });
    user.Install();
    std::string chosen;
    ASSERT_TRUE(plat::FileDialog(desc, PumpDialogs, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ((root_ / "game.sav").string(), chosen);

    DialogUser quitter;
    quitter.Then([] { return Visible("Cancel"); }, [] { Press(plat::VK_ESCAPE); });
    quitter.Install();
    EXPECT_FALSE(plat::FileDialog(desc, PumpDialogs, &chosen));
    EXPECT_TRUE(quitter.Done());
}

// The name the dialog offers is chosen as a whole, as a file dialog's is:
// typing replaces it rather than adding to it.
TEST_F(DialogTest, TypingReplacesTheOfferedName) {
    Touch("one.map");
    Touch("two.map");
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    const struct {
        bool save;
        const char* typed;
    } cases[] = {{false, "two.map"}, {true, "new.map"}};
    for (const auto& c : cases) {
        std::string chosen;
        ASSERT_TRUE(TypeAName(c.save, "one.map", c.typed, &chosen)) << c.typed;
        EXPECT_EQ((root_ / c.typed).string(), chosen);
    }
}

// A name typed in another case than the disk's finds the folder and the
// file all the same, and the program is given the spelling on disk: a map
// maker who types "custom_g/farmraid.map" opens Custom_G/FarmRaid.MAP.
TEST_F(DialogTest, TypedNamesFindFoldersAndFilesInAnyCase) {
    Touch("Custom_G/FarmRaid.MAP");
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    const struct {
        bool save;
        const char* typed;
        const char* chosen;
    } cases[] = {{false, "custom_g/farmraid.map", "Custom_G/FarmRaid.MAP"},
                 {true, "CUSTOM_G/new.map", "Custom_G/new.map"}};
    for (const auto& c : cases) {
        std::string chosen;
        ASSERT_TRUE(TypeAName(c.save, "", c.typed, &chosen)) << c.typed;
        EXPECT_EQ((root_ / c.chosen).string(), chosen);
    }
}

TEST_F(DialogTest, SaveAsksBeforeReplacingAFile) {
    Touch("old.pcx");
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    plat::FileDialogDesc desc;
    desc.save = true;
    desc.title = "SAVE AS";
    desc.folder = Root();
    desc.fileName = "old.pcx";   // offered as the name

    DialogUser user;
    user.Then([] { return Visible("OK"); }, [] { Click("OK"); });
    user.Then([] { return Visible("No"); }, [] { Press('N'); });          // keep it: the dialog stays
    user.Then([] { return !Visible("No") && Visible("OK"); }, [] { Press(plat::VK_RETURN); });
    user.Then([] { return Visible("Yes"); }, [] { Click("Yes"); });
    user.Install();
    std::string chosen;
    ASSERT_TRUE(plat::FileDialog(desc, PumpDialogs, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ((root_ / "old.pcx").string(), chosen);
}

// ---- Modeless windows beside the picture -----------------------------------------

struct Inspector {
    int clicks = 0;
    char note[32] = {};
    bool closeItself = false;
};

// A small window at the right of the picture: a button and a text field.
void InspectorFrame(void* data) {
    Inspector* in = static_cast<Inspector*>(data);
    ImGui::SetNextWindowPos(ImVec2(420, 20));
    ImGui::SetNextWindowSize(ImVec2(200, 120));
    ImGui::Begin("Inspector", nullptr,
                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                     ImGuiWindowFlags_NoCollapse);
    if (ImGui::Button("Next")) ++in->clicks;
    plat::DialogMarkItem("Next");
    ImGui::InputText("##note", in->note, sizeof(in->note));
    plat::DialogMarkItem("Note");
    if (ImGui::Button("Close")) in->closeItself = true;
    plat::DialogMarkItem("Close");
    ImGui::End();
    if (in->closeItself) plat::CloseModelessWindow(7);
}

void MouseAt(int x, int y, bool click) {
    plat::InjectMouseMove(x, y);
    if (!click) return;
    plat::InjectMouseButton(1, true, x, y, 1);
    plat::InjectMouseButton(1, false, x, y, 1);
}

void Centre(const std::string& item, int* x, int* y) { ASSERT_TRUE(plat::DialogItemCentre(item, x, y)) << item; }

TEST_F(DialogTest, ModelessWindowBesideTheGameWindowTakesTheInputThatFallsOnIt) {
    OpenWindow();
    Inspector in;
    ASSERT_TRUE(plat::OpenModelessWindow(7, InspectorFrame, &in));
    EXPECT_TRUE(plat::IsModelessOpen(7));
    Drain();
    int nx = 0, ny = 0;
    Centre("Next", &nx, &ny);

    // A click on its button is its own; the program sees none of it.
    testsupport::Click("Next");
    Drain();
    EXPECT_EQ(1, in.clicks);
    EXPECT_FALSE(Seen(plat::WM_MOUSEMOVE) || Seen(plat::WM_LBUTTONDOWN) || Seen(plat::WM_LBUTTONUP));

    // A click on the picture beside it is the program's.
    MouseAt(100, 100, true);
    Drain();
    EXPECT_TRUE(Seen(plat::WM_MOUSEMOVE) && Seen(plat::WM_LBUTTONDOWN) && Seen(plat::WM_LBUTTONUP));
    EXPECT_EQ(1, in.clicks);

    // A press that starts on it stays with it until the button comes up,
    // wherever that is; released off the button it is no click.
    g_dialogSeen.clear();
    plat::InjectMouseButton(1, true, nx, ny, 1);
    plat::InjectMouseMove(100, 100);
    plat::InjectMouseButton(1, false, 100, 100, 1);
    Drain();
    EXPECT_TRUE(g_dialogSeen.empty());
    EXPECT_EQ(1, in.clicks);

    // Keys are the program's (accelerators too) until its text field has
    // the keyboard; then they type there and accelerators are off.
    testsupport::Press('A');
    testsupport::Press(plat::VK_F10);
    Drain();
    EXPECT_TRUE(Seen(plat::WM_KEYDOWN) && Seen(plat::WM_COMMAND));
    testsupport::Click("Note");
    Drain();
    g_dialogSeen.clear();
    plat::InjectText("hq");
    testsupport::Press(plat::VK_F10);
    Drain();
    EXPECT_STREQ("hq", in.note);
    EXPECT_TRUE(g_dialogSeen.empty());
    // A click on the picture takes the keyboard back.
    MouseAt(100, 100, true);
    Drain();
    plat::InjectText("z");
    Drain();
    EXPECT_TRUE(Seen(plat::WM_CHAR));
    EXPECT_STREQ("hq", in.note);

    // Closed from its own frame: where it was is the program's again.
    testsupport::Click("Close");
    Drain();
    EXPECT_FALSE(plat::IsModelessOpen(7));
    g_dialogSeen.clear();
    MouseAt(nx, ny, true);
    Drain();
    EXPECT_TRUE(Seen(plat::WM_LBUTTONDOWN));
    EXPECT_EQ(1, in.clicks);
}

TEST_F(DialogTest, UnderAModalDialogModelessWindowsAreShownButDoNotAnswer) {
    OpenWindow();
    Inspector in;
    ASSERT_TRUE(plat::OpenModelessWindow(7, InspectorFrame, &in));
    Drain();
    plat::SetDialogsInteractiveForTests(true);
    int frames = 0;
    bool shownUnder = false;
    plat::SetAfterEachDialogFrame([&](int frame) {
        if (frame == 2) {
            shownUnder = testsupport::Visible("Next");
            testsupport::Click("Next");
        }
    });
    plat::RunModalDialog(
        [&] {
            ImGui::SetNextWindowPos(ImVec2(20, 20));
            ImGui::Begin("Modal", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::End();
            return ++frames == 20 ? 1 : plat::kDialogOpen;
        },
        PumpDialogs, 0);
    EXPECT_TRUE(shownUnder);
    EXPECT_EQ(0, in.clicks);
    EXPECT_FALSE(Seen(plat::WM_LBUTTONDOWN));
    // Afterwards it answers again.
    plat::SetAfterEachDialogFrame(nullptr);
    Drain();
    testsupport::Click("Next");
    Drain();
    EXPECT_EQ(1, in.clicks);
}

// A menu bar's click asks the program by a posted command; a modal dialog
// from inside the layer's frame is refused.
TEST_F(DialogTest, AModelessWindowAsksTheProgramByMessageNotByAModalDialog) {
    OpenWindow();
    static int nested = 0;
    nested = 0;
    plat::OpenModelessWindow(3, [](void*) {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Menu", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
        if (ImGui::Button("Open...")) {
            nested = plat::RunModalDialog([] { return 1; }, PumpDialogs, -9);
            plat::PostMessage(plat::kMainWindow, plat::WM_COMMAND, 40002, 0);
        }
        plat::DialogMarkItem("Open");
        ImGui::End();
    }, nullptr);
    Drain();
    ASSERT_TRUE(testsupport::Click("Open"));
    Drain();
    EXPECT_EQ(-9, nested);
    ASSERT_TRUE(Seen(plat::WM_COMMAND));
    EXPECT_FALSE(Seen(plat::WM_LBUTTONDOWN));
}

TEST_F(DialogTest, ModelessWindowsAreDrawnWhenSomethingChangedOnly) {
    OpenWindow();
    Drain();
    Inspector in;
    int before = plat::ScreenPresentCount();
    ASSERT_TRUE(plat::OpenModelessWindow(7, InspectorFrame, &in));
    Drain();
    EXPECT_GT(plat::ScreenPresentCount(), before) << "opened: drawn";
    before = plat::ScreenPresentCount();
    Drain();
    EXPECT_EQ(before, plat::ScreenPresentCount()) << "settled and nothing changed: nothing presented";
    plat::RefreshModelessWindows();
    PumpDialogs();
    EXPECT_EQ(before + 1, plat::ScreenPresentCount());
    plat::CloseModelessWindow(7);
    PumpDialogs();
    EXPECT_EQ(before + 2, plat::ScreenPresentCount()) << "closed: the picture without it";
    EXPECT_FALSE(plat::OpenModelessWindow(8, nullptr, nullptr));
}

// ---- Drawing over the picture and screen shots ----------------------------------------

// A window with a renderer under SDL's dummy driver and software renderer.
class RenderedDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        const char* h = std::getenv("KEZ_HEADLESS");
        oldHeadless_ = h ? h : "";
        hadHeadless_ = h != nullptr;
        setenv("KEZ_HEADLESS", "0", 1);
    }
    void TearDown() override {
        DialogTest::TearDown();
        if (hadHeadless_) setenv("KEZ_HEADLESS", oldHeadless_.c_str(), 1);
        else unsetenv("KEZ_HEADLESS");
    }
    std::string oldHeadless_;
    bool hadHeadless_ = false;
};

TEST_F(RenderedDialogTest, DialogIsDrawnOverThePictureAndGoesWithIt) {
    OpenWindow();
    if (!plat::DialogsInteractive()) GTEST_SKIP() << "no renderer under this video driver";
    plat::RGB blue{0, 0, 200};
    plat::SetPalette(1, 1, &blue);
    std::vector<uint8_t> picture(640 * 480, 1);
    plat::PresentRect(plat::IndexedImage{picture.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);

    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    plat::SetAfterEachDialogFrame([&](int frame) {
        if (frame == 4) {
            ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
        }
    });
    int frames = 0;
    plat::RunModalDialog(
        [&] {
            ImGui::SetNextWindowPos(ImVec2(100, 100));
            ImGui::SetNextWindowSize(ImVec2(200, 100));
            ImGui::Begin("Box", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::Button("Press");
            ImGui::End();
            return ++frames == 6 ? 1 : plat::kDialogOpen;
        },
        PumpDialogs, 0);
    ASSERT_EQ(640, w);
    ASSERT_EQ(480, h);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ((std::array<int, 3>{0, 0, 200}), pixel(20, 20)) << "the picture around the dialog";
    EXPECT_NE((std::array<int, 3>{0, 0, 200}), pixel(150, 150)) << "the dialog over it";
    // The title is drawn through the font texture: its letters are shapes,
    // not the solid boxes of their quads.
    int count = 0, x0 = 640, y0 = 480, x1 = 0, y1 = 0;
    for (int y = 100; y < 119; ++y)
        for (int x = 118; x < 300; ++x) {
            auto p = pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    ASSERT_GT(count, 10);
    EXPECT_LT(double(count) / double((x1 - x0 + 1) * (y1 - y0 + 1)), 0.7);

    // Closed: the picture alone.
    ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
    EXPECT_EQ((std::array<int, 3>{0, 0, 200}), pixel(150, 150));
}

// A message box while the window is shown is drawn in the window, over the
// latest picture, and the window is drawn again on every pass while the box
// waits (a box of its own would leave the window unpainted meanwhile). Its
// buttons and keys answer it; a close request answers a box with OK, while a
// question waits for the person's answer and the close then reaches the
// program; the program's own messages wait for the answer and then arrive.
// What must go on while a box waits (a network game's sign of life) runs on
// every pass of its loop.
TEST_F(RenderedDialogTest, MessageBoxInTheShownWindowKeepsItDrawnAndAnswers) {
    OpenWindow();
    plat::ShowWindow(plat::kMainWindow, true);
    if (!plat::DialogsInteractive()) GTEST_SKIP() << "no renderer under this video driver";
    plat::RGB blue{0, 0, 200};
    plat::SetPalette(1, 1, &blue);
    std::vector<uint8_t> picture(640 * 480, 1);
    plat::PresentRect(plat::IndexedImage{picture.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    Drain();

    auto click = [](const char* item) {
        int x = 0, y = 0;
        ASSERT_TRUE(plat::DialogItemCentre(item, &x, &y)) << item;
        plat::InjectMouseMove(x, y);
        plat::InjectMouseButton(1, true, x, y, 1);
        plat::InjectMouseButton(1, false, x, y, 1);
    };
    auto key = [](int vk, uint8_t scan) {
        plat::InjectKey(vk, scan, true);
        plat::InjectKey(vk, scan, false);
    };
    struct Case {
        const char* name;
        unsigned flags;
        std::function<void()> answer;
        int expected;
        std::function<void()> later = nullptr;   // a while after the first input
        bool closeReachesProgram = false;
    } cases[] = {
        {"Yes clicked", plat::MB_YESNO, [&] { click("box:Yes"); }, plat::IDYES},
        {"No clicked", plat::MB_YESNO, [&] { click("box:No"); }, plat::IDNO},
        {"Enter", plat::MB_YESNO, [&] { key(plat::VK_RETURN, 0x1C); }, plat::IDYES},
        // A Yes/No question has no answer on Esc (its No can end the program
        // and lose the work): Enter after it still answers.
        {"Escape, then Enter", plat::MB_YESNO,
         [&] {
             key(plat::VK_ESCAPE, 0x01);
             key(plat::VK_RETURN, 0x1C);
         },
         plat::IDYES},
        {"the letter N", plat::MB_YESNO, [&] { key('N', 0x31); }, plat::IDNO},
        {"the letter Y", plat::MB_YESNO, [&] { key('Y', 0x15); }, plat::IDYES},
        {"Escape with a Cancel button", plat::MB_OKCANCEL, [&] { key(plat::VK_ESCAPE, 0x01); }, plat::IDCANCEL},
        {"the window's close button, then Yes", plat::MB_YESNO, [] { plat::InjectCloseRequest(); }, plat::IDYES,
         [&] { click("box:Yes"); }, true},
        {"the window's close button twice, then No", plat::MB_YESNO,
         [] {
             plat::InjectCloseRequest();
             plat::InjectCloseRequest();
         },
         plat::IDNO, [&] { key('N', 0x31); }, true},
        {"the window's close button on an OK box", plat::MB_OK, [] { plat::InjectCloseRequest(); }, plat::IDOK},
        {"OK clicked", plat::MB_OK, [&] { click("box:OK"); }, plat::IDOK},
    };
    static int ticks = 0;
    plat::SetBoxTick([] { ++ticks; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_dialogSeen.clear();
        plat::ClearMessageBoxLog();
        ticks = 0;
        int presentsAtOpen = -1, presentsLater = -1;
        bool heldBack = false, unanswered = false, askedOn = false;
        std::vector<uint8_t> shot;
        int w = 0, h = 0;
        plat::SetAfterEachDialogFrame([&](int frame) {
            if (frame == 2) {
                presentsAtOpen = plat::ScreenPresentCount();
                plat::PostMessage(plat::kMainWindow, plat::WM_USER + 7, 0, 0);
            } else if (frame == 8) {
                presentsLater = plat::ScreenPresentCount();
                heldBack = !Seen(plat::WM_USER + 7);
                ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
                c.answer();
            } else if (frame == 30 && c.later) {
                int x = 0, y = 0;
                askedOn = plat::DialogItemCentre("box:Yes", &x, &y);
                c.later();
            } else if (frame == 400) {
                unanswered = true;   // the test ends even when the answer did nothing
                plat::InjectCloseRequest();
                key('N', 0x31);
            }
        });
        const int answer = plat::MessageBox("Replace the map?", "Confirm", c.flags);
        plat::SetAfterEachDialogFrame(nullptr);
        EXPECT_FALSE(unanswered) << "the box stayed up";
        EXPECT_EQ(c.expected, answer);
        ASSERT_EQ(1u, plat::MessageBoxLog().size());
        EXPECT_EQ(c.expected, plat::MessageBoxLog()[0].answer);
        EXPECT_GE(presentsLater - presentsAtOpen, 5) << "the window is drawn on every pass while the box waits";
        EXPECT_GE(ticks, 8) << "the box's tick on every pass";
        EXPECT_TRUE(heldBack) << "the program's message reached it under the box";
        ASSERT_EQ(640, w);
        ASSERT_EQ(480, h);
        auto pixel = [&](int x, int y) {
            const uint8_t* p = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
            return std::array<int, 3>{p[0], p[1], p[2]};
        };
        EXPECT_EQ((std::array<int, 3>{0, 0, 200}), pixel(20, 20)) << "the picture around the box";
        EXPECT_NE((std::array<int, 3>{0, 0, 200}), pixel(320, 240)) << "the box in the middle";
        const char* shots = std::getenv("KEZ_SHOT_DIR");
        if (shots && *shots && c.flags == plat::MB_YESNO && c.expected == plat::IDYES && c.name[0] == 'Y') {
            EXPECT_TRUE(testsupport::WriteCheckedShot(std::string(shots) + "/message_box_in_window.png", shot, w, h));
        }
        Drain();
        EXPECT_TRUE(Seen(plat::WM_USER + 7)) << "the held message after the answer";
        if (c.later) { EXPECT_TRUE(askedOn) << "the question stayed up after the close"; }
        if (c.closeReachesProgram) {
            EXPECT_EQ(1, std::count_if(g_dialogSeen.begin(), g_dialogSeen.end(),
                                       [](const plat::Msg& m) { return m.message == plat::WM_CLOSE; }))
                << "the close after the answer, once";
        } else {
            EXPECT_FALSE(Seen(plat::WM_CLOSE)) << "the close request was the box's";
        }
    }
}

// The modeless window is drawn over the picture on each present, and a
// screen shot holds the latest picture even before the pass presents it.
TEST_F(RenderedDialogTest, ModelessWindowIsDrawnOverTheLatestPictureUntilClosed) {
    OpenWindow();
    if (!plat::DialogsInteractive()) GTEST_SKIP() << "no renderer under this video driver";
    plat::RGB colours[3] = {{0, 0, 0}, {0, 0, 200}, {0, 180, 0}};
    plat::SetPalette(0, 3, colours);
    std::vector<uint8_t> picture(640 * 480, 1);
    plat::PresentRect(plat::IndexedImage{picture.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    Inspector in;
    ASSERT_TRUE(plat::OpenModelessWindow(7, InspectorFrame, &in));
    Drain();

    std::vector<uint8_t> green(100 * 100, 2);
    plat::PresentRect(plat::IndexedImage{green.data(), 100, 100, 100}, 0, 0, 0, 0, 100, 100);
    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
    ASSERT_EQ(640, w);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ((std::array<int, 3>{0, 180, 0}), pixel(50, 50)) << "the rectangle not yet flushed";
    EXPECT_EQ((std::array<int, 3>{0, 0, 200}), pixel(300, 300)) << "the picture beside the window";
    EXPECT_NE((std::array<int, 3>{0, 0, 200}), pixel(520, 100)) << "the window over the picture";

    plat::CloseModelessWindow(7);
    PumpDialogs();
    ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
    EXPECT_EQ((std::array<int, 3>{0, 0, 200}), pixel(520, 100)) << "closed: the picture alone";
}

TEST_F(DialogTest, PngHoldsExactlyTheRows) {
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::string path = Root() + "/shot.png";
    std::string why;
    ASSERT_TRUE(plat::WritePng(path, rgb, 3, 2, &why)) << why;
    EXPECT_EQ("", why);
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(testsupport::ReadPngRgb(path, &back, &w, &h, &why)) << why;
    EXPECT_EQ(3, w);
    EXPECT_EQ(2, h);
    EXPECT_EQ(rgb, back);
    // A second decoder agrees, when there is one.
    if (testsupport::FfmpegAvailable()) {
        std::vector<uint8_t> theirs;
        ASSERT_TRUE(testsupport::FfmpegDecodeRgb(path, &theirs, &why)) << why;
        EXPECT_EQ(rgb, theirs);
    }
}

TEST_F(DialogTest, PngFailuresNameTheFileAndTheReasonAndLeaveNothing) {
    std::vector<uint8_t> rgb(3 * 2 * 3, 7);
    fs::create_directories(Root() + "/taken.png");
    testsupport::WriteFile(Root() + "/plain", "x");
    struct Case {
        std::string path;
        int width;
        std::string reason;
    } cases[] = {
        {Root() + "/missing/shot.png", 3, "the folder " + Root() + "/missing does not exist"},
        {Root() + "/plain/shot.png", 3, Root() + "/plain is not a folder"},
        {Root() + "/taken.png", 3, "a folder of that name is there"},
        {Root() + "/shot.png", 4, "18 bytes are not a picture of 4 x 2 RGB pixels"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(plat::WritePng(c.path, rgb, c.width, 2, &why)) << c.path;
        EXPECT_EQ("cannot write the picture " + c.path + ": " + c.reason, why);
    }
    // Nothing half-written is left behind.
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(Root())) left.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"plain", "taken.png"}), left);
}

TEST_F(DialogTest, ShotCheckRefusesABlankOrAlteredPicture) {
    std::vector<uint8_t> blank(4 * 4 * 3, 0);
    EXPECT_FALSE(testsupport::WriteCheckedShot(Root() + "/blank.png", blank, 4, 4));
    std::vector<uint8_t> picture = blank;
    picture[5] = 200;
    EXPECT_TRUE(testsupport::WriteCheckedShot(Root() + "/picture.png", picture, 4, 4));
    // A file cut short is not a picture.
    std::string bytes = testsupport::ReadFile(Root() + "/picture.png");
    testsupport::WriteFile(Root() + "/cut.png", bytes.substr(0, bytes.size() - 5));
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    std::string why;
    EXPECT_FALSE(testsupport::ReadPngRgb(Root() + "/cut.png", &back, &w, &h, &why));
    EXPECT_NE("", why);
}

}  // namespace
