// The platform layer: key translation, message records, message boxes and
// the presenter's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/box_hold.h"
#include "platform/box_text.h"
#include "platform/net.h"
#include "platform/platform.h"
#include "platform/sdl_keys.h"
#include "platform/wait_source.h"
#include "support/fixture.h"

namespace {

class PlatformTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::WindowDesc d;
        d.width = 640;
        d.height = 480;
        plat::CreateMainWindow(d);
        plat::FlushMessages();
    }
    std::vector<plat::Msg> Take() {
        std::vector<plat::Msg> out;
        plat::Msg m;
        while (plat::PeekMessage(&m, 0, 0, 0, true)) out.push_back(m);
        return out;
    }
};

TEST_F(PlatformTest, SdlKeysBecomeVirtualKeysAndScanCodes) {
    struct {
        SDL_Scancode sc;
        SDL_Keycode sym;
        int vk;
        uint8_t scan;
    } table[] = {
        {SDL_SCANCODE_UP, SDLK_UP, plat::VK_UP, 0x48},
        {SDL_SCANCODE_KP_1, SDLK_KP_1, plat::VK_NUMPAD0 + 1, 0x4F},
        {SDL_SCANCODE_KP_0, SDLK_KP_0, plat::VK_NUMPAD0, 0x52},
        {SDL_SCANCODE_F12, SDLK_F12, plat::VK_F12, 0x58},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, plat::VK_RETURN, 0x1C},
        {SDL_SCANCODE_LALT, SDLK_LALT, plat::VK_MENU, 0x38},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, plat::VK_SHIFT, 0x36},
        {SDL_SCANCODE_Q, SDLK_q, 'Q', 0x10},
        {SDL_SCANCODE_Q, SDLK_a, 'A', 0x10},   // a French keyboard: the letter follows the layout
        {SDL_SCANCODE_2, SDLK_2, '2', 0x03},
        {SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0, 0},
    };
    for (const auto& row : table) {
        plat::KeyInfo k = plat::TranslateSdlKey(row.sc, row.sym);
        EXPECT_EQ(k.vk, row.vk) << "scan code " << int(row.sc);
        EXPECT_EQ(k.scan, row.scan) << "scan code " << int(row.sc);
    }
}

TEST_F(PlatformTest, KeyMessagesCarryScanCodeAndReleaseBits) {
    plat::InjectKey(plat::VK_LEFT, 0x4B, true);
    plat::InjectKey(plat::VK_LEFT, 0x4B, false);
    auto msgs = Take();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, plat::WM_KEYDOWN);
    EXPECT_EQ(msgs[0].wparam, uintptr_t(plat::VK_LEFT));
    EXPECT_EQ((uintptr_t(msgs[0].lparam) >> 16) & 0xFF, 0x4Bu);
    EXPECT_EQ(msgs[1].message, plat::WM_KEYUP);
    EXPECT_NE(uint32_t(msgs[1].lparam) & 0x80000000u, 0u);
}

TEST_F(PlatformTest, AltDigitIsASystemCharacter) {
    plat::InjectKey(plat::VK_MENU, 0x38, true);
    plat::InjectKey('2', 0x03, true);
    plat::InjectText("2");   // what a desktop may also deliver: typed text is not doubled
    auto msgs = Take();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, plat::WM_KEYDOWN);   // Alt itself reaches the key table
    EXPECT_EQ(msgs[1].message, plat::WM_SYSKEYDOWN);
    EXPECT_EQ(msgs[2].message, plat::WM_SYSCHAR);
    EXPECT_EQ(msgs[2].wparam, uintptr_t('2'));
}

