// Colour cycling: the cycle table, its text file and gzip cache, and the
// step the frame pump runs.
#include "display/cycle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/arch.h"
#include "core/chance_shown.h"
#include "core/core.h"
#include "core/dataroot.h"
#include "core/display.h"
#include "core/files.h"
#include "core/texts.h"
#include "display/msgbox.h"
#include "display/palette.h"
#include "platform/platform.h"

// Rotates ranges of palette colours at a steady pace and switches between whole palettes.
// LoadCycleText resets the global table and fills it from the binary cache or, failing that, from
// text, so fields the text leaves out keep their reset values. CyclePaletteTick counts the ranges
// down, rotates the due ones inside GamePalette and applies the result through FillGodPalette. The
// setters change the same table the step reads, and SaveCycleData writes it in the layout
// DecodeCache expects. The ping-pong functions share only the palette and keep their own index and
// direction.
CycleTable g_CycleTable;

namespace {

// The six arrays in their stored order, then the enable value.
int16_t* const kCycleArrays[6] = {g_CycleTable.start,     g_CycleTable.end,       g_CycleTable.active,
                                  g_CycleTable.delay,     g_CycleTable.countdown, g_CycleTable.chance};

bool ValidRange(int16_t range) { return range >= 0 && range < kCycleRanges; }

void SwapColour(PalEntry& a, PalEntry& b) {
    PalEntry t = a;
    a.red = b.red;
    a.green = b.green;
    a.blue = b.blue;
    b.red = t.red;
    b.green = t.green;
    b.blue = t.blue;
}

// Entries start..end rotate one place up, the last becoming the first; the
// flags stay where they are. Only a range inside the palette rotates.
bool RotateRange(int start, int end) {
    // A reset range, with start and end -1, stops here, and so does a range of a single entry.
    if (start < 0 || end <= start || end > 255) return false;
    // Each swap puts the colour held at end into its new place and picks up the next one. Colours
    // A B C D at 10 to 13 become D B C A, then D A C B, then D A B C.
    for (int k = 0; k < end - start; ++k) SwapColour(GamePalette[start + k], GamePalette[end]);
    return true;
}

// Low byte first; the top bit ends up as the sign, so FF FF gives -1 and 2C 01 gives 300.
int16_t LoadLE16(const uint8_t* p) { return int16_t(uint16_t(p[0] | (p[1] << 8))); }

// The cache's table, or false when it is short or holds values no table
// loaded from a text file could use (ranges outside the palette, chances
// outside 0 to 100).
bool DecodeCache(const uint8_t* bytes, CycleTable* out) {
    // Decoding goes into a local table, so a refused cache never touches the caller's.
    CycleTable t;
    int16_t* arrays[6] = {t.start, t.end, t.active, t.delay, t.countdown, t.chance};
    // Value i of array a lies at byte (a * 10 + i) * 2, so the delay of range 2 (array 3) is at
    // byte 64. The order must match kCycleArrays, which SaveCycleData writes by.
    for (int a = 0; a < 6; ++a)
        for (int i = 0; i < kCycleRanges; ++i) arrays[a][i] = LoadLE16(bytes + (a * kCycleRanges + i) * 2);
    t.enable = LoadLE16(bytes + 6 * kCycleRanges * 2);
    for (int i = 0; i < kCycleRanges; ++i) {
        // -1 passes because it marks an unused range. An end at or below its start passes too;
        // RotateRange refuses it later.
        if (t.start[i] < -1 || t.start[i] > 255 || t.end[i] < -1 || t.end[i] > 255) return false;
        if (t.chance[i] < 0 || t.chance[i] > 100) return false;
    }
    *out = t;
    return true;
}

bool LoadCache(const std::string& path) {
    ArchStream* s = ArchOpen(path, "rb");
    if (!s) return false;
    uint8_t bytes[kCycleCacheBytes];
    bool read = ArchRead(bytes, kCycleCacheBytes, s) != 0;
    // Closed before the result is looked at, so a failed read gives up the stream as well.
    ArchClose(s);
    return read && DecodeCache(bytes, &g_CycleTable);
}

bool EndsFile(const char* line) { return !line || line[0] == '~'; }

// Reads the ranges; empty when the file was whole, else why it is not: a
// range cut short by the end of the file (a "~" may end it anywhere), or no
// range at all.
std::string LoadText(std::FILE* f) {
    char line[kMaxConfigLine];
    int ranges = 0;
    for (int i = 0;; ++i) {
        const char* l = ReadConfigLine(line, sizeof(line), f);
        if (EndsFile(l)) break;
        // The loop goes one turn past the last range so that an eleventh is noticed. The ten
        // already read are kept and the load counts as a success.
        if (i == kCycleRanges) {
            MessageBoxTyped("WARNING: No more room to store cycle colors", "Function: LoadCycleText", kBoxError);
            return std::string();
        }
        ++ranges;
        // A range is five lines: start, end, active, delay, chance. The text has no enable value,
        // so after a text load cycling stays off until SetColorCycling or ToggleColorCycling turns
        // it on.
        g_CycleTable.start[i] = CycleLineValue(l);
        int16_t* rest[4] = {&g_CycleTable.end[i], &g_CycleTable.active[i], &g_CycleTable.delay[i],
                            &g_CycleTable.chance[i]};
        int lines = 1;
        for (int16_t* value : rest) {
            l = ReadConfigLine(line, sizeof(line), f);
            if (!l)
                return "range " + std::to_string(i + 1) + " ends after " + std::to_string(lines) +
                       " of its five lines";
            // A "~" inside a range is accepted: the lines before it count and the rest keep their
            // reset values. A range ended after start and end is therefore inactive.
            if (EndsFile(l)) return std::string();
            *value = CycleLineValue(l);
            // The text holds no countdown; it starts at the full delay.
            if (value == &g_CycleTable.delay[i]) g_CycleTable.countdown[i] = g_CycleTable.delay[i];
            ++lines;
        }
    }
    return ranges == 0 ? "it holds no range" : std::string();
}

// Position and direction are kept between calls and do not belong to one set of palettes: another
// set goes on from the current index.
int g_pingPongIndex = 0;
int g_pingPongStep = 1;

}  // namespace

