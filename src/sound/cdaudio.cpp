/*
 * Sends the CD commands to a table of device operations and keeps the id that the open returned.
 * CdOpen chooses the table and must succeed first: while the id is 0, Call and Status answer 0
 * without reaching the device. The track commands read the current track and the count, then seek
 * and play in the track-based time format. CdCommand maps command numbers onto these functions,
 * and a small MIDI module with its own id follows at the end.
 */
#include "sound/cdaudio.h"

#include "core/core.h"
#include "sound/sound.h"
#include "platform/platform.h"

namespace {

// No drive: the open fails and nothing else runs.
const CdDevice kNoDrive{};
// Never null, so Dev() can dereference it without a test; kNoDrive has no operations, which Call
// and Status treat as failure.
const CdDevice* g_device = &kNoDrive;
const CdDevice* g_testDevice = nullptr;
uint16_t g_id = 0;
int16_t g_midiId = -1;

const CdDevice& Dev() { return *g_device; }

template <class F, class... A>
int32_t Call(F f, A... a) {
    return f && g_id ? f(g_id, a...) : 0;
}

uint32_t Status(int32_t item) {
    uint32_t v = 0;
    // A failed query reads as 0, the value callers take as "not known".
    return Dev().Status && g_id && Dev().Status(g_id, item, &v) ? v : 0;
}

// Seeks to the track and plays from there to the end of the disc.
uint16_t SeekAndPlay(uint32_t track) {
    // The format comes first because it decides how the device reads the number. A bare track
    // number leaves minutes, seconds and frames at 0, the start of the track.
    if (!Call(Dev().SetTimeFormat, int32_t(kCdTmsf))) return 0;
    if (!Call(Dev().Seek, track & 0xFF)) return 0;
    if (!Call(Dev().Play, track & 0xFF)) return 0;
    return uint16_t(track);
}

// Minutes are in the low byte, seconds in the next; frames are dropped. 0x1E02 is 2 minutes 30
// seconds, so 150.
uint32_t Seconds(uint32_t msf) { return (msf & 0xFF) * 60 + ((msf >> 8) & 0xFF); }

}  // namespace

void CdSetDeviceForTests(const CdDevice* device) {
    // Kept apart from g_device because CdOpen chooses the table anew each time.
    g_testDevice = device;
    g_device = device ? device : &kNoDrive;
    g_id = 0;
}

void CdResetForTests() {
    CdMachineDriveResetForTests();
    g_testDevice = nullptr;
    g_device = &kNoDrive;
    g_id = 0;
    g_midiId = -1;
}
KEZ_REGISTER_TEST_RESET(g_cdResetRegistered, Sound, &CdResetForTests);

uint16_t CdDeviceId() { return g_id; }

int32_t CdInit() { return 1; }

void ReportMciError(int32_t) {}

uint16_t CdOpen() {
    // The machine's drive when one opens, else no device at all.
    g_device = g_testDevice ? g_testDevice : &CdMachineDrive();
    g_id = Dev().Open ? Dev().Open() : 0;
    if (!g_id && !g_testDevice) g_device = &kNoDrive;
    return g_id;
}

// The id is kept after a close; command 8 and MciCloseAll are what clear it.
int32_t CdClose() { return Call(Dev().Close) ? 1 : 0; }

int32_t CdStop() { return Call(Dev().Stop) ? 1 : 0; }

int32_t CdOpenDoor() { return Call(Dev().OpenDoor) ? 1 : 0; }

uint32_t CdGetTrackCount() { return Status(kCdTrackCount); }
uint32_t CdGetCurrentTrack() { return Status(kCdCurrentTrack); }
uint32_t CdGetTrackPosition() { return Status(kCdPosition); }

uint32_t CdGetPosition() {
    if (!Call(Dev().SetTimeFormat, int32_t(kCdMsf))) return 0;
    const uint32_t position = Status(kCdPosition);
    // Back to the track-based format even when the read failed, since a later CdGetTrackPosition
    // depends on the format left here.
    Call(Dev().SetTimeFormat, int32_t(kCdTmsf));
    return position;
}

