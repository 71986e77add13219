// CD audio without a drive (the machine's case: every command reports 0 and
// nothing waits), the machine's drive refused where there is none, its
// positions in both time formats, the track commands on a fake disc behind
// the same device operations, and the stand-alone MIDI module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "fixture.h"
#include "platform/cdrom.h"
#include "sound/cdaudio.h"
#include "sound/sound.h"

namespace {

// A disc of some tracks; the position advances one second a status read
// until it stops at stopAfter seconds (0: never).
struct Disc {
    uint32_t tracks = 5;
    uint32_t current = 1;
    uint32_t mode = 0;
    uint32_t seconds = 0;
    uint32_t stopAfter = 0;
    bool failPosition = false;
    int32_t format = kCdTmsf;
    std::vector<std::string> calls;
    uint16_t nextId = 7;
};
Disc g_disc;

const CdDevice kFakeDevice = {
    [] { return g_disc.nextId; },
    [](uint16_t) {
        g_disc.calls.push_back("close");
        return int32_t(1);
    },
    [](uint16_t) {
        g_disc.calls.push_back("stop");
        g_disc.mode = 0;
        return int32_t(1);
    },
    [](uint16_t, uint32_t from) {
        g_disc.calls.push_back("play " + std::to_string(from));
        g_disc.mode = kCdModePlaying;
        return int32_t(1);
    },
    [](uint16_t, uint32_t to) {
        g_disc.calls.push_back("seek " + std::to_string(to));
        g_disc.current = to;
        return int32_t(1);
    },
    [](uint16_t) {
        g_disc.calls.push_back("pause");
        g_disc.mode = kCdModePaused;
        return int32_t(1);
    },
    [](uint16_t) {
        g_disc.calls.push_back("door");
        return int32_t(1);
    },
    [](uint16_t, int32_t format) {
        g_disc.format = format;
        return int32_t(1);
    },
    [](uint16_t, int32_t item, uint32_t* value) {
        switch (item) {
            case kCdMode: *value = g_disc.mode; return int32_t(1);
            case kCdTrackCount: *value = g_disc.tracks; return int32_t(1);
            case kCdCurrentTrack: *value = g_disc.current; return int32_t(1);
            default:
                if (g_disc.failPosition) return int32_t(0);
                if (g_disc.mode == kCdModePlaying) ++g_disc.seconds;
                if (g_disc.stopAfter && g_disc.seconds >= g_disc.stopAfter) g_disc.mode = 0;
                // minute/second/frame with the minutes in the low byte
                *value = g_disc.format == kCdMsf ? (g_disc.seconds / 60) | (g_disc.seconds % 60) << 8 | 1u << 24
                                                 : g_disc.current;
                return int32_t(1);
        }
    },
};

class CdTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        g_disc = Disc{};
        CoreInput = CoreInputBlock{};
        // Whatever drives this machine has: none.
        plat::SetCdDrivePathsForTests({"no-drive"});
    }
    void UseDisc() {
        CdSetDeviceForTests(&kFakeDevice);
        ASSERT_EQ(CdOpen(), 7);
    }
};

TEST_F(CdTest, WithoutADriveEveryCommandReportsNothing) {
    EXPECT_EQ(CdOpen(), 0);
    for (uint16_t command = 0; command <= 9; ++command) EXPECT_EQ(CdCommand(command, 3, 70, 2), 0u) << command;
    EXPECT_EQ(CdDeviceId(), 0);   // command 1 opened nothing again
    EXPECT_EQ(CdGetPosition(), 0u);
    EXPECT_EQ(CdInit(), 1);
}