TEST_F(PlatformTest, TimerMessagesOnlyWhenDueAndAfterQueuedMessages) {
    plat::UseFakeClock(true, 500);
    ASSERT_TRUE(plat::SetTimer(plat::kMainWindow, 1, 50, nullptr));
    plat::Msg m;
    EXPECT_FALSE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(plat::NextTimerDue(), 50u);
    plat::AdvanceFakeTime(60);
    plat::PostMessage(plat::kMainWindow, plat::WM_USER, 0, 0);
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(m.message, plat::WM_USER);
    ASSERT_TRUE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_EQ(m.message, plat::WM_TIMER);
    EXPECT_EQ(m.wparam, 1u);
    EXPECT_FALSE(plat::PeekMessage(&m, 0, 0, 0, true));
    EXPECT_TRUE(plat::KillTimer(plat::kMainWindow, 1));
}

TEST_F(PlatformTest, MessagesPostedFromAnotherThreadArrive) {
    std::thread t([] { plat::PostMessage(plat::kMainWindow, plat::WM_USER + 1, 7, 8); });
    t.join();
    plat::Msg m;
    ASSERT_TRUE(plat::PeekMessage(&m, plat::kMainWindow, plat::WM_USER + 1, plat::WM_USER + 1, true));
    EXPECT_EQ(m.wparam, 7u);
    EXPECT_EQ(m.lparam, 8);
}

// The main thread's wait read by a network session in its place.
plat::NetSession* g_waitSession = nullptr;
std::atomic<bool> g_inWaitSource{false};
bool ReadWaitSession(uint32_t maxMs, int messageFd) {
    g_inWaitSource = true;
    return g_waitSession->ReadHere(maxMs, messageFd);
}

// While a wait source is set, the main thread waits in it: a record on its
// links ends the wait, whether the main thread read it there (the message its
// sink posts is seen on return) or the I/O thread took it first (that post
// wakes the wait), as does a message posted from another thread, however
// long the wait was meant to be. Keep-alive frames do not end it.
TEST_F(PlatformTest, AWaitSourceEndsItsWaitForARecordOrAPostedMessage) {
    using Clock = std::chrono::steady_clock;
    plat::NetSetLoopbackOnly(true);
    plat::NetOptions o;
    for (uint8_t i = 0; i < 16; ++i) o.application.b[i] = uint8_t(i + 1);
    struct Got {
        std::atomic<int> users{0};
    } got;
    plat::NetSession host(o), guest(o);
    // The host admits the guest on its own thread once the guest's links
    // are up: a record sent to the guest before that has nowhere to go.
    struct Admitted {
        std::mutex mu;
        std::condition_variable cv;
        bool guest = false;
    } admitted;
    host.SetSink(
        [](void* ctx, const plat::NetRecord& r) {
            auto* a = static_cast<Admitted*>(ctx);
            if (r.kind == plat::NetRecordKind::PlayerCreated) {
                std::lock_guard<std::mutex> lock(a->mu);
                a->guest = true;
                a->cv.notify_all();
            }
            return true;
        },
        &admitted);
    guest.SetSink(
        [](void* ctx, const plat::NetRecord& r) {
            auto* g = static_cast<Got*>(ctx);
            if (r.kind != plat::NetRecordKind::User) return true;
            ++g->users;
            // As the game's receive side does: the main thread is told.
            plat::PostMessage(plat::kMainWindow, plat::WM_USER + 3, 0, 0);
            return true;
        },
        &got);
    ASSERT_EQ(host.Host("Game", "H", false, 0), 0);
    ASSERT_EQ(guest.Join("127.0.0.1:" + std::to_string(host.ListenPort()), nullptr, "G", 5000), 0);
    {
        std::unique_lock<std::mutex> lock(admitted.mu);
        ASSERT_TRUE(admitted.cv.wait_for(lock, std::chrono::seconds(30), [&] { return admitted.guest; }));
    }
    g_waitSession = &guest;
    plat::SetWaitSource(ReadWaitSession);
    struct Case {
        const char* what;
        std::function<void()> act;   // on another thread, once the main thread waits
        std::function<bool()> done;
    } cases[] = {
        {"a record",
         [&] {
             const uint8_t m[8] = {9, 0, 0, 0, 1, 2, 3, 4};
             EXPECT_EQ(host.Send(guest.LocalId(), m, sizeof m), plat::kNetOk);
         },
         [&] { return got.users == 1; }},
        {"a posted message", [] { plat::PostMessage(plat::kMainWindow, plat::WM_USER + 2, 0, 0); },
         [] {
             plat::Msg m;
             return plat::PeekMessage(&m, plat::kMainWindow, plat::WM_USER + 2, plat::WM_USER + 2, false);
         }},
    };
    for (const Case& c : cases) {
        g_inWaitSource = false;
        std::thread other([&] {
            const auto giveUp = Clock::now() + std::chrono::seconds(30);
            while (!g_inWaitSource && Clock::now() < giveUp) std::this_thread::yield();
            c.act();
        });
        // A wait that nothing ends lasts a minute: far beyond the bound.
        const auto start = Clock::now();
        while (!c.done() && Clock::now() - start < std::chrono::seconds(30)) plat::WaitMessage(60000);
        other.join();
        EXPECT_TRUE(c.done()) << c.what;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(30)) << c.what << " did not end the wait";
        plat::FlushMessages();
    }
    plat::SetWaitSource(nullptr);
    guest.Close();
    host.Close();
    plat::NetSetLoopbackOnly(false);
}

