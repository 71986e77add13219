/*
 * Measures how the program copes with damaged data files. A clean child run under an OpenWatch
 * tells which file is opened in which phase; RunDamageTable then damages those files one at a time
 * in a shared copy of the sample root, runs the child up to the file's phase, and puts the file
 * back. Child and parent talk through environment variables, lines on standard output (BOX, MARK)
 * and marker files whose opening the watch sees. JudgeDamagedRun compares each run with the clean
 * one, and ExpectDamageTable turns the verdicts into test results. The copy may share its data
 * with the sample through hard links, so files in it must be replaced, not written in place.
 */
#include "support/damaged_root.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "core/core.h"
#include "core/types.h"
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/sample_root.h"
#include "support/script_driver.h"
#include "support/test_support.h"

namespace testsupport {

namespace fs = std::filesystem;

// These names appear in the printed rows and, through DamageTestName, in test names, so they must
// stay distinct after blanks have become '_'.
const char* DamageName(Damage d) {
    switch (d) {
        case Damage::Half: return "half";
        case Damage::Empty: return "empty";
        case Damage::Zeroed: return "zeroed";
        case Damage::Random: return "random";
        case Damage::HeaderFlipped: return "header flipped";
        case Damage::Folder: return "folder";
        case Damage::Fifo: return "FIFO";
        case Damage::LinkLoop: return "link loop";
        case Damage::Sparse2GB: return "2 GB";
    }
    return "?";
}

// The text that must follow the file's path in the message box. An empty string means that no
// particular reason is demanded; JudgeDamagedRun then checks only that the path is followed by ":
// ".
const char* DamageReason(Damage d) {
    switch (d) {
        case Damage::Folder: return "Is a directory";
        case Damage::Fifo: return "not a regular file";
        case Damage::LinkLoop: return "Too many levels of symbolic links";
        default: return "";
    }
}

namespace {

// The same bytes for the same file on every run.
std::string RandomBytes(const std::string& rel, size_t n) {
    // An FNV-1a hash of the relative path seeds a linear congruential generator, so two files of
    // the same size still get different bytes.
    uint32_t seed = 2166136261u;
    for (char c : rel) seed = (seed ^ uint8_t(c)) * 16777619u;
    std::string out(n, '\0');
    for (char& c : out) {
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat after short periods.
        c = char(seed >> 16);
    }
    return out;
}

}  // namespace

// Hard links are quick and take no space, but work only within one file system; otherwise the
// files are copied.
bool MakeLinkedRoot(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    fs::copy(SampleRoot(), folder + "/tarrow", fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (!ec) return true;
    // Clears what the failed attempt left, because the plain copy refuses files that already
    // exist.
    fs::remove_all(folder + "/tarrow", ec);
    fs::copy(SampleRoot(), folder + "/tarrow", fs::copy_options::recursive, ec);
    return !ec;
}

// The content is read before the file goes, since most kinds of damage are made from it. False
// means that there was no such file or that the replacement could not be made.
bool DamageFile(const std::string& root, const std::string& rel, Damage d) {
    const std::string path = root + "/" + rel;
    const std::string whole = ReadFile(path);
    std::error_code ec;
    // Unlinking first is what protects the sample: the path may be a hard link to it, and writing
    // through it would damage the original.
    if (!fs::remove(path, ec)) return false;
    switch (d) {
        // Rounds down: of 5 bytes 2 remain, and a file of 1 byte becomes empty.
        case Damage::Half: WriteFile(path, whole.substr(0, whole.size() / 2)); return true;
        case Damage::Empty: WriteFile(path, ""); return true;
        case Damage::Zeroed: WriteFile(path, std::string(whole.size(), '\0')); return true;
        case Damage::Random: WriteFile(path, RandomBytes(rel, whole.size())); return true;
        case Damage::HeaderFlipped: {
            std::string flipped = whole;
            // Turns every bit of the first 32 bytes, or of all of them in a shorter file, so none
            // of these bytes keeps its value.
            for (size_t i = 0; i < std::min<size_t>(flipped.size(), 32); ++i) flipped[i] = char(~flipped[i]);
            WriteFile(path, flipped);
            return true;
        }
        case Damage::Folder: return fs::create_directory(path, ec);
        case Damage::Fifo: return mkfifo(path.c_str(), 0644) == 0;
        // The link's target is its own name, so resolving it never arrives at a file.
        case Damage::LinkLoop: return symlink(fs::path(path).filename().c_str(), path.c_str()) == 0;
        case Damage::Sparse2GB:
            WriteFile(path, "");
            // 2147487744 bytes, just above the largest signed 32-bit value, 2147483647. The cast
            // keeps the shift from overflowing an int. Growing an empty file leaves a hole, so
            // hardly any disk space is used where the file system supports that.
            fs::resize_file(path, (uintmax_t(2) << 30) + 4096, ec);
            return !ec;
    }
    return false;
}

bool RestoreFile(const std::string& root, const std::string& rel) {
    const std::string path = root + "/" + rel, sample = SampleRoot() + "/" + rel;
    std::error_code ec;
    // remove_all also clears a folder that has something in it, and removes a link itself without
    // following it.
    fs::remove_all(path, ec);
    if (ec) return false;
    fs::create_hard_link(sample, path, ec);
    if (!ec) return true;
    return fs::copy_file(sample, path, ec) && !ec;
}

std::vector<std::string> FilesBelow(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) out.push_back(fs::relative(it->path(), root).string());
    // The order in which a folder is read is unspecified; sorting makes the result the same on
    // each run.
    std::sort(out.begin(), out.end());
    return out;
}

// inotify does not look into subfolders, so every folder gets a watch of its own, and folders_
// maps its number to the path below root, "" for root itself. It is all or nothing: if one watch
// fails, fd_ goes back to -1, since a partial watch would lose files unnoticed. Folders made later
// are not watched.
OpenWatch::OpenWatch(const std::string& root) {
    // Non-blocking, so that Take can read until the queue is empty and then stop; close-on-exec,
    // so that the child does not inherit it.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return;
    auto watch = [this](const std::string& dir, const std::string& rel) {
        const int wd = inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
        if (wd < 0) return false;
        folders_[wd] = rel;
        return true;
    };
    bool all = watch(root, "");
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory()) all = watch(it->path().string(), fs::relative(it->path(), root).string()) && all;
    if (!all) {
        close(fd_);
        fd_ = -1;
    }
}

