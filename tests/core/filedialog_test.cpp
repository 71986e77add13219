// The file dialogs with their filter store, the help launcher, and the open
// dialog over the game's window (the screen shot).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/core.h"
#include "core/filedialog.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/shell.h"
#include "support/dialog_user.h"
#include "support/test_support.h"
#include "support/png_check.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using testsupport::DialogUser;
using testsupport::Press;
using testsupport::Visible;

namespace {

// Runs the open and save dialogs without a person. Most tests queue answers with SetDialogScript
// before the call; the two that look at the dialog itself install a DialogUser, which waits for an
// entry to show and then presses keys. The chosen path stays in g_FileDialogPath from one call to
// the next and decides the folder the next dialog starts in, so the order of steps inside a test
// matters. The filter is kept by SetFileFilter and read back through ConvertFileFilter. The help
// tests replace the URL opener and read the message box log.
class FileDialogTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::UseFakeClock(true, 5000);
        root_ = fs::path(dir.path());
    }
    // Makes the parent folders as well, so touching "Maps/x" is also the way to get a Maps folder
    // into a listing.
    void Touch(const std::string& rel) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel) << "x";
    }
    std::string P(const std::string& rel) const { return (root_ / rel).string(); }
    // A script's answers are used up in order, one for each question. The replace question takes
    // one too: Ok with empty text means yes, Cancel means no.
    static plat::DialogAnswer Ok(const std::string& text) { return plat::DialogAnswer{true, text}; }
    static plat::DialogAnswer Cancel() { return plat::DialogAnswer{false, ""}; }

    fs::path root_;
};

// The dialog form as the bytes up to and including the double terminator.
std::string DialogForm() {
    char buffer[128];
    // Filled with x so that a zero found later was written by ConvertFileFilter and is not left
    // over from the buffer.
    std::memset(buffer, 'x', sizeof(buffer));
    if (!ConvertFileFilter(0, buffer, sizeof(buffer))) return "refused";
    // Stops at a zero that follows a zero, or at a zero in the first place. "A", 0, "*.a", 0, 0
    // stops at index 6 and gives 7 bytes; an empty filter stops at 0 and gives 1 byte. The bound
    // keeps the scan inside the buffer when there is no such end.
    size_t n = 0;
    while (n + 1 < sizeof(buffer) && !(buffer[n] == 0 && (n == 0 || buffer[n - 1] == 0))) ++n;
    return std::string(buffer, n + 1);
}

TEST_F(FileDialogTest, FilterTextsAndTheirDialogForm) {
    using namespace std::string_literals;
    struct Case {
        const char* stored;   // null: SetFileFilter with no text
        std::string form;
    } cases[] = {
        {nullptr, "All Files (*.*)\0*.*\0\0"s},
        {"Maps (*.map)|*.map|", "Maps (*.map)\0*.map\0\0"s},
        {"Pictures;*.pcx;All;*.*;", "Pictures\0*.pcx\0All\0*.*\0\0"s},   // the last character is the separator
        {"", "\0"s},                                                    // empty: no items, all files
        // A text of the table keeps its line end, which is no separator.
        {"Maps (*.map)|*.map|\n", "Maps (*.map)\0*.map\0\0"s},
        {"Maps (*.map)|*.map|\r\n", "Maps (*.map)\0*.map\0\0"s},
    };
    for (const Case& c : cases) {
        SetFileFilter(c.stored, 1);
        EXPECT_EQ(c.form, DialogForm()) << (c.stored ? c.stored : "(null)");
    }

    SetFileFilter("A|*.a|", 1);
    SetFileFilter("B|*.b|", 2);   // not a mode: nothing changes
    // Room for four characters and the terminator, so "A|*.a|" is cut to "A|*.". The A also shows
    // that the call with mode 2 stored nothing.
    char copy[5];
    SetFileFilter(copy, 3, sizeof(copy));
    EXPECT_STREQ("A|*.", copy) << "mode 3 copies, cut to the buffer";
    SetFileFilter(static_cast<const char*>(nullptr), 0);
    // The length is given because the text holds zeros: 15 characters and a zero, 3 characters and
    // a zero, then the closing zero make 21. Without it the string would end after the first 15.
    EXPECT_EQ(std::string("All Files (*.*)\0*.*\0\0", 21), DialogForm());

    // Eight bytes cannot hold those 21, and the refusal must leave the buffer as it was.
    char small[8] = "keepme";
    EXPECT_EQ(0, ConvertFileFilter(0, small, sizeof(small)));
    EXPECT_STREQ("keepme", small);
}