TEST_F(PlatformTest, HeadlessBoxesAnswerFromTheScriptThenTheDefault) {
    plat::SetMessageBoxScript({plat::IDYES});
    EXPECT_EQ(plat::MessageBox("Again?", "Q", plat::MB_YESNO), plat::IDYES);
    EXPECT_EQ(plat::MessageBox("Again?", "Q", plat::MB_YESNO), plat::IDNO);
    EXPECT_EQ(plat::MessageBox("Note", "I", plat::MB_OK | plat::MB_ICONINFORMATION), plat::IDOK);
    int fromWorker = 0;
    std::thread t([&] { fromWorker = plat::MessageBox("worker", "W", plat::MB_YESNO); });
    t.join();
    EXPECT_EQ(fromWorker, plat::IDNO);   // never a box off the main thread
    const auto& log = plat::MessageBoxLog();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].text, "Again?");
    EXPECT_EQ(log[0].caption, "Q");
}

// Held, notices wait for their caller and questions are still asked; a
// box from another thread is not held.
TEST_F(PlatformTest, HeldBoxesWaitForTheirCallerQuestionsAreAsked) {
    plat::SetMessageBoxScript({plat::IDYES, plat::IDOK});
    plat::HoldOkBoxes();
    EXPECT_EQ(plat::MessageBox("first", "A", plat::MB_OK), plat::IDOK);
    EXPECT_EQ(plat::MessageBox("Go on?", "Q", plat::MB_YESNO), plat::IDYES);
    EXPECT_EQ(plat::MessageBox("second", "B", plat::MB_OK | plat::MB_ICONERROR), plat::IDOK);
    std::thread t([] { plat::MessageBox("worker", "W", plat::MB_OK); });
    t.join();
    const std::vector<plat::BoxRecord> held = plat::TakeHeldOkBoxes();
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[0].text, "first");
    EXPECT_EQ(held[1].caption, "B");
    EXPECT_EQ(held[1].flags, plat::MB_OK | plat::MB_ICONERROR);
    ASSERT_EQ(plat::MessageBoxLog().size(), 2u) << "the question and the worker's box";
    EXPECT_EQ(plat::MessageBoxLog()[0].text, "Go on?");
    // The hold ended: the next notice takes the script's answer as usual.
    plat::MessageBox("after", "C", plat::MB_OK);
    EXPECT_EQ(plat::MessageBoxLog().back().text, "after");
    EXPECT_TRUE(plat::TakeHeldOkBoxes().empty());
}

// Holds nest: taking the inner one ends it alone, and what its caller then
// shows waits in the outer one.
TEST_F(PlatformTest, AHoldInsideAHoldGivesItsBoxesToTheOuterOne) {
    plat::HoldOkBoxes();
    plat::MessageBox("outer", "A", plat::MB_OK);
    plat::HoldOkBoxes();
    plat::MessageBox("inner", "B", plat::MB_OK);
    const std::vector<plat::BoxRecord> inner = plat::TakeHeldOkBoxes();
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].text, "inner");
    plat::MessageBox("shown again", "B", plat::MB_OK);
    const std::vector<plat::BoxRecord> outer = plat::TakeHeldOkBoxes();
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer[0].text, "outer");
    EXPECT_EQ(outer[1].text, "shown again");
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

