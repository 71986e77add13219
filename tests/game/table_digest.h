// Digests of the tables a mission plays on, for comparing one run of the
// turn loop with another (another machine of a network game, another build,
// another sight mode): each table's own FNV-1a digest, so a difference names
// its table, and record lines for finding the field.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "net/net.h"

namespace tabledigest {

uint64_t Fnv(const uint8_t* p, size_t n, uint64_t h = 1469598103934665603ull);

// The shared tables' digests, as the network's turn check takes them.
struct Digests : NetTableDigest {
    Digests() = default;
    explicit Digests(const NetTableDigest& d) : NetTableDigest(d) {}
    uint64_t All() const;
};
Digests DigestTables();

// One line per table: "teams <hex> soldiers <hex> ...".
std::string Line(const Digests& d);

// Who sees whom: the sight matrix and the soldier the last sight pass found
// reacting. Apart from Digests, whose line the replay's golden file holds.
uint64_t SightDigest();
// Its record lines "REC <turn> sight <viewer>: <clarity of each target>",
// one for each soldier who sees anyone.
void DumpSight(int turn);

// Record lines "REC <turn> ..." of the first four sides, every soldier slot,
// the items, the generator, the vehicles in use and each map cell that differs from the cells
// remembered last (the first dump remembers them when nothing was), on
// standard output.
void DumpTables(int turn);
// Remembers the map's cells as they are now (the mission as it starts), so
// that a dump lists only the cells the game has changed since.
void RememberCells();

// The golden files of digest lines: "<word><n> <rest>" lines of a text,
// by n (the rest without its leading space); and the file written whole,
// its header line first, then one such line a number, through a temporary
// file renamed over it. False when it could not be written.
std::map<int, std::string> NumberedLines(const std::string& text, const char* word);
bool WriteGolden(const std::string& path, const std::string& header, const char* word,
                 const std::map<int, std::string>& lines);

}  // namespace tabledigest
