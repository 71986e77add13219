// The sample maps' terrain: each site a piece of country laid with the
// builder's tile tools (designer.h), and the places on it a mission uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "map/cells.h"
#include "mkdata/designer.h"

namespace mkdata {

struct Spot {
    int16_t x = -1, y = -1;
};

// A site's places: where the squad starts (the first of two rows of four,
// the leader first) and which way it faces (0..7 as the soldiers' facings:
// 1 north, 3 east, 5 south, 7 west), where the deciding cell and the
// officer are, where the computer's soldiers stand, and where the network
// groups start.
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
    // The lines the network groups start along, a cell in from the west,
    // east, north and south edges: every other cell from each edge's middle
    // less seven on.
    std::vector<std::vector<Spot>> groups;
    // The squad starts in a walled yard (a sheepfold, a farmyard, a sea
    // wall...), open only at its back: no post sees it until it moves out.
    bool yard = true;
    // A cell of the yard's front wall with a door in it (its row, or its column for
    // a yard facing north), -1 for none: on the beach the wire runs along
    // the front wall, and a yard open only at its back leaves the soldier in
    // its front corner the long way round to the wire's gap.
    int16_t frontOpening = -1;
};

// The site laid on the design: its terrain, then the squad's yard.
void LaySite(Design& d, const Site& site);

// Every site, by name: "pass", "coast", "village", "monastery", "beach",
// "bocage", "compound", "farm", "harbour", "city", "vineyard", "airfield",
// "river", "ruins", "mansion", "radio", "dump", "railyard", "range".
const Site& SiteNamed(const std::string& name);
const std::vector<Site>& Sites();

// The ground of each campaign stage's map (stages 0..14) as its site lays
// it: the playable bounds and the cells of the levels 0 to 2 (roofs lie two
// levels up), level by level, row by row. False when a site cannot be laid.
struct StageGround {
    MapBounds bounds;
    std::vector<MapCell> cells;   // 3 x 130 x 100
    const MapCell& At(int x, int y, int level) const {
        return cells[(size_t(level) * kMapHeight + size_t(y)) * kMapWidth + size_t(x)];
    }
};
bool CampaignStageGrounds(std::vector<StageGround>* out);

}  // namespace mkdata