// A real box is as wide as its longest line: a 300-character file name is
// broken into lines a screen holds, and nothing of it is lost.
TEST_F(PlatformTest, BoxTextsAreBrokenIntoLinesAScreenHolds) {
    const std::string name = "/tmp/" + std::string(300, 'x') + ".MAP";
    const std::string text = "Could not write the map " + name + ".\nThe previous file is kept.";
    const std::string shown = plat::WrapBoxText(text, 80);
    size_t longest = 0, from = 0;
    std::string joined;
    for (;;) {
        const size_t end = shown.find('\n', from);
        const std::string line = shown.substr(from, end == std::string::npos ? std::string::npos : end - from);
        longest = std::max(longest, line.size());
        joined += line;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    EXPECT_LE(longest, 80u);
    std::string plain = text;
    std::erase(plain, '\n');
    std::string words = plain;
    std::erase(words, ' ');
    std::string joinedWords = joined;
    std::erase(joinedWords, ' ');
    EXPECT_EQ(joinedWords, words) << "nothing lost";
    EXPECT_NE(shown.find("\nThe previous file is kept."), std::string::npos) << "its own line breaks stay";
    EXPECT_EQ(plat::WrapBoxText("Short text", 80), "Short text");
}

TEST_F(PlatformTest, PresenterClipsToItsFrameAndKeepsTheLastPicture) {
    std::vector<uint8_t> src(32 * 32);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i);
    plat::IndexedImage img{src.data(), 32, 32, 32};
    plat::PresentRect(img, 0, 0, -8, -4, 32, 32);      // off the top left
    plat::PresentRect(img, 0, 0, 630, 470, 32, 32);    // off the bottom right
    plat::PresentRect(img, 0, 0, 700, 10, 32, 32);     // wholly outside
    plat::PresentRect(img, 0, 0, 100, 100, 0, 5);      // empty
    const auto& f = plat::PresentedFrame();
    ASSERT_EQ(f.size(), 640u * 480u);
    EXPECT_EQ(f[0], src[4 * 32 + 8]);
    EXPECT_EQ(f[27 * 640 + 23], src[31 * 32 + 31]);
    EXPECT_EQ(f[28 * 640], 0);
    EXPECT_EQ(f[470 * 640 + 630], src[0]);
    EXPECT_EQ(f[479 * 640 + 639], src[9 * 32 + 9]);
    EXPECT_EQ(plat::PresentCount(), 2);

    plat::RGB red{255, 0, 0};
    plat::SetPalette(3, 1, &red);
    std::vector<uint8_t> rgb;
    int w, h;
    plat::ReadWindowRGB(&rgb, &w, &h);
    EXPECT_EQ(w, 640);
    size_t px = size_t(0) * 640 + 0;   // frame index 0 holds src[136] = 136
    EXPECT_EQ(rgb[px * 3], 0);
    plat::SetLogicalSize(1024, 768);
    EXPECT_EQ(plat::PresentedFrame().size(), 1024u * 768u);
    int cw, ch;
    plat::GetClientSize(plat::kMainWindow, &cw, &ch);
    EXPECT_EQ(cw, 1024);
    EXPECT_EQ(ch, 768);
}