int16_t CycleLineValue(const char* line) {
    const char* colon = line ? std::strchr(line, ':') : nullptr;
    if (!colon) return 0;
    char* after = nullptr;
    // strtol stops at the first character that is not part of the number, so "Delay: 5 ticks"
    // gives 5. If after has not moved, there was no number. A value of 70000 is returned as 70000
    // - 65536 = 4464.
    long v = std::strtol(colon + 1, &after, 10);
    if (after == colon + 1) return 0;
    // As "%hd" stores it: the low 16 bits.
    return int16_t(uint16_t(static_cast<unsigned long>(v)));
}

// An unused range carries two marks: active 0 makes the step pass over it, and the -1 bounds keep
// it from rotating even if it is switched on.
int16_t ResetCycleTable() {
    for (int i = 0; i < kCycleRanges; ++i) {
        g_CycleTable.start[i] = -1;
        g_CycleTable.end[i] = -1;
        g_CycleTable.active[i] = 0;
        g_CycleTable.delay[i] = 0;
        g_CycleTable.countdown[i] = 0;
        g_CycleTable.chance[i] = 100;
    }
    g_CycleTable.enable = 0;
    return 1;
}

void CyclePaletteTick() {
    // Rotating palette entries shows only on an 8-bit display. The clock must be back at 0 after
    // the last step set it to kCycleClockTicks.
    if (g_DisplayDepth != 8 || g_CorePauseFlag != 0 || CountdownClocks[kCycleClock] != 0) return;
    CycleTable& t = g_CycleTable;
    // One roll serves all ranges of this step: a roll of 40 counts down the active ranges with a
    // chance of 40 or more and leaves the others.
    int r = RandomRangeShown(100) + 1;
    // Counting goes on while enable is 0, so ranges can be due the moment cycling is switched on.
    for (int i = 0; i < kCycleRanges; ++i)
        if (t.active[i] > 0 && t.chance[i] >= r) t.countdown[i] = int16_t(t.countdown[i] - 1);
    bool rotated = false;
    if (t.enable != 0) {
        for (int i = 0; i < kCycleRanges; ++i) {
            if (t.active[i] == 0) continue;
            // A range waits while its countdown is strictly between 0 and its delay. With delay 3,
            // counted on each step, it goes 2, 1, 0, rotates on the third step and starts again at
            // 3.
            if (t.countdown[i] > 0 && t.countdown[i] < t.delay[i]) continue;
            if (RotateRange(t.start[i], t.end[i])) rotated = true;
            t.countdown[i] = t.delay[i];
        }
    }
    // One palette update covers all the ranges that moved; without a rotation there is none.
    if (rotated) FillGodPalette(GamePalette);
    CountdownClocks[kCycleClock] = kCycleClockTicks;
}

int16_t LoadCycleText(const char* name) {
    ResetCycleTable();
    std::string cache = name ? name : "";
    ForceExtension(&cache, ".CCP");
    // A cache that loads wins without a look at the text, so an edited .CYC has no effect while a
    // valid .CCP is there.
    if (LoadCache(cache)) return 1;   // a refused cache leaves the table reset

    std::string text = name ? name : "";
    ForceExtension(&text, ".CYC");
    DataFile data(text, 3);
    std::FILE* f = data.found() ? CoreOpenTextFile(data.path()) : nullptr;
    if (f) {
        const std::string damage = LoadText(f);
        std::fclose(f);
        if (damage.empty()) return 1;
        // A table read in part cycles colours that were never meant to.
        ResetCycleTable();
        data.Refuse(damage);
    } else if (data.found()) {
        // Found but not opened: the reason given is the open failure, not damage in the text.
        data.Refuse(CoreOpenFailure());
    }
    const std::string said = "WARNING: Could not load .cyc data file.\n" + data.Refusal() + ".\nNo colours cycle.\n";
    MessageBoxTyped(said.c_str(), "Function: LoadCycleText", kBoxError);
    return 0;
}

