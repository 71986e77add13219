// Copies of the sample data root with one file damaged, what a run of a
// program opened in a data root, and what a damaged run printed: the table
// of damaged data that the game's and the builder's tests walk.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// The ways a data file is found damaged: cut to half, emptied, its bytes
// zeroed or made random, its first bytes inverted, or something else standing
// at its place (a folder, a FIFO nobody writes, a link to itself, a sparse
// file of 2 GB).
enum class Damage { Half, Empty, Zeroed, Random, HeaderFlipped, Folder, Fifo, LinkLoop, Sparse2GB };
inline constexpr Damage kDamages[] = {Damage::Half,          Damage::Empty,  Damage::Zeroed,
                                      Damage::Random,        Damage::HeaderFlipped, Damage::Folder,
                                      Damage::Fifo,          Damage::LinkLoop,      Damage::Sparse2GB};
const char* DamageName(Damage d);

// The reason the one refusal of a damage that stands in the file's place
// gives, as the system says it; empty for damage to the content, whose
// reason is the loader's own.
const char* DamageReason(Damage d);

// folder/tarrow: the sample data root, its files linked (or copied where
// links cannot be made). False when the copy failed.
bool MakeLinkedRoot(const std::string& folder);
// The file rel below a data root damaged: always a new file in its place,
// so the sample is never written through a link. False when it failed.
bool DamageFile(const std::string& root, const std::string& rel, Damage d);
// The file rel below a data root the sample's again, whatever stood there.
bool RestoreFile(const std::string& root, const std::string& rel);

// Every file below root (paths relative to it), sorted.
std::vector<std::string> FilesBelow(const std::string& root);

// Watches every folder of a data root for files being opened (inotify), so
// a clean run tells which of its phases reads which file. A child marks the
// end of a phase by opening a file ".phase-<name>" in the root.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& root);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    bool ok() const { return fd_ >= 0; }
    // The files opened since the last call, by phase: each file under the
    // first phase whose mark came after its first opening; files opened after
    // the last mark under "". False when events were lost.
    bool Take(std::map<std::string, std::string>* phaseOf);

private:
    int fd_ = -1;
    std::map<int, std::string> folders_;   // watch -> folder below the root ("" the root)
};

// The child's side: marks the end of phase `name` in the data root named by
// KEZ_DAMAGE_ROOT (nothing when unset).
void MarkPhase(const std::string& name);

// What one run printed, as the children of the table print it: "BOX: "
// lines for the boxes, "MARK <phase> <hash>" lines for the phases reached and
// "EXIT: <code>".
struct DamagedRun {
    int status = -1;
    std::vector<std::string> boxes;
    std::map<std::string, std::string> marks;   // phase -> frame hash
    std::string text;
};
DamagedRun ParseDamagedRun(int status, const std::string& text);
// Prints the boxes the run showed, as ParseDamagedRun reads them.
void PrintBoxes();
// A child's exit handler: the boxes it showed, then "EXIT: <code>".
void PrintRunEnd(int code);
// Prints a phase's mark with the hash of the frame shown.
void PrintMark(const std::string& phase);
// The child's side of a phase's end: its mark printed and left in the data
// root; the run ends there when it is the phase KEZ_DAMAGE_UNTIL names.
void EndPhase(const std::string& phase);

// ---- The parent's side ---------------------------------------------------------
// One damaged run: the file, the phase that first reads it, what the run did.
struct DamageRow {
    std::string file;    // below the data root
    std::string phase;
    std::string shown;   // the damaged file as it lay on disk
    DamagedRun run;
};
// The clean run of childTest (a child-mode test that starts the program on
// the root in KEZ_CDROM and ends each phase with EndPhase) through every
// phase, then one run with the damage for each file that a phase read, as
// far as that phase. The runs share one copy of the data root below dir
// (each file damaged in it for its run, then put back), each with its lock
// and settings in a folder of its own. False (and why) when the clean run
// did not go through or a run wrote into the data root. Under the sanitizer
// each damage is put to every ninth file only.
bool RunDamageTable(const std::string& dir, const std::string& childTest, const std::string& lastPhase, Damage d,
                    DamagedRun* clean, std::vector<DamageRow>* rows, std::string* why);
// Whether a damaged run behaved: no crash or hang, and either one box that
// names the file and why it cannot be used (the program then ending with the
// fatal code or going on), or no box when mayGoOn allows it, with the phase
// reached showing the clean run's frame. Empty when it behaved, else what was
// wrong. outcome receives the row's outcome for the table.
std::string JudgeDamagedRun(const DamageRow& row, const DamagedRun& clean, Damage d, bool mayGoOn,
                            std::string* outcome);
// The row's outcome with its box, the run's folder left out, for the table.
std::string RowText(const DamageRow& row, const std::string& outcome);
// The table of one damage, in the test that calls it: RunDamageTable, then
// each row judged (mayGoOn saying which files may go on without a word),
// printed as a "ROW" line and expected to have behaved.
void ExpectDamageTable(const std::string& dir, const std::string& childTest, const std::string& lastPhase, Damage d,
                       bool (*mayGoOn)(const std::string& file, Damage d));
// The damage's name as a test's name may hold it.
std::string DamageTestName(Damage d);

}  // namespace testsupport
