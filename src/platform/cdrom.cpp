/*
 * Drives a CD-ROM device through ioctl calls on the one file descriptor each handle owns. Opening
 * probes a path and returns a heap handle, which stays valid until CdDriveClose; the calls in
 * between go through one wrapper that turns a failed request into false and a reason. Table of
 * contents and play state are built in a local and copied out only when complete, so a failed read
 * leaves the caller's struct as it was. The mutex guards the test drive list and its flag, not the
 * handles.
 */
#include "platform/cdrom.h"

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/platform.h"

namespace plat {

struct CdDrive {
    int fd = -1;
};

namespace {

const std::vector<std::string> kSystemDrives = {"/dev/cdrom", "/dev/sr0", "/dev/sr1", "/dev/sr2", "/dev/sr3"};

std::mutex g_mutex;
std::vector<std::string> g_testDrives;
// Kept apart from the list because an empty test list is meaningful: it stands for a machine with
// no drive, not for the system's paths.
bool g_useTestDrives = false;

// The drive counts addresses from the start of the lead-in, two seconds
// before the first track: the minute/second/frame form includes them.
constexpr uint32_t kLeadIn = 2 * kCdFramesPerSecond;

// The constant false lets a caller record the reason and leave in one return statement.
bool Fail(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// The null and descriptor check here covers every request made on a handle, so the public
// functions pass theirs on unchecked.
bool Ioctl(CdDrive* drive, unsigned long request, void* arg, const char* what, std::string* why) {
    if (!drive || drive->fd < 0) return Fail(why, "no drive");
    if (::ioctl(drive->fd, request, arg) == 0) return true;
    return Fail(why, std::string(what) + ": " + std::strerror(errno));
}

// Frame 0 becomes 0:02:00. Frame 10000 becomes 10150 with the lead-in, which is 2 minutes, 15
// seconds and 25 frames.
void ToMsf(uint32_t frame, uint8_t* m, uint8_t* s, uint8_t* f) {
    const uint32_t at = frame + kLeadIn;
    *m = uint8_t(at / (60 * kCdFramesPerSecond));
    *s = uint8_t(at / kCdFramesPerSecond % 60);
    *f = uint8_t(at % kCdFramesPerSecond);
}

void ResetCdForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_testDrives.clear();
    g_useTestDrives = false;
}
KEZ_REGISTER_TEST_RESET(g_cdromResetRegistered, Platform, &ResetCdForTests);

}  // namespace

CdDrive* CdDriveOpenPath(const std::string& path, std::string* why) {
    // Without waiting for a disc, which the drive may not hold.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(why, path + ": " + std::strerror(errno));
        return nullptr;
    }
    struct stat st;
    std::string problem;
    // An ordinary file opens just as well, so the type is checked before a CD-ROM request is sent
    // to it.
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode))
        problem = path + ": not a block device";
    else if (::ioctl(fd, CDROM_GET_CAPABILITY, 0) < 0)
        problem = path + ": not a CD-ROM drive";
    if (!problem.empty()) {
        ::close(fd);
        Fail(why, problem);
        return nullptr;
    }
    return new CdDrive{fd};
}

CdDrive* CdDriveOpen() {
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the lock is not held while devices are opened, which can be slow.
        paths = g_useTestDrives ? g_testDrives : kSystemDrives;
    }
    for (const std::string& p : paths)
        if (CdDrive* d = CdDriveOpenPath(p, nullptr)) return d;
    return nullptr;
}

void CdDriveClose(CdDrive* drive) {
    if (!drive) return;
    if (drive->fd >= 0) ::close(drive->fd);
    delete drive;
}

