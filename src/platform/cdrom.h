// Audio CDs in a Linux CD-ROM drive, through the kernel's CD-ROM interface:
// open the drive, read its table of contents, play a range of the disc,
// pause, resume, stop, open the tray and read where play stands. Positions
// are in frames (75 a second) from the start of the disc's first track
// (the logical block address of the track's first sector).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

constexpr uint32_t kCdFramesPerSecond = 75;
constexpr int kCdMaxTracks = 99;

struct CdToc {
    uint8_t first = 0;   // the first and last track numbers (1..99)
    uint8_t last = 0;
    uint32_t start[kCdMaxTracks + 2] = {};   // by track number; start[last + 1] = the lead-out
    bool data[kCdMaxTracks + 2] = {};        // a data track, which does not play as audio
};

enum class CdAudioState {
    None,        // nothing played, or the drive cannot say
    Playing,
    Paused,
    Completed,   // the range played to its end
    Error,       // play stopped on an error
};

struct CdPlayState {
    CdAudioState state = CdAudioState::None;
    uint8_t track = 0;       // 0 when the drive cannot say
    uint32_t absolute = 0;   // frames from the start of the disc
    uint32_t relative = 0;   // frames from the start of the track
};

struct CdDrive;

// The first drive of those the system names (/dev/cdrom, then /dev/sr0 to
// /dev/sr3) that answers as a CD-ROM drive, opened without waiting for a
// disc; null when there is none.
CdDrive* CdDriveOpen();
// That drive only; null with *why when it is missing, not a block device or
// not a CD-ROM drive.
CdDrive* CdDriveOpenPath(const std::string& path, std::string* why);
void CdDriveClose(CdDrive* drive);
// Each is false on failure (no disc, a data disc, a drive that refuses),
// with *why when given.
bool CdDriveReadToc(CdDrive* drive, CdToc* toc, std::string* why = nullptr);
// Plays from frame `from` up to (not including) frame `to`.
bool CdDrivePlay(CdDrive* drive, uint32_t from, uint32_t to, std::string* why = nullptr);
bool CdDrivePause(CdDrive* drive, std::string* why = nullptr);
bool CdDriveResume(CdDrive* drive, std::string* why = nullptr);
bool CdDriveStop(CdDrive* drive, std::string* why = nullptr);
bool CdDriveEject(CdDrive* drive, std::string* why = nullptr);
bool CdDriveStatus(CdDrive* drive, CdPlayState* state, std::string* why = nullptr);

// Tests: the drives CdDriveOpen tries instead of the system's.
void SetCdDrivePathsForTests(const std::vector<std::string>& paths);

}  // namespace plat