TEST_F(FileDialogTest, OpenTakesAnExistingFileAndCancelKeepsTheLastPath) {
    Touch("Maps/one.map");
    plat::SetDialogScript({Ok("Maps/one.map")});
    ASSERT_EQ(1, OpenFileDialog(g_MainWindow));
    EXPECT_EQ(P("Maps/one.map"), std::string(g_FileDialogPath));
    EXPECT_EQ(1, g_FileDialogShown);

    // Cancelling returns 0 and keeps the earlier choice, which the next dialog below relies on for
    // its starting folder.
    plat::SetDialogScript({Cancel()});
    EXPECT_EQ(0, OpenFileDialog(g_MainWindow));
    EXPECT_EQ(P("Maps/one.map"), std::string(g_FileDialogPath));

    // A name that is not there is refused and the user asked again.
    plat::SetDialogScript({Ok("two.map"), Ok("one.map")});
    ASSERT_EQ(1, OpenFileDialog(g_MainWindow));
    EXPECT_EQ(P("Maps/one.map"), std::string(g_FileDialogPath)) << "starts in the folder of the last file";

    {
        testsupport::UnscriptedDialogs nobody;
        plat::SetDialogScript({});
        EXPECT_EQ(0, OpenFileDialog(g_MainWindow)) << "no display and no script: cancelled";
        EXPECT_EQ(1, nobody.count()) << "and reported";
    }
    EXPECT_EQ(P("Maps/one.map"), std::string(g_FileDialogPath));
}

TEST_F(FileDialogTest, SaveWantsOnlyTheFolderAndAsksBeforeReplacing) {
    Touch("shots/old.pcx");
    plat::SetDialogScript({Ok("shots/new.pcx")});
    ASSERT_EQ(1, SaveFileDialog(g_MainWindow));
    EXPECT_EQ(P("shots/new.pcx"), std::string(g_FileDialogPath));
    // The dialog gives back a path and creates nothing; writing the file is left to the caller.
    EXPECT_FALSE(fs::exists(P("shots/new.pcx")));

    plat::SetDialogScript({Ok("nowhere/new.pcx"), Cancel()});   // refused: asked again
    EXPECT_EQ(0, SaveFileDialog(g_MainWindow));

    // The bare name means shots/old.pcx, because the last accepted path was in shots. Saying no to
    // the replacement brings the dialog back, hence the second Cancel.
    plat::SetDialogScript({Ok("old.pcx"), Cancel(), Cancel()});   // replace it? no; then cancel
    EXPECT_EQ(0, SaveFileDialog(g_MainWindow));
    EXPECT_EQ(P("shots/new.pcx"), std::string(g_FileDialogPath));

    plat::SetDialogScript({Ok("old.pcx"), Ok("")});     // replace it? yes
    ASSERT_EQ(1, SaveFileDialog(g_MainWindow));
    EXPECT_EQ(P("shots/old.pcx"), std::string(g_FileDialogPath));
}

TEST_F(FileDialogTest, InFolderVariantsWriteThePathIntoTheCallersBuffers) {
    Touch("sets/a.set");
    Touch("sets/b.set");
    // A writable array, since the filter is converted in place. Its 11 characters and terminator
    // are 12 bytes, and the last separator with that terminator forms the double zero, so the
    // result needs no more room.
    char filter[] = "Sets|*.set|";
    char folder[260];
    // The buffer carries the starting folder in and the chosen path out, so it is sized for a
    // whole path and not just for the folder.
    std::snprintf(folder, sizeof(folder), "%s", P("sets").c_str());
    plat::SetDialogScript({Ok("b.set")});
    ASSERT_EQ(1, OpenFileDialogInDir(g_MainWindow, filter, folder, sizeof(folder)));
    EXPECT_EQ(P("sets/b.set"), std::string(folder));
    EXPECT_EQ(P("sets/b.set"), std::string(g_FileDialogPath));
    EXPECT_EQ(0, std::memcmp(filter, "Sets\0*.set\0", 12)) << "the filter comes back in dialog form";

    // Holds the folder name but not the full path of a.set. The call then returns 0 although the
    // user chose a file and agreed to replace it, and both the buffer and the global path keep
    // their old text.
    char tiny[8] = "sets";
    plat::SetDialogScript({Ok(P("sets/a.set")), Ok("")});   // replace it? yes
    EXPECT_EQ(0, SaveFileDialogInDir(g_MainWindow, nullptr, tiny, sizeof(tiny)));
    EXPECT_STREQ("sets", tiny);
    EXPECT_EQ(P("sets/b.set"), std::string(g_FileDialogPath)) << "a path that does not fit is not a choice";

    // The answer is 1 for the message that sets up the dialog and 0 for another one.
    EXPECT_EQ(1, CenterDialogAtInit(g_MainWindow, plat::WM_INITDIALOG, 0, 0));
    EXPECT_EQ(0, CenterDialogAtInit(g_MainWindow, plat::WM_COMMAND, 0, 0));
}

