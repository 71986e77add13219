// The map tests' map program: a soldier is a box whose colour labels his
// cell, the cursor shape draws the pieces 37..40; calls are recorded when
// asked.
#include "cell_hooks.h"

#include <string>

#include "display/ports.h"
#include "map/renderer.h"
#include "map/upward.h"
#include "map/view.h"
#include "support/test_support.h"

namespace maptest {
namespace {
// Gives the map tests a simple map program whose output can be checked in the pixels or in a call
// log. InstallCellHooks sets the record flag and seats the one static program; the map code then
// calls its virtual methods, which log first and draw afterwards. Flag and program are shared by
// the whole test process, so each install decides anew whether calls are logged.
bool g_record = false;

// A box of one colour, cut to the clip rectangle as every map draw is.
void MapBox(int32_t l, int32_t t, int32_t r, int32_t b, uint8_t colour) {
    // Clipping comes before the pixel index is worked out, because a negative coordinate cast to
    // size_t would point far outside the port.
    if (l < ClipRect.left) l = ClipRect.left;
    if (t < ClipRect.top) t = ClipRect.top;
    if (r > ClipRect.right) r = ClipRect.right;
    if (b > ClipRect.bottom) b = ClipRect.bottom;
    if (r <= l || b <= t) return;
    Port* p = MapPort();
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) p->pixels[size_t(y) * size_t(p->pitch) + size_t(x)] = colour;
}
std::string CellText(int x, int y, int l) { return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(l); }

class CellsMapProgram final : public HeadlessMapProgram {
public:
    void DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) override;
    void DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t set, int16_t index, int16_t x, int16_t y,
                             int16_t level) override;
    void DrawCursorShape() override;
};
CellsMapProgram g_program;

void CellsMapProgram::DrawCharacterAtCell(int16_t x, int16_t y, int16_t level, int32_t sx, int32_t sy) {
    // The log holds the position as passed in, before the lift, and is written even when clipping
    // leaves nothing to draw.
    if (g_record)
        testsupport::Record("DrawCharacterAtCell:" + CellText(x, y, level) + "@" + std::to_string(sx) + "," +
                            std::to_string(sy));
    // The zoom is a divisor: at 1 the box is 17 pixels wide and 40 high, at 2 it runs from sx + 28
    // up to sx + 37 and is 20 high.
    const int32_t n = g_Projection.zoom;
    const int32_t foot = sy + CharacterLift(x, y, level) + 32 / n;
    // Colours run from 200 to 219: cell (12, 20, 1) gives 57 % 20 = 17, so 217. Cells whose sums
    // differ by 20 share one.
    MapBox(sx + 56 / n, foot - 40 / n, sx + 72 / n + 1, foot, uint8_t(200 + (x * 3 + y + level) % 20));
}

void CellsMapProgram::DrawNetPlayerMarker(int32_t sx, int32_t sy, int16_t, int16_t, int16_t x, int16_t y,
                                          int16_t level) {
    if (g_record)
        testsupport::Record("DrawNetPlayerMarker:" + CellText(x, y, level) + "@" + std::to_string(sx) + "," +
                            std::to_string(sy));
}

void CellsMapProgram::DrawCursorShape() {
    const CursorBlock& c = g_ViewState.cursor;
    if (g_record) testsupport::Record("DrawCursorShape:" + CellText(c.editX, c.editY, c.editLevel));
    // Shape 1 draws piece 37 and shape 4 piece 40; other shapes draw nothing but are still logged.
    if (c.shape >= 1 && c.shape <= 4) DrawEditCursor(int16_t(36 + c.shape));
}
}  // namespace

void InstallCellHooks(bool record) {
    g_record = record;
    g_MapProgramSeat.Use(&g_program);
}
}  // namespace maptest