OpenWatch::~OpenWatch() {
    if (fd_ >= 0) close(fd_);
}

// Gives each file the phase in which it was first opened. The opens a, b, .phase-load, b, c,
// .phase-menu, d give a and b "load", c "menu" and d "". Call it after the child has ended,
// because it takes only what is queued at that moment.
bool OpenWatch::Take(std::map<std::string, std::string>* phaseOf) {
    phaseOf->clear();
    if (fd_ < 0) return false;
    std::vector<std::string> opened;   // in order, the phase marks among them
    alignas(inotify_event) char buffer[64 * 1024];
    bool lost = false;
    for (;;) {
        const ssize_t n = read(fd_, buffer, sizeof(buffer));
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
            // Events vary in length: len counts the name with its padding of zero bytes, so the
            // name is read as a C string and len serves only to step on.
            p += sizeof(inotify_event) + e->len;
            // The kernel dropped events, so the list has gaps and the result must be false.
            if (e->mask & IN_Q_OVERFLOW) lost = true;
            // Leaves out opened folders, and events without a name, the overflow event among them.
            if ((e->mask & IN_ISDIR) || e->len == 0) continue;
            const std::string& folder = folders_[e->wd];
            opened.push_back(folder.empty() ? std::string(e->name) : folder + "/" + e->name);
        }
    }
    std::vector<std::string> unassigned;
    for (const std::string& f : opened) {
        // Matches only in the root folder, because a file deeper down has its folder's path in
        // front. 7 is the length of ".phase-".
        const std::string mark = f.rfind(".phase-", 0) == 0 ? f.substr(7) : std::string();
        if (!mark.empty()) {
            for (const std::string& u : unassigned)
                if (!phaseOf->count(u)) (*phaseOf)[u] = mark;
            unassigned.clear();
        } else {
            unassigned.push_back(f);
        }
    }
    for (const std::string& u : unassigned)
        if (!phaseOf->count(u)) (*phaseOf)[u] = "";
    return !lost;
}