TEST_F(FileDialogTest, TheStoredFilterDecidesWhatTheDialogLists) {
    Touch("one.map");
    Touch("notes.txt");
    SetFileFilter("Maps (*.map)|*.map|", 1);
    plat::SetDialogsInteractiveForTests(true);
    // Starts false, so the test also fails if the step below never runs. The step waits for
    // one.map first, because a missing notes.txt proves nothing until the list is filled.
    bool listed = false;
    DialogUser user;
    user.Then([] { return Visible("entry:one.map"); }, [&] {
        listed = !Visible("entry:notes.txt");
        Press(plat::VK_ESCAPE);
    });
    user.Install();
    EXPECT_EQ(0, OpenFileDialog(g_MainWindow));
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(listed);
}

// ---- Help -------------------------------------------------------------------

std::vector<std::string> g_opened;
bool g_openerAnswer = true;
// Takes the place of the real opener, notes the URL and answers as g_openerAnswer says. Both are
// globals that outlast a test, so each help test sets them before it installs this function.
bool RecordingOpener(const std::string& url) {
    g_opened.push_back(url);
    return g_openerAnswer;
}

TEST_F(FileDialogTest, HelpOpensTheIndexPageBelowTheDataRoot) {
    g_opened.clear();
    g_openerAnswer = true;
    plat::SetUrlOpener(RecordingOpener);
    Touch("my tarrow/help/pzindex.HTM");   // any case on disk
    HelpSetDataRoot(P("my tarrow"));
    ShowHelp(1);
    ASSERT_EQ(1u, g_opened.size());
    // The page is found whatever its letter case, and the URL carries the spelling on disk, with
    // the space in the folder name written as %20.
    EXPECT_EQ(plat::FileUrl(P("my tarrow/help/pzindex.HTM")), g_opened[0]);
    EXPECT_NE(std::string::npos, g_opened[0].find("my%20tarrow/help/pzindex.HTM"));
    EXPECT_EQ(0u, g_opened[0].find("file:///"));
    EXPECT_TRUE(plat::MessageBoxLog().empty());

    ShowHelp(0);   // the other kind of help: nothing is opened
    EXPECT_EQ(1u, g_opened.size());
    EXPECT_EQ(0, GetBrowserPath());
}

TEST_F(FileDialogTest, HelpThatCannotOpenIsReported) {
    g_opened.clear();
    g_openerAnswer = false;
    plat::SetUrlOpener(RecordingOpener);
    HelpSetDataRoot(P("tarrow"));
    ShowHelp(1);
    ASSERT_EQ(1u, g_opened.size());
    // The opener is still tried when the page is not on disk, so the failure reported below is the
    // opener's answer.
    EXPECT_EQ(plat::FileUrl(P("tarrow/Help/PZINDEX.htm")), g_opened[0]) << "spelled as asked when not on disk";
    const auto& boxes = plat::MessageBoxLog();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("LogWinMsg", boxes[0].caption);
    EXPECT_EQ("LogErr", boxes[1].caption);
    EXPECT_EQ("Failed To Start Internet Explorer!", boxes[1].text);
}

// ---- The open dialog over the game's window -----------------------------------------