// Rectangles handed in are in the kept frame at once and reach the window
// at the next flush; every wait flushes first, so a picture followed by a
// wait is seen during it.
TEST_F(PlatformTest, EveryWaitShowsWhatWasPresentedBeforeIt) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> src(8 * 8, 9);
    plat::IndexedImage img{src.data(), 8, 8, 8};
    struct Case {
        const char* what;
        void (*wait)();
    } cases[] = {
        {"flush", [] { plat::FlushPresent(); }},
        {"wait for a message", [] { plat::WaitMessage(50); }},
        {"wait for no time", [] { plat::WaitMessage(0); }},
        {"sleep", [] { plat::SleepMs(20); }},
        {"a message box", [] {
             plat::SetMessageBoxScript({plat::IDOK});
             plat::MessageBox("Saved.", "KEZ", plat::MB_OK);
         }},
        {"closing the window", [] { plat::DestroyWindow(plat::kMainWindow); }},
    };
    plat::FlushPresent();
    uint8_t colour = 9;
    for (const Case& c : cases) {
        // A new colour each case: a picture the window already shows is no change.
        std::fill(src.begin(), src.end(), ++colour);
        int before = plat::ScreenPresentCount();
        for (int i = 0; i < 5; ++i) plat::PresentRect(img, 0, 0, 10 * i, 10, 8, 8);
        EXPECT_EQ(colour, plat::PresentedFrame()[size_t(10) * 640 + 40]) << c.what;
        EXPECT_EQ(before, plat::ScreenPresentCount()) << c.what << ": not yet";
        c.wait();
        EXPECT_EQ(before + 1, plat::ScreenPresentCount()) << c.what;
        c.wait();
        EXPECT_EQ(before + 1, plat::ScreenPresentCount()) << c.what << ": nothing new, nothing presented";
    }
}

// A screen that draws the same picture again each pass costs the window
// nothing: only rows that differ from what it shows are presented.
TEST_F(PlatformTest, APictureAlreadyShownIsNotPresentedAgain) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> src(16 * 16, 5);
    plat::IndexedImage img{src.data(), 16, 16, 16};
    plat::PresentRect(img, 0, 0, 40, 30, 16, 16);
    plat::FlushPresent();
    const int shown = plat::ScreenPresentCount();
    for (int pass = 0; pass < 3; ++pass) {
        plat::PresentRect(img, 0, 0, 40, 30, 16, 16);
        plat::WaitMessage(10);
    }
    EXPECT_EQ(shown, plat::ScreenPresentCount()) << "the same picture again";
    src[15 * 16 + 3] = 6;   // one pixel of the last row
    plat::PresentRect(img, 0, 0, 40, 30, 16, 16);
    plat::FlushPresent();
    EXPECT_EQ(shown + 1, plat::ScreenPresentCount());
    EXPECT_EQ(6, plat::PresentedFrame()[size_t(45) * 640 + 43]);
    EXPECT_EQ(5, plat::PresentedFrame()[size_t(44) * 640 + 43]);
}

// A fade sets the palette step after step without pumping: a palette change
// not yet shown is shown before the next one replaces it.
TEST_F(PlatformTest, EachPaletteStepOfAFadeIsShown) {
    plat::FlushPresent();
    int before = plat::ScreenPresentCount();
    for (int step = 0; step < 6; ++step) {
        plat::RGB c{uint8_t(10 + step * 40), 0, 0};
        plat::SetPalette(0, 1, &c);
    }
    EXPECT_EQ(before + 5, plat::ScreenPresentCount());
    plat::FlushPresent();
    EXPECT_EQ(before + 6, plat::ScreenPresentCount());
}

// A palette change is seen only where the picture uses a changed entry: a
// colour cycle in entries off the picture, or a palette set again to the
// same colours, presents nothing; one in a used entry shows those rows.
TEST_F(PlatformTest, APaletteChangeIsPresentedOnlyWhereThePictureUsesIt) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> src(8 * 8, 200);
    plat::IndexedImage img{src.data(), 8, 8, 8};
    plat::PresentRect(img, 0, 0, 16, 100, 8, 8);
    plat::RGB colours[256];
    plat::GetPalette(colours);
    plat::FlushPresent();
    const int shown = plat::ScreenPresentCount();
    for (int step = 1; step <= 4; ++step) {
        for (int i = 240; i < 248; ++i) colours[i] = plat::RGB{uint8_t(step * 30), uint8_t(i), 0};
        plat::SetPalette(0, 256, colours);   // the cycled entries are nowhere on the picture
        plat::SetPalette(0, 256, colours);   // nor is setting the same colours again a change
        plat::WaitMessage(20);
    }
    EXPECT_EQ(shown, plat::ScreenPresentCount());
    colours[200] = plat::RGB{1, 2, 3};
    plat::SetPalette(0, 256, colours);
    plat::FlushPresent();
    EXPECT_EQ(shown + 1, plat::ScreenPresentCount());
    plat::RGB now[256];
    plat::GetPalette(now);
    EXPECT_EQ(now[200].b, 3);
    EXPECT_EQ(now[245].r, 120);
}

