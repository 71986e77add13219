// The sample maps' terrain: each site a piece of country laid with the
// builder's tile tools (designer.h), and the places on it a mission uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/designer.h"

namespace mkdata {

struct Spot {
    int16_t x = -1, y = -1;
};

// A site's places: where the squad starts (the first of two rows of four,
// the leader first) and which way it faces (0..7 as the soldiers' facings:
// 1 north, 3 east, 5 south, 7 west), where the deciding cell and the
// officer are, where the computer's soldiers stand, where reinforcements
// come in, and where the network groups start.
struct Site {
    const char* name;   // for the screen shots and reports
    int16_t width = 40, length = 30;
    void (*lay)(Design& d) = nullptr;
    Spot squad;
    int16_t squadFacing = 1;
    Spot goal;          // the cell to reach
    Spot officer;       // where the officer stands
    int16_t officerFacing = 5;
    // Posts of the computer's soldiers, in the order missions fill them.
    struct Post {
        Spot at;
        int16_t facing;
    };
    std::vector<Post> posts;
    Spot germanEntry, americanEntry;
    // The edges the network groups start along (west, east, north, south).
    std::vector<std::vector<Spot>> groups;
};

// Every site, by name: "pass", "coast", "village", "monastery", "beach",
// "bocage", "compound", "farm", "harbour", "city", "vineyard", "airfield",
// "river", "ruins", "mansion", "radio", "dump", "railyard", "range".
const Site& SiteNamed(const std::string& name);
const std::vector<Site>& Sites();

}  // namespace mkdata