// The game's window as start-up makes it, with a picture presented through
// the palette, under SDL's dummy driver (or a real display: set
// KEZ_SCREENSHOT to a PNG path and run it under xvfb-run).
TEST_F(FileDialogTest, OpenDialogOverTheGameWindowScreenShot) {
    const char* headless = std::getenv("KEZ_HEADLESS");
    std::string oldHeadless = headless ? headless : "";
    // The old value is put back on both ways out: before the skip, which leaves the test at once,
    // and right after the dialog, ahead of the assertions that may end the test early.
    setenv("KEZ_HEADLESS", "0", 1);
    plat::UseFakeClock(false);

    Touch("Maps/x");
    Touch("Save_G/x");
    Touch("MISSION1.MAP");
    Touch("Mission2.map");
    Touch("Bridge at dawn.map");
    Touch("readme.txt");
    SetFileFilter("Maps (*.map)|*.map|All Files (*.*)|*.*|", 1);

    plat::WindowDesc desc;
    desc.title = "Morvane!";
    desc.width = 640;
    desc.height = 480;
    desc.proc = CoreWindowProc;
    g_MainWindow = plat::CreateMainWindow(desc);
    plat::ShowWindow(g_MainWindow, true);
    bool interactive = plat::DialogsInteractive();
    if (!interactive) {
        setenv("KEZ_HEADLESS", oldHeadless.c_str(), 1);
        GTEST_SKIP() << "no renderer under this video driver";
    }

    // A picture in the game's manner: bands of colour and a grid.
    plat::RGB palette[256];
    for (int i = 0; i < 256; ++i) palette[i] = plat::RGB{uint8_t(i / 4), uint8_t(40 + i / 3), uint8_t(20 + i / 5)};
    palette[255] = plat::RGB{200, 180, 60};
    plat::SetPalette(0, 256, palette);
    std::vector<uint8_t> picture(640 * 480);
    // Grid lines use index 255 and the bands stay below 250, so the two cannot share a palette
    // entry. At (5, 5) the band is 10 / 5 = 2; at (64, 5) the grid gives 255.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture[size_t(y) * 640 + size_t(x)] = (x % 64 == 0 || y % 64 == 0) ? 255 : uint8_t((x + y) / 5 % 250);
    plat::PresentRect(plat::IndexedImage{picture.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);

    std::vector<uint8_t> shot;
    int w = 0, h = 0;
    DialogUser user;
    user.Then([] { return Visible("entry:MISSION1.MAP"); }, [] {
        for (int i = 0; i < 4; ++i) Press(plat::VK_DOWN);   // the folders, then the first map
    });
    // The picture has to be taken while the dialog is still up, so Escape comes after the capture.
    user.Then([] { return Visible("entry:Mission2.map"); }, [&] {
        ASSERT_TRUE(plat::CaptureWindow(&shot, &w, &h));
        Press(plat::VK_ESCAPE);
    });
    // Installed before the call because OpenFileDialog does not return until the dialog is closed,
    // here by the second step.
    user.Install();
    EXPECT_EQ(0, OpenFileDialog(g_MainWindow));
    EXPECT_TRUE(user.Done());
    setenv("KEZ_HEADLESS", oldHeadless.c_str(), 1);

    ASSERT_EQ(640, w);
    ASSERT_EQ(480, h);
    const char* out = std::getenv("KEZ_SCREENSHOT");
    std::string path = out && *out ? out : P("dialog.png");
    ASSERT_TRUE(testsupport::WriteCheckedShot(path, shot, w, h));
    auto pixel = [&](int x, int y) {
        // The capture has three bytes a pixel, red, green and blue, in rows of w pixels without
        // padding.
        const uint8_t* p = &shot[(size_t(y) * size_t(w) + size_t(x)) * 3];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Works out the colour from the picture's index and the palette, so a match shows that the
    // presented picture reached the window unchanged at that point.
    auto expected = [&](int x, int y) {
        const plat::RGB& c = palette[picture[size_t(y) * 640 + size_t(x)]];
        return std::array<int, 3>{c.r, c.g, c.b};
    };
    EXPECT_EQ(expected(5, 5), pixel(5, 5)) << "the picture shows around the dialog";
    EXPECT_EQ(expected(630, 470), pixel(630, 470));
    int differ = 0;
    // Samples every seventh pixel: 52 rows of 75 points, 3900 in all. More than 3000 must differ
    // from the picture, which leaves room for points outside the dialog or of the same colour by
    // chance.
    for (int y = 60; y < 420; y += 7)
        for (int x = 60; x < 580; x += 7) differ += pixel(x, y) != expected(x, y);
    EXPECT_GT(differ, 3000) << "the dialog covers the middle";
}

}  // namespace