uint32_t CdPlayFrom(uint16_t track, uint16_t seconds, uint16_t wait) {
    if (!Call(Dev().SetTimeFormat, int32_t(kCdTmsf))) return 0;
    // Track in the low byte, then minutes, then seconds: track 3 at 130 seconds gives 3, 2 and 10,
    // or 0x0A0203.
    const uint32_t from = uint32_t(track & 0xFF) | uint32_t(seconds / 60 & 0xFF) << 8 | uint32_t(seconds % 60) << 16;
    const int32_t played = Call(Dev().Play, from);
    // Without a wait the disc plays on after the return; with one, the result is that of the stop
    // at the end.
    if (wait < 1 || !played) return uint32_t(played);
    const uint32_t start = CdGetPosition();
    const uint32_t target = Seconds(start) + wait;
    // Also ends when the disc stops early or the position cannot be read, so
    // a failing drive never holds the program here.
    while (start) {
        CorePumpMessage();
        if (CoreInput.anyDown) break;
        const uint32_t now = CdGetPosition();
        if (!now || Status(kCdMode) != kCdModePlaying || Seconds(now) >= target) break;
    }
    return uint32_t(CdStop());
}

int32_t CdTogglePause() {
    if (!g_id) return 0;
    // Resuming is a new play from the paused position, read and passed in the same time format.
    if (Status(kCdMode) == kCdModePaused) return Call(Dev().Play, CdGetTrackPosition()) ? 1 : 0;
    return Call(Dev().Pause) ? 1 : 0;
}

uint16_t CdNextTrack() {
    const uint32_t current = CdGetCurrentTrack(), count = CdGetTrackCount();
    if (!current || !count) return 0;
    // Wraps round: on a disc of 12 tracks, 5 goes to 6 and 12 goes to 1.
    return SeekAndPlay(current >= count ? 1 : current + 1);
}

uint16_t CdPrevTrack() {
    const uint32_t current = CdGetCurrentTrack(), count = CdGetTrackCount();
    if (!current || !count) return 0;
    return SeekAndPlay(current <= 1 ? count : current - 1);
}

uint16_t CdPlayTrack(uint16_t track) {
    const uint32_t count = CdGetTrackCount();
    if (!count) return 0;
    return SeekAndPlay(track > count ? 1 : track);
}

uint32_t CdCommand(uint16_t command, uint16_t track, uint16_t seconds, uint16_t wait) {
    switch (command) {
        case 0:
            return CdPlayFrom(track, seconds, wait);
        case 1: {
            // The close must come before the open, because the machine's drive, while still open,
            // just hands back its old id.
            CdStop();
            const int32_t closed = CdClose();
            CdOpen();
            return uint32_t(closed);
        }
        case 2:
            CdOpenDoor();
            return 0;
        case 3:
            return uint32_t(CdTogglePause());
        case 4:
            return CdNextTrack();
        case 5:
            return CdPrevTrack();
        case 6:
            return CdPlayTrack(track);
        case 8:
            // A failed close keeps the id, so the device can still be commanded.
            if (!CdClose()) return 0;
            g_id = 0;
            return 1;
        default:
            return 0;
    }
}

int32_t MciCloseAll() {
    // The result is ignored: both ids are dropped either way, and CD commands answer 0 until the
    // next CdOpen.
    Call(Dev().Close);
    g_id = 0;
    g_midiId = -1;
    return 1;
}

// ---- The stand-alone MIDI module ------------------------------------------------
// It never opens its sequencer (PlayMidiSound does nothing), so its id stays
// -1 and the other calls report that none is open.

int32_t PlayMidiSound(const char*, uint64_t) { return 1; }

int32_t StopMidiSound() {
    if (g_midiId < 0) return -1;
    g_midiId = -1;
    return 0;
}

int32_t PauseMidiSound() { return g_midiId < 0 ? -1 : 0; }

int32_t ResumeMidiSound() { return g_midiId < 0 ? -1 : 0; }

// The mapper warning lives in a system file this program never writes.
int32_t DisableMidiMapperWarning() { return 0; }

int16_t MidiDeviceId() { return g_midiId; }
