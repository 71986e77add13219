// The dialog layer: the modal loop and its message routing, the file
// dialog's listing, matching and choices, a test user driving the dialog
// with mouse and keys, our renderer over the picture, and the PNG writer.
#include <gtest/gtest.h>
#include <imgui.h>
#include <zlib.h>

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
#include "support/fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<plat::Msg> g_seen;   // what reached the window procedure

intptr_t RecordingProc(plat::Wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    g_seen.push_back(plat::Msg{plat::kMainWindow, msg, wparam, lparam, 0});
    return 0;
}

const plat::AccelTable kAccels{{{plat::VK_F10, 40001}}};

// One pass of a program's pump: at most one message, accelerators first.
void Pump() {
    plat::Msg m;
    if (!plat::PeekMessage(&m, 0, 0, 0, true)) return;
    if (plat::TranslateAccelerator(plat::kMainWindow, &kAccels, m)) return;
    plat::DispatchMessage(m);
}

bool Seen(uint32_t message) {
    for (const plat::Msg& m : g_seen)
        if (m.message == message) return true;
    return false;
}

class DialogTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::UseFakeClock(true, 5000);
        g_seen.clear();
        root_ = dir.path();
    }
    void Touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << "x";
    }
    void OpenWindow() {
        plat::WindowDesc desc;
        desc.title = "test";
        desc.proc = RecordingProc;
        plat::CreateMainWindow(desc);
        plat::FlushMessages();
    }
    std::string Root() const { return root_.string(); }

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
        Pump, -3);
    EXPECT_EQ(77, result);
    EXPECT_TRUE(Seen(plat::WM_USER + 5));
    EXPECT_FALSE(Seen(plat::WM_KEYDOWN));
    EXPECT_FALSE(Seen(plat::WM_CHAR));
    EXPECT_FALSE(Seen(plat::WM_LBUTTONDOWN));
    EXPECT_FALSE(Seen(plat::WM_COMMAND));
    EXPECT_FALSE(plat::DialogOpen());

    // Closed: input reaches the window procedure again.
    plat::InjectText("r");
    Pump();
    EXPECT_TRUE(Seen(plat::WM_CHAR));
}

TEST_F(DialogTest, CloseRequestEndsTheDialogAndNestingIsRefused) {
    OpenWindow();
    int frames = 0, nested = 0;
    int result = plat::RunModalDialog(
        [&] {
            if (frames++ == 1) {
                nested = plat::RunModalDialog([] { return 5; }, Pump, -9);
                plat::InjectCloseRequest();
            }
            return plat::kDialogOpen;
        },
        Pump, -3);
    EXPECT_EQ(-3, result);
    EXPECT_EQ(-9, nested);
    EXPECT_FALSE(Seen(plat::WM_CLOSE));
}

TEST_F(DialogTest, HeadlessWithoutScriptTheFileDialogCancels) {
    setenv("KEZ_HEADLESS", "1", 1);   // even in a run that keeps its display
    plat::FileDialogDesc desc;
    desc.title = "Open";
    std::string chosen = "unchanged";
    EXPECT_FALSE(plat::FileDialog(desc, Pump, &chosen));
    EXPECT_EQ("unchanged", chosen);
}

// ---- A test user drives the file dialog -------------------------------------------

using testsupport::Click;
using testsupport::DialogUser;
using testsupport::Press;
using testsupport::Visible;

TEST_F(DialogTest, MouseUserGoesIntoAFolderAndBackUpAndPicksAFile) {
    Touch("Maps/deep.map");
    Touch("one.MAP");
    Touch("notes.txt");
    OpenWindow();
    plat::SetDialogsInteractiveForTests(true);
    plat::FileDialogDesc desc;
    desc.title = "Open";
    desc.folder = Root();
    desc.filters = {{"Maps (*.map)", "*.map"}, {"All Files (*.*)", "*.*"}};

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
    ASSERT_TRUE(plat::FileDialog(desc, Pump, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(txtHidden);
    EXPECT_TRUE(txtShownForAll);
    EXPECT_EQ((root_ / "one.MAP").string(), chosen);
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
    ASSERT_TRUE(plat::FileDialog(desc, Pump, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ((root_ / "game.sav").string(), chosen);

    DialogUser quitter;
    quitter.Then([] { return Visible("Cancel"); }, [] { Press(plat::VK_ESCAPE); });
    quitter.Install();
    EXPECT_FALSE(plat::FileDialog(desc, Pump, &chosen));
    EXPECT_TRUE(quitter.Done());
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
    ASSERT_TRUE(plat::FileDialog(desc, Pump, &chosen));
    EXPECT_TRUE(user.Done());
    EXPECT_EQ((root_ / "old.pcx").string(), chosen);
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
    plat::SetDialogFrameHook([&](int frame) {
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
        Pump, 0);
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

TEST_F(DialogTest, PngHoldsExactlyTheRows) {
    std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    std::string path = Root() + "/shot.png";
    ASSERT_TRUE(plat::WritePng(path, rgb, 3, 2));
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 8u + 25 + 12 + 12);
    EXPECT_EQ((std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), std::vector<uint8_t>(png.begin(), png.begin() + 8));

    // Walk the chunks, checking each CRC; inflate the picture data.
    auto be32 = [&](size_t at) {
        return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
    };
    std::vector<std::string> types;
    std::vector<uint8_t> idat;
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t len = be32(at);
        ASSERT_LE(at + 12 + len, png.size());
        std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        types.push_back(type);
        uLong crc = crc32(crc32(0, Z_NULL, 0), &png[at + 4], uInt(4 + len));
        EXPECT_EQ(uint32_t(crc), be32(at + 8 + len)) << type;
        if (type == "IHDR") {
            EXPECT_EQ(3u, be32(at + 8));
            EXPECT_EQ(2u, be32(at + 12));
            EXPECT_EQ(8, png[at + 16]);
            EXPECT_EQ(2, png[at + 17]);
        }
        if (type == "IDAT") idat.assign(png.begin() + long(at) + 8, png.begin() + long(at + 8 + len));
        at += 12 + len;
    }
    EXPECT_EQ((std::vector<std::string>{"IHDR", "IDAT", "IEND"}), types);
    std::vector<uint8_t> raw(2 * (1 + 9));
    uLongf rawSize = raw.size();
    ASSERT_EQ(Z_OK, uncompress(raw.data(), &rawSize, idat.data(), uLong(idat.size())));
    ASSERT_EQ(raw.size(), rawSize);
    EXPECT_EQ(0, raw[0]);
    EXPECT_EQ(0, raw[10]);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.begin() + 9, raw.begin() + 1));
    EXPECT_TRUE(std::equal(rgb.begin() + 9, rgb.end(), raw.begin() + 11));

    EXPECT_FALSE(plat::WritePng(path, rgb, 4, 2)) << "size mismatch";
    EXPECT_FALSE(plat::WritePng(Root() + "/missing/shot.png", rgb, 3, 2));
    EXPECT_FALSE(fs::exists(Root() + "/missing/shot.png.tmp"));
}

}  // namespace