void MarkPhase(const std::string& name) {
    const char* root = std::getenv("KEZ_DAMAGE_ROOT");
    if (!root) return;
    // The opening is the signal; the file stays empty. It works for a mark that already exists
    // too, since the watch reports opens and not creations.
    const int fd = open((std::string(root) + "/.phase-" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
}

// Picks the BOX and MARK lines out of mixed output and ignores the others. "MARK load 1a2b" gives
// marks["load"] = "1a2b"; the phase ends at the first blank, so phase names must not contain one.
DamagedRun ParseDamagedRun(int status, const std::string& text) {
    DamagedRun run;
    run.status = status;
    run.text = text;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // A child that died may leave a last line without a line break; it still counts.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.rfind("BOX: ", 0) == 0) run.boxes.push_back(line.substr(5));
        if (line.rfind("MARK ", 0) == 0) {
            const size_t sp = line.find(' ', 5);
            if (sp != std::string::npos) run.marks[line.substr(5, sp - 5)] = line.substr(sp + 1);
        }
    }
    return run;
}

// Line breaks inside a box become '|', because ParseDamagedRun reads line by line and would lose
// the rest of the text.
void PrintBoxes() {
    std::string out;
    for (const plat::BoxRecord& b : plat::MessageBoxLog()) {
        std::string t = b.text, caption = b.caption;
        for (std::string* s : {&t, &caption})
            for (char& c : *s)
                if (c == '\n') c = '|';
        out += "BOX: [" + caption + "] " + t + "\n";
    }
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

void PrintRunEnd(int code) {
    PrintBoxes();
    std::printf("EXIT: %d\n", code);
    std::fflush(stdout);
}

void PrintMark(const std::string& phase) {
    std::printf("MARK %s %s\n", phase.c_str(), PresentedFrameHash().c_str());
    // Standard output into a file is buffered; without the flush a later crash would take the mark
    // with it.
    std::fflush(stdout);
}

}  // namespace testsupport

namespace testsupport {

// Both marks come before the exit, so that a run stopped at this phase has still recorded it. The
// comparison with KEZ_DAMAGE_UNTIL ends a damaged run as soon as the phase that opens its file is
// over.
void EndPhase(const std::string& phase) {
    PrintMark(phase);
    MarkPhase(phase);
    const char* until = std::getenv("KEZ_DAMAGE_UNTIL");
    if (until && phase == until) CoreExitWithCode(0);
}

namespace {

// One run of childTest in folder (its lock and settings there) on the data
// root root/tarrow, as far as phase until; with marks, the ends of its
// phases are left in the root.
DamagedRun RunChild(const std::string& folder, const std::string& root, const std::string& childTest,
                    const std::string& until, bool marks) {
    const std::string out = folder + "/child.txt";
    std::vector<std::string> env = {"KEZ_DAMAGE_CHILD=1", "KEZ_CDROM=" + root, "KEZ_LOCK_DIR=" + folder + "/lock",
                                    "KEZ_DAMAGE_UNTIL=" + until, "XDG_CONFIG_HOME=" + folder + "/cfg"};
    // Set for the clean run only; in the others MarkPhase finds no variable and leaves no file in
    // the shared root.
    if (marks) env.push_back("KEZ_DAMAGE_ROOT=" + root + "/tarrow");
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<ChildProcess> child = {SpawnChild("", childTest, out, env, {}, true)};
    // A child still running after 120 seconds is killed and gets status 137, which JudgeDamagedRun
    // reports as crashed or hung.
    WaitForChildren(&child, std::chrono::steady_clock::now() + std::chrono::seconds(120));
    return ParseDamagedRun(child[0].status, ReadFile(out));
}

// The files below root/tarrow that are not the sample's, the phase marks
// left out.
std::vector<std::string> FilesAdded(const std::string& root) {
    // Compares by path with the sample: a file counts as added when the sample has none of that
    // name in the same folder.
    std::vector<std::string> added;
    for (const std::string& f : FilesBelow(root + "/tarrow")) {
        std::error_code ec;
        if (fs::path(f).filename().string().rfind(".phase-", 0) == 0) continue;
        if (!fs::exists(SampleRoot() + "/" + f, ec)) added.push_back(f);
    }
    return added;
}

}  // namespace

// False with the cause in why means that the table could not be completed; rows then holds only
// the runs before that point. A program that copes badly with a damaged file is no failure here,
// but is left to JudgeDamagedRun.
bool RunDamageTable(const std::string& dir, const std::string& childTest, const std::string& lastPhase, Damage d,
                    DamagedRun* clean, std::vector<DamageRow>* rows, std::string* why) {
    rows->clear();
    // One copy of the root for every run: each run's file is damaged in it,
    // and the sample's put back after the run.
    const std::string root = dir + "/cd";
    if (!MakeLinkedRoot(root)) {
        *why = "no copy of the sample data root";
        return false;
    }
    // Being a map, it hands out the files in sorted order, which keeps the run numbers and the
    // sanitizer's share the same each time.
    std::map<std::string, std::string> phaseOf;
    {
        // Lives only in this block: the damaged runs are not watched, and their opens need not fit
        // into a queue.
        OpenWatch watch(root + "/tarrow");
        if (!watch.ok()) {
            *why = "the data root cannot be watched";
            return false;
        }
        *clean = RunChild(dir + "/clean", root, childTest, lastPhase, true);
        if (!watch.Take(&phaseOf)) {
            *why = "the clean run opened more files than could be watched";
            return false;
        }
    }
    // Every later verdict compares with this run, so it must have exited with 0, shown no box and
    // reached lastPhase.
    if (clean->status != 0 || !clean->boxes.empty() || !clean->marks.count(lastPhase)) {
        *why = "the clean run did not go through:\n" + clean->text;
        return false;
    }
    // The runs share the root: one that wrote into it would change the next.
    for (const std::string& f : FilesAdded(root)) {
        *why = "the clean run wrote " + f + " into the data root";
        return false;
    }
    // By hand, KEZ_DAMAGE_FILES=<text>[,<text>...] runs only the files whose
    // path holds one of them.
    const char* onlyVar = std::getenv("KEZ_DAMAGE_FILES");
    std::vector<std::string> only;
    // "pal,fnt" gives "pal" and "fnt"; a comma at the very end adds nothing, because the loop
    // stops on an empty rest.
    for (std::string rest = onlyVar ? onlyVar : ""; !rest.empty();) {
        const size_t comma = rest.find(',');
        only.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    // The path as the box is expected to show it, with links resolved. The closing '/' lets
    // row.shown be formed by simply appending the file.
    const std::string shownRoot = fs::weakly_canonical(root + "/tarrow").string() + "/";
    // Under the sanitizer a sample: the files in turn, each with one of the
    // damages, so the nine tables together damage every file once.
    const int kinds = int(std::size(kDamages));
    const int sampled = int(std::find(std::begin(kDamages), std::end(kDamages), d) - std::begin(kDamages));
    int n = 0, read = 0;
    for (const auto& opened : phaseOf) {
        const std::string& file = opened.first;
        const std::string& phase = opened.second;
        if (phase.empty()) continue;   // opened after the last phase ended
        // With nine kinds and a damage at index 2, the files counted 2, 11, 20 and so on are run.
        // This stands before the KEZ_DAMAGE_FILES filter, so narrowing the files does not shift
        // which damage a file gets.
        if (kSanitizedBuild && read++ % kinds != sampled) continue;
        if (!only.empty() && std::none_of(only.begin(), only.end(), [&](const std::string& o) {
                return file.find(o) != std::string::npos;
            }))
            continue;
        DamageRow row;
        row.file = file;
        row.phase = phase;
        row.shown = shownRoot + file;
        if (!DamageFile(root + "/tarrow", file, d)) {
            *why = "no damaged copy of " + file;
            return false;
        }
        // Each run gets a numbered folder of its own for lock, settings and output, so that no run
        // meets another's leftovers.
        row.run = RunChild(dir + "/" + std::to_string(n++), root, childTest, phase, false);
        if (!RestoreFile(root + "/tarrow", file)) {
            *why = "the sample's " + file + " could not be put back";
            return false;
        }
        // Has to follow RestoreFile: with a link loop still in place, is_regular_file in
        // FilesBelow would throw.
        for (const std::string& f : FilesAdded(root)) {
            *why = "the run with " + file + " damaged wrote " + f + " into the data root";
            return false;
        }
        rows->push_back(std::move(row));
    }
    return true;
}

// Returns "" when the run is acceptable, otherwise the fault; outcome gets a short description
// either way. The checks go from worst to mildest: a bad exit status, more than one box, no box,
// then the text of the single box. mayGoOn matters only when no box was shown, and even then the
// frame must equal the clean run's.
std::string JudgeDamagedRun(const DamageRow& row, const DamagedRun& clean, Damage d, bool mayGoOn,
                            std::string* outcome) {
    const DamagedRun& run = row.run;
    *outcome = "?";
    if (run.status != 0 && run.status != kExitFatal) {
        *outcome = "crashed or hung (" + std::to_string(run.status) + ")";
        return *outcome;
    }
    if (run.boxes.size() > 1) {
        *outcome = std::to_string(run.boxes.size()) + " boxes";
        return *outcome;
    }
    if (run.boxes.empty()) {
        // count comes first because at() throws when the damaged run ended before its mark. The
        // clean run has the mark, since EndPhase prints it before leaving the phase file that gave
        // the row its phase.
        const bool same = run.marks.count(row.phase) && run.marks.at(row.phase) == clean.marks.at(row.phase);
        *outcome = same ? "goes on unchanged" : "goes on changed";
        if (run.status != 0) return "ended without a word";
        if (!mayGoOn) return "nothing said";
        if (!same) return "a difference shown without a word";
        return "";
    }
    const std::string& box = run.boxes[0];
    *outcome = run.status == kExitFatal ? "ends" : "goes on";
    // The path must be followed by ": ", so a box that only mentions the file without a cause does
    // not pass.
    if (box.find(row.shown + ": ") == std::string::npos) return "the box does not name the file and why";
    const std::string reason = DamageReason(d);
    if (!reason.empty() && box.find(row.shown + ": " + reason) == std::string::npos)
        return "the box gives another reason than \"" + reason + "\"";
    return "";
}

std::string RowText(const DamageRow& row, const std::string& outcome) {
    if (row.run.boxes.empty()) return outcome;
    std::string box = row.run.boxes[0];
    // shown is root plus file, so cutting off the file's length leaves the root: "/x/tarrow/a.pal"
    // with "a.pal" gives "/x/tarrow/". Taking it out of the box keeps rows free of paths that
    // differ between machines.
    const std::string root = row.shown.substr(0, row.shown.size() - row.file.size());
    for (size_t at = box.find(root); at != std::string::npos; at = box.find(root, at)) box.replace(at, root.size(), "");
    return outcome + " | " + box;
}

void ExpectDamageTable(const std::string& dir, const std::string& childTest, const std::string& lastPhase, Damage d,
                       bool (*mayGoOn)(const std::string& file, Damage d)) {
    DamagedRun clean;
    std::vector<DamageRow> rows;
    std::string why;
    // ASSERT_TRUE returns from this function at once, so a table that broke off is not judged.
    ASSERT_TRUE(RunDamageTable(dir, childTest, lastPhase, d, &clean, &rows, &why)) << why;
    for (const DamageRow& row : rows) {
        std::string outcome;
        const std::string fault = JudgeDamagedRun(row, clean, d, mayGoOn(row.file, d), &outcome);
        const std::string text = RowText(row, outcome);
        std::printf("ROW %-8s %-28s %-15s %s\n", row.phase.c_str(), row.file.c_str(), DamageName(d),
                    (fault.empty() ? text : "FAULT " + fault + ": " + text).c_str());
        // EXPECT and not ASSERT, so one bad file does not hide the rows after it.
        EXPECT_EQ(fault, "") << row.file << " " << DamageName(d) << ":\n" << row.run.text;
    }
}

// Googletest accepts only letters, digits and '_' in parameter names: "header flipped" becomes
// "header_flipped" and "2 GB" becomes "2_GB".
std::string DamageTestName(Damage d) {
    std::string name = DamageName(d);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace testsupport
