// The machine's CD-ROM drive as a cdaudio device: the commands' positions in
// their time formats turned into frames of the disc and back, over the
// platform's drive.
#include <string>

#include "platform/cdrom.h"
#include "sound/cdaudio.h"

namespace {

constexpr uint32_t kFps = plat::kCdFramesPerSecond;
// A cdaudio device's minute/second/frame positions count the two seconds of
// lead-in before the first track.
constexpr uint32_t kLeadIn = 2 * kFps;

// Null while closed. Open acquires the drive; Close and the test reset give it up.
plat::CdDrive* g_drive = nullptr;
// Applies to the positions Play and Seek take as well as to those Status reports.
int32_t g_format = kCdTmsf;
uint16_t g_lastId = 0;
// The track a seek chose, reported as the current one until play starts.
uint32_t g_soughtTrack = 0;

bool ReadToc(plat::CdToc* toc) { return g_drive && plat::CdDriveReadToc(g_drive, toc); }

bool AudioTrack(const plat::CdToc& toc, uint32_t track) {
    // The range test must come first: the track is a byte from the caller, and toc.data may only
    // be indexed with a track of this disc.
    return track >= toc.first && track <= toc.last && !toc.data[track];
}

uint16_t Open() {
    if (g_drive) return g_lastId;
    g_drive = plat::CdDriveOpen();
    if (!g_drive) return 0;
    g_format = kCdTmsf;
    g_soughtTrack = 0;
    // Counts 1 to 65535 and back to 1 (65535 % 65535 + 1), so an id is never 0, which means
    // failure.
    g_lastId = uint16_t(g_lastId % 0xFFFF + 1);
    return g_lastId;
}

int32_t Close(uint16_t) {
    plat::CdDriveClose(g_drive);
    g_drive = nullptr;
    return 1;
}

int32_t Stop(uint16_t) { return plat::CdDriveStop(g_drive) ? 1 : 0; }

// From the position to the end of the disc.
int32_t Play(uint16_t, uint32_t from) {
    plat::CdToc toc;
    uint32_t frame = 0;
    if (!ReadToc(&toc) || !CdPositionToFrame(toc, g_format, from, &frame)) return 0;
    // The entry after the last track holds the end of the disc, so play runs through all the
    // tracks that follow.
    if (!plat::CdDrivePlay(g_drive, frame, toc.start[toc.last + 1])) return 0;
    g_soughtTrack = 0;
    return 1;
}

// A seek leaves the disc stopped at the position.
int32_t Seek(uint16_t, uint32_t to) {
    plat::CdToc toc;
    uint32_t frame = 0;
    if (!ReadToc(&toc) || !CdPositionToFrame(toc, g_format, to, &frame)) return 0;
    plat::CdDriveStop(g_drive);
    // Only the track-based format has the track in its low byte; in the other that byte is
    // minutes, so no track is noted.
    g_soughtTrack = g_format == kCdTmsf ? (to & 0xFF) : 0;
    return 1;
}

int32_t Pause(uint16_t) { return plat::CdDrivePause(g_drive) ? 1 : 0; }

int32_t OpenDoor(uint16_t) { return plat::CdDriveEject(g_drive) ? 1 : 0; }

int32_t SetTimeFormat(uint16_t, int32_t format) {
    if (format != kCdTmsf && format != kCdMsf) return 0;
    g_format = format;
    return 1;
}

int32_t Status(uint16_t, int32_t item, uint32_t* value) {
    // Answered from the table of contents, without the play state. Data tracks count too: first 1
    // and last 12 give 12.
    if (item == kCdTrackCount) {
        plat::CdToc toc;
        if (!ReadToc(&toc)) return 0;
        *value = uint32_t(toc.last - toc.first + 1);
        return 1;
    }
    plat::CdPlayState state;
    if (!g_drive || !plat::CdDriveStatus(g_drive, &state)) return 0;
    const bool moving = state.state == plat::CdAudioState::Playing || state.state == plat::CdAudioState::Paused;
    switch (item) {
        case kCdMode:
            *value = state.state == plat::CdAudioState::Playing ? kCdModePlaying
                     : state.state == plat::CdAudioState::Paused ? kCdModePaused
                                                                 : 0;
            return 1;
        // A sought track wins, then the drive's own while playing or paused, else 1. So a stopped
        // disc still has a current track, and CdNextTrack goes on from it to 2.
        case kCdCurrentTrack:
            *value = g_soughtTrack ? g_soughtTrack : moving && state.track ? state.track : 1;
            return 1;
        case kCdPosition:
            // Failing here makes CdGetPosition return 0, which ends the wait in CdPlayFrom.
            if (!state.track) return 0;
            *value = CdFrameToPosition(g_format, state.track, state.absolute, state.relative);
            return 1;
        default:
            return 0;
    }
}

// The order must match CdDevice's fields. Close, Stop, Pause and OpenDoor share one signature, so
// a swap would still compile.
const CdDevice kMachineDrive{Open, Close, Stop, Play, Seek, Pause, OpenDoor, SetTimeFormat, Status};

}  // namespace

const CdDevice& CdMachineDrive() { return kMachineDrive; }

void CdMachineDriveResetForTests() {
    plat::CdDriveClose(g_drive);
    g_drive = nullptr;
    g_format = kCdTmsf;
    g_lastId = 0;
    g_soughtTrack = 0;
}

bool CdPositionToFrame(const plat::CdToc& toc, int32_t format, uint32_t position, uint32_t* frame) {
    const uint32_t end = toc.start[toc.last + 1];
    uint32_t at;
    if (format == kCdTmsf) {
        const uint32_t track = position & 0xFF;
        if (!AudioTrack(toc, track)) return false;
        // For 0x0A0203 this is the start of track 3 plus 130 seconds, 9750 frames at 75 a second.
        at = toc.start[track] + (((position >> 8) & 0xFF) * 60 + ((position >> 16) & 0xFF)) * kFps + (position >> 24);
    } else if (format == kCdMsf) {
        const uint32_t msf = ((position & 0xFF) * 60 + ((position >> 8) & 0xFF)) * kFps + ((position >> 16) & 0xFF);
        // A position inside the lead-in becomes frame 0, the start of the first track.
        at = msf > kLeadIn ? msf - kLeadIn : 0;
    } else {
        return false;
    }
    // Only the end of the disc is checked, so an offset longer than its track lands in a later
    // one.
    if (at >= end) return false;
    *frame = at;
    return true;
}

uint32_t CdFrameToPosition(int32_t format, uint32_t track, uint32_t absolute, uint32_t relative) {
    if (format == kCdTmsf)
        return (track & 0xFF) | (relative / kFps / 60 & 0xFF) << 8 | (relative / kFps % 60) << 16 |
               (relative % kFps) << 24;
    // Adding the lead-in means frame 0 reads as 2 seconds. A valid position near the start is thus
    // never 0, which CdGetPosition's callers take as unreadable.
    const uint32_t msf = absolute + kLeadIn;
    return (msf / kFps / 60 & 0xFF) | (msf / kFps % 60) << 8 | (msf % kFps) << 16;
}