// A colour cycle in two runs of entries far apart, over a picture that
// uses the entries between them everywhere, brings only the part that shows
// the cycled colours to the window.
TEST_F(PlatformTest, ACycleOfTwoRunsPresentsOnlyWhereThoseColoursAre) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> ground(640 * 480, 170);
    plat::PresentRect(plat::IndexedImage{ground.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    std::vector<uint8_t> a(8 * 8, 136), b(8 * 8, 239);
    plat::PresentRect(plat::IndexedImage{a.data(), 8, 8, 8}, 0, 0, 464, 50, 8, 8);
    plat::PresentRect(plat::IndexedImage{b.data(), 8, 8, 8}, 0, 0, 500, 200, 8, 8);
    plat::FlushPresent();
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_FALSE(plat::WindowChangedArea(&left, &top, &right, &bottom));
    plat::RGB colours[256];
    plat::GetPalette(colours);
    colours[136] = plat::RGB{9, 9, 9};
    colours[239] = plat::RGB{7, 7, 7};
    plat::SetPalette(0, 256, colours);
    ASSERT_TRUE(plat::WindowChangedArea(&left, &top, &right, &bottom));
    EXPECT_EQ(top, 50);
    EXPECT_EQ(bottom, 208);
    EXPECT_LE(left, 464);
    EXPECT_GT(left, 464 - 16);
    EXPECT_GE(right, 508);
    EXPECT_LT(right, 508 + 16);
    const int shown = plat::ScreenPresentCount();
    plat::FlushPresent();
    EXPECT_EQ(shown + 1, plat::ScreenPresentCount());
    EXPECT_FALSE(plat::WindowChangedArea(&left, &top, &right, &bottom));
}

// A palette change in a few runs of entries (a fade step, or a colour cycle
// lighting the palette again after a fade) reaches every row that shows one
// of them, whichever order the runs' colours lie in on the picture: a row
// left out keeps the colour it had, black after a fade.
TEST_F(PlatformTest, APaletteChangeInSeveralRunsReachesEveryRowThatShowsThem) {
    plat::UseFakeClock(true, 1000);
    struct Patch {
        uint8_t entry;
        int y;
        int x = 300;
    };
    const struct {
        const char* name;
        std::vector<Patch> patches;   // 8 x 8 blocks of one entry each
        int top, bottom;
    } cases[] = {
        {"lower entry higher up", {{136, 50}, {239, 200}}, 50, 208},
        {"lower entry further down", {{136, 400}, {239, 20}}, 20, 408},
        {"one run above and below the other", {{136, 10}, {136, 300}, {239, 150}}, 10, 308},
        {"three runs, the middle one lowest", {{20, 100}, {136, 460}, {239, 0}}, 0, 468},
        {"a later run beside an earlier one in the same rows", {{136, 100, 300}, {239, 100, 40}, {239, 104, 600}}, 100, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> ground(640 * 480, 170);
        plat::PresentRect(plat::IndexedImage{ground.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
        for (const Patch& p : c.patches) {
            std::vector<uint8_t> block(8 * 8, p.entry);
            plat::PresentRect(plat::IndexedImage{block.data(), 8, 8, 8}, 0, 0, p.x, p.y, 8, 8);
        }
        plat::FlushPresent();
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_FALSE(plat::WindowChangedArea(&left, &top, &right, &bottom));
        plat::RGB colours[256];
        plat::GetPalette(colours);
        for (const Patch& p : c.patches) colours[p.entry] = plat::RGB{uint8_t(colours[p.entry].r + 1), 1, 2};
        plat::SetPalette(0, 256, colours);
        ASSERT_TRUE(plat::WindowChangedArea(&left, &top, &right, &bottom));
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        int minX = 640, maxX = 0;
        for (const Patch& p : c.patches) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x + 8);
        EXPECT_LE(left, minX);
        EXPECT_GT(left, minX - 16);
        EXPECT_GE(right, maxX);
        EXPECT_LT(right, maxX + 16);
        plat::FlushPresent();
    }
}

// A colour cycle turns the same entries tick after tick: over a still
// picture each turn brings the same part to the window, and once the
// picture changes under it (the cycled colour drawn elsewhere, or gone),
// the next turn brings the part that shows the colour now.
TEST_F(PlatformTest, AColourCycleFollowsThePictureChangingUnderIt) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> ground(640 * 480, 170);
    plat::PresentRect(plat::IndexedImage{ground.data(), 640, 480, 640}, 0, 0, 0, 0, 640, 480);
    plat::RGB colours[256];
    plat::GetPalette(colours);
    // Turns entries 136 and 137 once and returns the part that changed.
    auto turn = [&colours](int* left, int* top, int* right, int* bottom) {
        std::swap(colours[136], colours[137]);
        plat::SetPalette(0, 256, colours);
        const bool changed = plat::WindowChangedArea(left, top, right, bottom);
        plat::FlushPresent();
        return changed;
    };
    colours[136] = plat::RGB{200, 0, 0};
    colours[137] = plat::RGB{0, 200, 0};
    plat::SetPalette(0, 256, colours);
    std::vector<uint8_t> spot(8 * 8, 136);
    plat::PresentRect(plat::IndexedImage{spot.data(), 8, 8, 8}, 0, 0, 320, 100, 8, 8);
    plat::FlushPresent();
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(turn(&left, &top, &right, &bottom));
        EXPECT_EQ(top, 100);
        EXPECT_EQ(bottom, 108);
        EXPECT_EQ(left, 320);
        EXPECT_EQ(right, 336);
    }
    // The spot moves down: the old place is ground again.
    std::vector<uint8_t> plain(8 * 8, 170);
    plat::PresentRect(plat::IndexedImage{plain.data(), 8, 8, 8}, 0, 0, 320, 100, 8, 8);
    plat::PresentRect(plat::IndexedImage{spot.data(), 8, 8, 8}, 0, 0, 64, 400, 8, 8);
    plat::FlushPresent();
    ASSERT_TRUE(turn(&left, &top, &right, &bottom));
    EXPECT_EQ(top, 400);
    EXPECT_EQ(bottom, 408);
    EXPECT_EQ(left, 64);
    EXPECT_EQ(right, 80);
    // The spot goes: the turn changes nothing on the window.
    plat::PresentRect(plat::IndexedImage{plain.data(), 8, 8, 8}, 0, 0, 64, 400, 8, 8);
    plat::FlushPresent();
    EXPECT_FALSE(turn(&left, &top, &right, &bottom));
}

// A loop that draws without pumping or waiting is still seen, once a
// display refresh.
TEST_F(PlatformTest, DrawingWithoutPumpingIsShownOnceARefresh) {
    plat::UseFakeClock(true, 1000);
    std::vector<uint8_t> src(4 * 4, 3);
    plat::IndexedImage img{src.data(), 4, 4, 4};
    plat::FlushPresent();
    int before = plat::ScreenPresentCount();
    for (int i = 0; i < 10; ++i) plat::PresentRect(img, 0, 0, i, 0, 4, 4);
    EXPECT_EQ(before, plat::ScreenPresentCount());
    plat::AdvanceFakeTime(40);
    for (int i = 0; i < 10; ++i) plat::PresentRect(img, 0, 0, i, 8, 4, 4);
    EXPECT_EQ(before + 1, plat::ScreenPresentCount());
}

}  // namespace