bool CdDriveReadToc(CdDrive* drive, CdToc* toc, std::string* why) {
    cdrom_tochdr hdr{};
    if (!Ioctl(drive, CDROMREADTOCHDR, &hdr, "reading the table of contents", why)) return false;
    // These bounds keep the loop below inside the arrays: with 99 as the last track, the lead-out
    // lands in index 100, the final element.
    if (hdr.cdth_trk0 < 1 || hdr.cdth_trk1 < hdr.cdth_trk0 || hdr.cdth_trk1 > kCdMaxTracks)
        return Fail(why, "the disc's table of contents names no tracks");
    CdToc t;
    t.first = hdr.cdth_trk0;
    t.last = hdr.cdth_trk1;
    // The extra pass asks for the lead-out under its own track number but stores it after the last
    // track: tracks 1 to 3 fill start[1] to start[4].
    for (int track = t.first; track <= t.last + 1; ++track) {
        cdrom_tocentry e{};
        e.cdte_track = uint8_t(track <= t.last ? track : CDROM_LEADOUT);
        e.cdte_format = CDROM_LBA;
        if (!Ioctl(drive, CDROMREADTOCENTRY, &e, "reading the table of contents", why)) return false;
        if (e.cdte_addr.lba < 0) return Fail(why, "the disc's table of contents is not in order");
        t.start[track] = uint32_t(e.cdte_addr.lba);
        t.data[track] = (e.cdte_ctrl & CDROM_DATA_TRACK) != 0;
        // Equal starts pass; since none decreases, start[n + 1] - start[n] cannot wrap below zero.
        if (track > t.first && t.start[track] < t.start[track - 1])
            return Fail(why, "the disc's table of contents is not in order");
    }
    *toc = t;
    return true;
}

bool CdDrivePlay(CdDrive* drive, uint32_t from, uint32_t to, std::string* why) {
    // This also guarantees that to is at least 1, so to - 1 below cannot wrap.
    if (to <= from) return Fail(why, "nothing to play");
    cdrom_msf msf{};
    ToMsf(from, &msf.cdmsf_min0, &msf.cdmsf_sec0, &msf.cdmsf_frame0);
    // The end the drive takes is the last frame played.
    ToMsf(to - 1, &msf.cdmsf_min1, &msf.cdmsf_sec1, &msf.cdmsf_frame1);
    return Ioctl(drive, CDROMPLAYMSF, &msf, "playing", why);
}

bool CdDrivePause(CdDrive* drive, std::string* why) { return Ioctl(drive, CDROMPAUSE, nullptr, "pausing", why); }
bool CdDriveResume(CdDrive* drive, std::string* why) { return Ioctl(drive, CDROMRESUME, nullptr, "resuming", why); }
bool CdDriveStop(CdDrive* drive, std::string* why) { return Ioctl(drive, CDROMSTOP, nullptr, "stopping", why); }
bool CdDriveEject(CdDrive* drive, std::string* why) {
    return Ioctl(drive, CDROMEJECT, nullptr, "opening the tray", why);
}

bool CdDriveStatus(CdDrive* drive, CdPlayState* state, std::string* why) {
    cdrom_subchnl sc{};
    sc.cdsc_format = CDROM_LBA;
    if (!Ioctl(drive, CDROMSUBCHNL, &sc, "reading the play position", why)) return false;
    CdPlayState s;
    switch (sc.cdsc_audiostatus) {
        case CDROM_AUDIO_PLAY: s.state = CdAudioState::Playing; break;
        case CDROM_AUDIO_PAUSED: s.state = CdAudioState::Paused; break;
        case CDROM_AUDIO_COMPLETED: s.state = CdAudioState::Completed; break;
        case CDROM_AUDIO_ERROR: s.state = CdAudioState::Error; break;
        default: s.state = CdAudioState::None; break;
    }
    s.track = sc.cdsc_trk <= kCdMaxTracks ? sc.cdsc_trk : 0;
    // A negative address, as in the gap before a track, reads as 0 instead of turning into a huge
    // unsigned number.
    s.absolute = sc.cdsc_absaddr.lba > 0 ? uint32_t(sc.cdsc_absaddr.lba) : 0;
    s.relative = sc.cdsc_reladdr.lba > 0 ? uint32_t(sc.cdsc_reladdr.lba) : 0;
    *state = s;
    return true;
}

void SetCdDrivePathsForTests(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_testDrives = paths;
    g_useTestDrives = true;
}

}  // namespace plat