int16_t SaveCycleData(const char* name) {
    std::string path = name ? name : "";
    ForceExtension(&path, ".CCP");
    ArchStream* s = ArchOpen(path, "wb");
    if (!s) {
        MessageBoxTyped("WARNING: Could create .CCP data file.", "Function: SaveCycleData", kBoxError);
        return 0;
    }
    uint8_t bytes[kCycleCacheBytes];
    uint8_t* p = bytes;
    auto put = [&p](int16_t v) {
        *p++ = uint8_t(uint16_t(v) & 0xFF);
        *p++ = uint8_t(uint16_t(v) >> 8);
    };
    // Six arrays of ten and the enable value make 61 values of two bytes, which fill the buffer
    // exactly. Countdowns are saved as they stand, even in mid-count.
    for (const int16_t* a : kCycleArrays)
        for (int i = 0; i < kCycleRanges; ++i) put(a[i]);
    put(g_CycleTable.enable);
    int32_t wrote = ArchWrite(bytes, kCycleCacheBytes, s);
    // The stream is closed even when the write failed. Either failure gives 0 without a message
    // box.
    int32_t closed = ArchClose(s);
    return wrote && closed ? 1 : 0;
}

int16_t GetCycleStart(int16_t range) { return ValidRange(range) ? g_CycleTable.start[range] : -1; }
int16_t GetCycleEnd(int16_t range) { return ValidRange(range) ? g_CycleTable.end[range] : -1; }
int16_t GetCycleDelay(int16_t range) { return ValidRange(range) ? g_CycleTable.delay[range] : 0; }
int16_t GetCycleActive(int16_t range) { return ValidRange(range) ? g_CycleTable.active[range] : 0; }

int16_t SetCycleDelay(int16_t range, int16_t delay) {
    if (!ValidRange(range)) return 0;
    g_CycleTable.delay[range] = delay;
    // Restarting the countdown makes the new delay count from now. The result is the range's
    // active value, not the delay.
    g_CycleTable.countdown[range] = delay;
    return g_CycleTable.active[range];
}

int16_t ToggleCycleActive(int16_t range) {
    if (!ValidRange(range)) return 0;
    // Any non-zero value turns to 0. The countdown is kept, so a range switched on again continues
    // where it stopped.
    g_CycleTable.active[range] = g_CycleTable.active[range] == 0 ? 1 : 0;
    return g_CycleTable.active[range];
}

int16_t GetColorCycling() { return g_CycleTable.enable; }

int16_t SetColorCycling(int16_t value) {
    g_CycleTable.enable = value;
    return value;
}

int16_t ToggleColorCycling() {
    g_CycleTable.enable = g_CycleTable.enable == 0 ? 1 : 0;
    return g_CycleTable.enable;
}

void SetPaletteFromEntries(const PalEntry table[256]) {
    if (!table) return;
    for (int i = 0; i < 256; ++i) {
        GamePalette[i].red = table[i].red;
        GamePalette[i].green = table[i].green;
        GamePalette[i].blue = table[i].blue;
    }
    FillGodPalette(GamePalette);
}

// The draw only decides whether a step happens. 0x9680 is 38528, which is -27008 as a signed
// 16-bit value.
void PingPongPalette(const PalEntry* palettes, int16_t count) {
    // The argument 0x9680 reaches the generator as a negative 16-bit value.
    if (RandomRangeShown(int16_t(0x9680)) != 1) return;
    PingPongStep(palettes, count);
}

void PingPongStep(const PalEntry* palettes, int16_t count) {
    if (!palettes || count <= 0) return;
    // Three palettes, starting from index 0, show 1, 2, 2, 1, 0, 0, 1: an end appears twice
    // because the step past it only clamps the index and turns round. The clamp also covers a
    // smaller count than last time.
    g_pingPongIndex += g_pingPongStep;
    if (g_pingPongIndex > count - 1) {
        g_pingPongIndex = count - 1;
        g_pingPongStep = -1;
    } else if (g_pingPongIndex < 0) {
        g_pingPongIndex = 0;
        g_pingPongStep = 1;
    }
    // The palettes lie one after another, so index 2 starts at entry 512.
    SetPaletteFromEntries(palettes + size_t(g_pingPongIndex) * 256);
}

void CycleResetForTests() {
    ResetCycleTable();
    g_pingPongIndex = 0;
    g_pingPongStep = 1;
}
KEZ_REGISTER_TEST_RESET(g_cycleResetRegistered, Graphics, &CycleResetForTests);