// Drives that do not open leave the commands on no device at all.
TEST_F(CdTest, DrivesThatDoNotOpenLeaveNoDevice) {
    testsupport::WriteFile("disc.iso", std::string(2048, 0));
    plat::SetCdDrivePathsForTests({"no-drive", "disc.iso", "/dev/null"});
    EXPECT_EQ(CdOpen(), 0);
    EXPECT_EQ(CdDeviceId(), 0);
    for (uint16_t command : {0, 1, 2, 3, 4, 5, 6, 8}) EXPECT_EQ(CdCommand(command, 2, 0, 0), 0u) << command;
    EXPECT_EQ(MciCloseAll(), 1);
    EXPECT_EQ(CdGetTrackCount(), 0u);
    // The drive's own operations, reached without an open drive, fail too.
    const CdDevice& drive = CdMachineDrive();
    uint32_t v = 99;
    EXPECT_EQ(drive.Play(1, 1), 0);
    EXPECT_EQ(drive.Seek(1, 1), 0);
    EXPECT_EQ(drive.Stop(1), 0);
    EXPECT_EQ(drive.Pause(1), 0);
    EXPECT_EQ(drive.OpenDoor(1), 0);
    for (int32_t item : {kCdMode, kCdTrackCount, kCdCurrentTrack, kCdPosition}) EXPECT_EQ(drive.Status(1, item, &v), 0);
    EXPECT_EQ(drive.SetTimeFormat(1, 7), 0);
}

// A disc of three tracks, the third a data track, ending at 45,000 frames
// (ten seconds of audio to the second track).
plat::CdToc ThreeTracks() {
    plat::CdToc toc;
    toc.first = 1;
    toc.last = 3;
    toc.start[1] = 0;
    toc.start[2] = 15000;
    toc.start[3] = 30000;
    toc.start[4] = 45000;
    toc.data[3] = true;
    return toc;
}

uint32_t Tmsf(uint32_t t, uint32_t m, uint32_t s, uint32_t f) { return t | m << 8 | s << 16 | f << 24; }
uint32_t Msf(uint32_t m, uint32_t s, uint32_t f) { return m | s << 8 | f << 16; }

TEST_F(CdTest, PositionsInBothTimeFormats) {
    const plat::CdToc toc = ThreeTracks();
    struct Case {
        int32_t format;
        uint32_t position;
        bool ok;
        uint32_t frame;
    } const cases[] = {
        {kCdTmsf, Tmsf(1, 0, 0, 0), true, 0},
        {kCdTmsf, Tmsf(2, 1, 10, 5), true, 15000 + 70 * 75 + 5},
        {kCdTmsf, Tmsf(3, 0, 0, 0), false, 0},   // a data track
        {kCdTmsf, Tmsf(4, 0, 0, 0), false, 0},   // no such track
        {kCdTmsf, Tmsf(0, 0, 0, 0), false, 0},
        {kCdTmsf, Tmsf(2, 10, 0, 0), false, 0},   // past the end of the disc
        {kCdMsf, Msf(0, 2, 0), true, 0},           // the lead-in ends at two seconds
        {kCdMsf, Msf(0, 1, 0), true, 0},
        {kCdMsf, Msf(3, 22, 10), true, 202 * 75 + 10 - 150},
        {kCdMsf, Msf(10, 2, 0), false, 0},
        {5, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t frame = 12345;
        EXPECT_EQ(CdPositionToFrame(toc, c.format, c.position, &frame), c.ok) << c.format << " " << c.position;
        if (c.ok) { EXPECT_EQ(frame, c.frame) << c.format << " " << c.position; }
    }
    // Where play stands, back in each form.
    EXPECT_EQ(CdFrameToPosition(kCdTmsf, 2, 20255, 70 * 75 + 5), Tmsf(2, 1, 10, 5));
    EXPECT_EQ(CdFrameToPosition(kCdMsf, 2, 202 * 75 + 10 - 150, 0), Msf(3, 22, 10));
}

struct TrackCase {
    uint16_t command;
    uint16_t track;   // the argument of command 6
    uint32_t current;
    uint32_t want;
};
class TrackTest : public CdTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackTest, TrackCommandsWrapAround) {
    const TrackCase t = GetParam();
    UseDisc();
    g_disc.current = t.current;
    EXPECT_EQ(CdCommand(t.command, t.track, 0, 0), t.want);
    ASSERT_EQ(g_disc.calls.size(), 2u);
    EXPECT_EQ(g_disc.calls[0], "seek " + std::to_string(t.want));
    EXPECT_EQ(g_disc.calls[1], "play " + std::to_string(t.want));   // on to the end of the disc
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackTest,
                         ::testing::Values(TrackCase{4, 0, 2, 3}, TrackCase{4, 0, 5, 1}, TrackCase{5, 0, 1, 5},
                                           TrackCase{5, 0, 4, 3}, TrackCase{6, 9, 2, 1}, TrackCase{6, 4, 2, 4}));

