// Tests of editing start from a reset engine (seeded ground) with a few
// tile sets defined by hand: plain tiles, a three-cell macro ring, damaged
// rings, and tiles that break, vanish, turn to windows or swap with a
// partner.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/chance.h"
#include "map/edit.h"
#include "map/engine_reset.h"
#include "map/undo.h"
#include "map/view.h"
#include "map_fixture.h"
#include "platform/platform.h"

namespace maptest {

constexpr int16_t kPlainSet = 0;   // tiles 1..20: single tiles, attribute 0
constexpr int16_t kMacroSet = 2;   // 10 -> 11 -> 12 -> 10 over (x, y), (x+1, y), (x+1, y+1)
constexpr int16_t kBrokenSet = 3;  // damaged rings
constexpr int16_t kDamageSet = 4;  // destruction rules

inline void Link(int16_t set, int16_t index, int16_t next, int16_t dx, int16_t dy, int16_t dl) {
    g_TileDefinitions[set][index].macroNext = next;
    g_TileDefinitions[set][index].macroOffset = PackCellIndex(dx, dy, dl);
}

// FNV-1a over the whole cell array.
inline uint64_t MapHash() {
    const auto* p = reinterpret_cast<const uint8_t*>(g_MapCells);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof g_MapCells; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline void SetBrush(int16_t tool, int16_t set, int16_t index) {
    g_EditTool = tool;
    g_ViewState.cursor.brushSet = uint8_t(set);
    g_ViewState.cursor.brushIndex = index;
    g_ViewState.cursor.brushSetFlag = 1;
}

// The rectangle (x0, y0)..(x1, y1) on a level: anchor and cursor.
inline void Select(int16_t x0, int16_t y0, int16_t x1, int16_t y1, int16_t level) {
    CursorBlock& c = g_ViewState.cursor;
    c.anchorX = x0, c.anchorY = y0, c.anchorSet = 1;
    c.x = x1, c.y = y1, c.level = level;
}

inline size_t Beeps() { return plat::BeepLog().size(); }
inline std::vector<std::string> BoxTexts() {
    std::vector<std::string> t;
    for (const auto& b : plat::MessageBoxLog()) t.push_back(b.caption + ": " + b.text);
    return t;
}

class EditTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        CrtSrand(7);
        ResetEngine();
        DefineSets();
        plat::ClearMessageBoxLog();
    }
    static void DefineSets() {
        Link(kMacroSet, 10, 11, 1, 0, 0);
        Link(kMacroSet, 11, 12, 0, 1, 0);
        Link(kMacroSet, 12, 10, -1, -1, 0);
        Link(kBrokenSet, 1, 2, 1, 0, 0);   // 1 -> 2 -> 3 -> 2 -> 3 ...: never back
        Link(kBrokenSet, 2, 3, 1, 0, 0);
        Link(kBrokenSet, 3, 2, -1, 0, 0);
        Link(kBrokenSet, 5, 6, 1, 0, 0);   // 5 -> 6, which ends the ring
        Link(kBrokenSet, 8, 9, 0, 1, 0);   // 8 -> 9 -> 8, but 9 walks the other way
        Link(kBrokenSet, 9, 8, 0, 1, 0);
    }
};

}  // namespace maptest