TEST_F(CdTest, PlayFromPacksTrackMinuteSecond) {
    UseDisc();
    EXPECT_EQ(CdCommand(0, 3, 125, 0), 1u);   // wait 0: returns at once
    ASSERT_EQ(g_disc.calls.size(), 1u);
    EXPECT_EQ(g_disc.calls[0], "play " + std::to_string(3 | 2 << 8 | 5 << 16));
    EXPECT_EQ(g_disc.mode, kCdModePlaying);
}

struct WaitCase {
    const char* what;
    uint32_t stopAfter;
    int16_t button;
};
class WaitTest : public CdTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, TheWaitEndsAndStopsTheDisc) {
    const WaitCase w = GetParam();
    UseDisc();
    g_disc.stopAfter = w.stopAfter;
    CoreInput.anyDown = w.button;
    g_disc.seconds = 0;
    EXPECT_EQ(CdCommand(0, 1, 0, 5), 1u) << w.what;   // the stop's result
    EXPECT_EQ(g_disc.calls.back(), "stop") << w.what;
    EXPECT_LE(g_disc.seconds, 7u) << w.what;
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitTest,
                         ::testing::Values(WaitCase{"reaches the target", 0, 0},
                                           WaitCase{"a click ends it", 0, 1},
                                           WaitCase{"the disc stops early", 3, 0}));

TEST_F(CdTest, AFailingPositionReadEndsTheWait) {
    UseDisc();
    g_disc.failPosition = true;
    EXPECT_EQ(CdCommand(0, 1, 0, 30), 1u);
    EXPECT_EQ(g_disc.calls.back(), "stop");
}

TEST_F(CdTest, PauseTogglesAndDoorAndClose) {
    UseDisc();
    CdCommand(0, 1, 0, 0);
    EXPECT_EQ(CdCommand(3, 0, 0, 0), 1u);
    EXPECT_EQ(g_disc.calls.back(), "pause");
    EXPECT_EQ(CdCommand(3, 0, 0, 0), 1u);
    EXPECT_EQ(g_disc.calls.back().rfind("play", 0), 0u);
    EXPECT_EQ(CdCommand(2, 0, 0, 0), 0u);
    EXPECT_EQ(g_disc.calls.back(), "door");
    g_disc.nextId = 9;
    EXPECT_EQ(CdCommand(1, 0, 0, 0), 1u);   // stop, close, open again
    EXPECT_EQ(CdDeviceId(), 9);
    EXPECT_EQ(CdCommand(8, 0, 0, 0), 1u);
    EXPECT_EQ(CdDeviceId(), 0);
    EXPECT_EQ(CdCommand(8, 0, 0, 0), 0u);
}

TEST_F(CdTest, TheStandAloneMidiModuleHasNoDevice) {
    EXPECT_EQ(PlayMidiSound("Song.mid", 0), 1);
    EXPECT_EQ(MidiDeviceId(), -1);
    EXPECT_EQ(StopMidiSound(), -1);
    EXPECT_EQ(PauseMidiSound(), -1);
    EXPECT_EQ(ResumeMidiSound(), -1);
    EXPECT_EQ(DisableMidiMapperWarning(), 0);
}

}  // namespace
