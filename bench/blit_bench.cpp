// The run-length blitters against a row-wise memcpy of the same footprint
// (the visible part of each sprite, at the same positions) in the same run.
// Three kinds of sprite: noisy character-like, flat-band tile-like and fully
// opaque; every clip case. The draw-with-save and erase pair is measured
// against two copies of the footprint, one per call. The counter "speed" is
// the blitter's speed over memcpy's; the program ends with one line per
// case: "ratio <case> <blitter speed / memcpy speed>", then for each clipped
// case "cost <case> <its time / the unclipped time of the same sprite and
// positions>" (a clipped draw still walks the hidden part of every row).
//
// The reduced sizes: "ratio call_<tile|character>_d<divisor> <value>" is the
// nanoseconds of one RleDrawScaled call at that divisor (1, 2, 3, 4, 8, 16;
// a 64 x 32 tile, a 48 x 64 character) over the nanoseconds of one 64-byte
// memcpy; "ratio frame_zoom<z> <value>" is the time of a synthetic map frame
// at zoom divisor z (a grid of tiles over the view, remapped characters on
// every eighth cell, a cursor saved, drawn and taken away through the scaled
// save-under list) over the time of one memcpy of the whole port, with
// "frame_ms zoom<z> <milliseconds>" beside it.
//
// The colour-remap and translucency families are measured like the plain
// draws, through an installed table, their cases named "remap_..." and
// "blend_..."; at the reduced scale of divisor 4 ("..._d4", unclipped) the
// baseline is memcpy of the footprint the shrunk sprite covers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_blend.h"
#include "sprite/rle_blit.h"
#include "sprite/rle_encode.h"
#include "sprite/rle_port.h"
#include "sprite/rle_remap.h"
#include "sprite/rle_scaled.h"
#include "sprite/save_list.h"
#include "sprite/sprite_sets.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPortW = 1024, kPortH = 768;

// The closing summary, printed when the program ends.
struct Summary {
    std::map<std::string, double> ratios;
    std::map<std::string, double> seconds;   // per iteration
    std::map<std::string, double> frameMs;
    ~Summary() {
        for (const auto& [name, ratio] : ratios) std::printf("ratio %s %.3f\n", name.c_str(), ratio);
        for (const auto& [name, ms] : frameMs) std::printf("frame_ms %s %.3f\n", name.c_str(), ms);
        for (const auto& [name, t] : seconds) {
            const size_t cut = name.rfind("_clip_");
            if (cut == std::string::npos) continue;
            const auto whole = seconds.find(name.substr(0, cut) + "_unclipped");
            if (whole != seconds.end() && whole->second > 0)
                std::printf("cost %s %.3f\n", name.c_str(), t / whole->second);
        }
    }
};
Summary g_summary;

enum Kind { kNoisy, kTile, kOpaque, kCharacter, kCursor };
const char* const kKindNames[] = {"noisy", "tile", "opaque", "character", "cursor"};
enum Case { kNone, kLeft, kRight, kBoth };
const char* const kCaseNames[] = {"unclipped", "clip_left", "clip_right", "clip_both"};
enum Family { kPlain, kRemap, kBlend };
const char* const kFamilyNames[] = {"", "remap_", "blend_"};

// A generated sprite with its dense picture (for the baseline copy).
struct BenchSprite {
    int w = 0, h = 0;
    std::vector<uint8_t> picture;   // w x h, 0 for clear
    std::vector<uint8_t> rows;
    std::vector<uint8_t> save;
    std::vector<uint16_t> starts;
    Sprite sprite;
};

BenchSprite MakeSprite(Kind kind) {
    std::mt19937 rng(17 + kind);
    BenchSprite b;
    b.w = kind == kNoisy ? 40 : kind == kCharacter ? 48 : kind == kCursor ? 32 : 64;
    b.h = kind == kTile || kind == kCursor ? 32 : 64;
    b.picture.assign(size_t(b.w) * b.h, 0);
    for (int y = 0; y < b.h; ++y) {
        for (int x = 0; x < b.w; ++x) {
            uint8_t& p = b.picture[size_t(y) * b.w + x];
            switch (kind) {
                case kNoisy:
                case kCharacter:
                case kCursor: {
                    // A figure: clear at the sides, short runs and single pixels inside.
                    const int inside = b.w / 2 - std::abs(x - b.w / 2);
                    p = inside < 6 - (y % 5) ? 0 : uint8_t(rng() % 4 == 0 ? 20 + rng() % 40 : 60 + (x / 3 + y) % 8);
                    break;
                }
                case kTile: {
                    // A diamond tile: clear corners, wide flat bands.
                    const int dx = std::abs(2 * x - b.w + 1), dy = std::abs(4 * y - 2 * b.h + 2);
                    p = dx + dy > b.w ? 0 : uint8_t(100 + (y / 6) % 4 + (x > 40 ? 8 : 0));
                    break;
                }
                case kOpaque:
                    p = uint8_t(1 + (x * 7 + y * 3) % 250);
                    break;
            }
        }
    }
    b.rows.resize(size_t(RleEncodeBound(b.w, b.h)));
    PixelView view{b.picture.data(), b.w, b.w, b.h};
    b.rows.resize(size_t(RleEncodeBox(view, Rect16{0, 0, int16_t(b.w), int16_t(b.h)}, 0, b.rows.data(),
                                      int64_t(b.rows.size()))));
    b.sprite.width = int16_t(b.w);
    b.sprite.height = int16_t(b.h);
    b.sprite.rowBytes = int32_t(b.rows.size());
    b.sprite.rows = b.rows.data();
    b.save.resize(size_t(b.w) * b.h);
    b.sprite.saveUnder = b.save.data();
    // Row starts, as the reader gives every loaded sprite.
    b.starts.resize(size_t(b.h));
    if (SpriteRowStarts(b.rows.data(), b.sprite.rowBytes, b.h, b.starts.data())) b.sprite.rowStarts = b.starts.data();
    return b;
}

struct Placement {
    int32_t x, y;
    int visLeft, visRight;   // visible sprite columns [visLeft, visRight)
};

// 64 positions over the port, each sprite cut as the case says by the clip
// rectangle of ClipFor.
std::vector<Placement> Placements(const BenchSprite& b, Case c) {
    std::vector<Placement> out;
    for (int i = 0; i < 64; ++i) {
        const int baseX = 100 + (i % 8) * 100, y = 40 + (i / 8) * 85;
        Placement p{baseX, y, 0, b.w};
        if (c == kLeft || c == kRight) {
            // Columns of 100 pixels: each sprite straddles a column edge.
            const int cut = b.w / 2;
            p.x = c == kLeft ? baseX - cut : baseX + 100 - cut;
            p.visLeft = c == kLeft ? cut : 0;
            p.visRight = c == kLeft ? b.w : cut;
        } else if (c == kBoth) {
            p.x = baseX - b.w / 4;
            p.visLeft = b.w / 4;
            p.visRight = b.w / 4 + b.w / 2;
        }
        out.push_back(p);
    }
    return out;
}

// The clip rectangle for one placement: a column around it.
Rect16 ClipFor(const BenchSprite& b, Case c, const Placement& p) {
    switch (c) {
        case kLeft: return Rect16{int16_t(p.x + b.w / 2), 0, int16_t(p.x + b.w / 2 + 100), kPortH};
        case kRight: return Rect16{int16_t(p.x + b.w / 2 - 100), 0, int16_t(p.x + b.w / 2), kPortH};
        case kBoth: return Rect16{int16_t(p.x + b.w / 4), 0, int16_t(p.x + b.w / 4 + b.w / 2), kPortH};
        default: return Rect16{0, 0, kPortW, kPortH};
    }
}

std::vector<uint8_t> g_pixels(size_t(kPortW) * kPortH, 7);

Port MakePort() {
    Port p;
    p.width = kPortW;
    p.height = kPortH;
    p.pitch = kPortW;
    p.rows = kPortH;
    p.pixels = g_pixels.data();
    return p;
}

// The footprint copied row by row; at divisor d > 1 (unclipped only) the
// shrunk sprite's rows and columns.
void Baseline(const BenchSprite& b, const Placement& p, int32_t d) {
    const int n = d > 1 ? (b.w + d - 1) / d : p.visRight - p.visLeft;
    const int rows = d > 1 ? (b.h + d - 1) / d : b.h;
    for (int r = 0; r < rows; ++r)
        std::memcpy(&g_pixels[size_t(p.y + r) * kPortW + size_t(p.x + p.visLeft)],
                    &b.picture[size_t(r) * b.w + size_t(p.visLeft)], size_t(n));
}

// The tables the effect families draw through: a shift of the palette and
// a mix of source and destination.
struct EffectTables {
    std::vector<uint8_t> remap = std::vector<uint8_t>(256), blend = std::vector<uint8_t>(65536);
    EffectTables() {
        for (int i = 0; i < 256; ++i) remap[size_t(i)] = uint8_t(i + 16);
        for (int i = 0; i < 65536; ++i) blend[size_t(i)] = uint8_t(((i >> 8) + (i & 0xFF)) / 2);
    }
};
const EffectTables g_tables;

// One family's draw, draw with save and erase, at full size (n = 0) or at
// the scale n.
struct FamilyDraws {
    void (*draw)(Port*, const Sprite*, int32_t, int32_t, int32_t);
    void (*save)(Port*, const Sprite*, int32_t, int32_t, int32_t);
    void (*erase)(Port*, const Sprite*, int32_t, int32_t, int32_t);
};
template <void (*Full)(Port*, const Sprite*, int32_t, int32_t),
          void (*Scaled)(Port*, const Sprite*, int32_t, int32_t, int32_t)>
void AtScale(Port* port, const Sprite* s, int32_t x, int32_t y, int32_t n) {
    if (n > 0)
        Scaled(port, s, x, y, n);
    else
        Full(port, s, x, y);
}
const FamilyDraws kDraws[] = {
    {AtScale<RleDraw, RleDrawScaled>, AtScale<RleDrawSave, RleDrawSaveScaled>, AtScale<RleErase, RleEraseScaled>},
    {AtScale<RleRemapDraw, RleRemapDrawScaled>, AtScale<RleRemapDrawSave, RleRemapDrawSaveScaled>,
     AtScale<RleRemapErase, RleRemapEraseScaled>},
    {AtScale<RleBlendDraw, RleBlendDrawScaled>, AtScale<RleBlendDrawSave, RleBlendDrawSaveScaled>,
     AtScale<RleBlendErase, RleBlendEraseScaled>}};

void Run(benchmark::State& state, Kind kind, Case c, bool saveErase, Family family = kPlain, int32_t n = 0) {
    InitSpriteTables();
    BenchSprite b = MakeSprite(kind);
    const std::vector<Placement> places = Placements(b, c);
    std::vector<Rect16> clips;
    for (const Placement& p : places) clips.push_back(ClipFor(b, c, p));
    Port port = MakePort();
    int64_t pixels = 0;
    const int32_t d = n > 0 ? n + 1 : 1;
    for (const Placement& p : places)
        pixels += d > 1 ? int64_t((b.w + d - 1) / d) * ((b.h + d - 1) / d) : int64_t(p.visRight - p.visLeft) * b.h;
    const FamilyDraws& fn = kDraws[family];
    SetSpriteRemap(family == kRemap ? g_tables.remap.data() : nullptr);
    SetBlendTable(family == kBlend ? g_tables.blend.data() : nullptr);

    const auto s0 = Clock::now();
    for (auto _ : state) {
        for (size_t i = 0; i < places.size(); ++i) {
            ClipRect = clips[i];
            if (saveErase) {
                fn.save(&port, &b.sprite, places[i].x, places[i].y, n);
                fn.erase(&port, &b.sprite, places[i].x, places[i].y, n);
            } else {
                fn.draw(&port, &b.sprite, places[i].x, places[i].y, n);
            }
        }
        benchmark::ClobberMemory();
    }
    const auto s1 = Clock::now();
    ClearSpriteRemap();
    ClearBlendTable();
    for (benchmark::IterationCount k = 0; k < state.iterations(); ++k) {
        for (size_t i = 0; i < places.size(); ++i) {
            ClipRect = clips[i];
            Baseline(b, places[i], d);
            if (saveErase) Baseline(b, places[i], d);
        }
        benchmark::ClobberMemory();
    }
    const auto b1 = Clock::now();
    const double subject = std::chrono::duration<double>(s1 - s0).count();
    const double baseline = std::chrono::duration<double>(b1 - s1).count();
    const double speed = subject > 0 ? baseline / subject : 0;
    state.counters["speed"] = speed;
    state.counters["pixels_per_s"] =
        benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
    const std::string name = std::string(kFamilyNames[family]) + (saveErase ? "save_erase_" : "draw_") +
                             kKindNames[kind] + "_" + kCaseNames[c] + (d > 1 ? "_d" + std::to_string(d) : "");
    g_summary.ratios[name] = speed;
    g_summary.seconds[name] = subject / double(state.iterations());
    ClipRect = Rect16{0, 0, 1344, 672};
}

void BM_RleBlit(benchmark::State& state) {
    Run(state, Kind(state.range(0)), Case(state.range(1)), state.range(2) != 0);
}

// The effect families: full size in every clip case, divisor 4 unclipped
// (with the plain family there, for comparison).
void BM_EffectBlit(benchmark::State& state) {
    Run(state, Kind(state.range(0)), Case(state.range(1)), state.range(2) != 0, Family(state.range(3)),
        int32_t(state.range(4)));
}

}  // namespace

BENCHMARK(BM_RleBlit)->ArgsProduct({{kNoisy, kTile, kOpaque}, {kNone, kLeft, kRight, kBoth}, {0, 1}});
BENCHMARK(BM_EffectBlit)
    ->ArgsProduct({{kNoisy, kTile, kOpaque}, {kNone, kLeft, kRight, kBoth}, {0, 1}, {kRemap, kBlend}, {0}})
    ->ArgsProduct({{kNoisy, kTile, kOpaque}, {kNone}, {0, 1}, {kPlain, kRemap, kBlend}, {3}});

// ---- Reduced sizes -------------------------------------------------------------------
namespace {

// Nanoseconds of one 64-byte memcpy, measured over `count` copies.
double MemcpyNanoseconds(int64_t count) {
    static uint8_t from[4096], to[4096];
    for (size_t i = 0; i < sizeof(from); ++i) from[i] = uint8_t(i);
    const auto t0 = Clock::now();
    for (int64_t i = 0; i < count; ++i) {
        const size_t at = size_t(i & 63) * 64;
        std::memcpy(to + at, from + (4032 - at), 64);
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / double(count);
}

// One scaled call of a tile or a character, unclipped, at 64 places.
void BM_ScaledCall(benchmark::State& state) {
    InitSpriteTables();
    const Kind kind = Kind(state.range(0));
    const int32_t d = int32_t(state.range(1));
    BenchSprite b = MakeSprite(kind);
    Port port = MakePort();
    ClipRect = Rect16{0, 0, kPortW, kPortH};
    const auto t0 = Clock::now();
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) RleDrawScaled(&port, &b.sprite, 100 + (i % 8) * 100, 40 + (i / 8) * 85, d - 1);
        benchmark::ClobberMemory();
    }
    const double calls = double(state.iterations()) * 64;
    const double perCall = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / calls;
    const double ratio = perCall / MemcpyNanoseconds(int64_t(calls));
    state.counters["ns_per_call"] = perCall;
    state.counters["ratio"] = ratio;
    g_summary.ratios[std::string("call_") + kKindNames[kind] + "_d" + std::to_string(d)] = ratio;
}

// The map: 130 x 100 cells, drawn as an isometric grid of 64 x 32 tiles
// around the view's centre; a character stands on every eighth cell.
constexpr int kMapW = 130, kMapH = 100;

struct Frame {
    BenchSprite tile = MakeSprite(kTile);
    BenchSprite character = MakeSprite(kCharacter);
    BenchSprite cursor = MakeSprite(kCursor);
    std::vector<uint8_t> remap = std::vector<uint8_t>(256);
    std::vector<uint8_t> scaledSaves = std::vector<uint8_t>(size_t(WorkBufferSize(kWorkScaledSaves)));
    Frame() {
        for (int i = 0; i < 256; ++i) remap[size_t(i)] = uint8_t(255 - i);
    }

    // One frame at zoom divisor z: what the map renderer draws.
    void Draw(Port* port, int32_t z, int frameNumber) {
        const int32_t n = z - 1;
        const int32_t halfW = 32 / z, halfH = 16 / z;
        const int32_t originX = kPortW / 2 - (kMapW - kMapH) * halfW / 2;
        const int32_t originY = kPortH / 2 - (kMapW + kMapH) * halfH / 2;
        const int32_t tileW = 64 / z, tileH = 32 / z, charW = 48 / z + 1, charH = 64 / z + 1;
        const rle::RemapRule rule{remap.data()};
        for (int j = 0; j < kMapH; ++j) {
            for (int i = 0; i < kMapW; ++i) {
                const int32_t x = originX + (i - j) * halfW, y = originY + (i + j) * halfH;
                if (x >= kPortW || y >= kPortH || x + tileW <= 0 || y + tileH + charH <= 0) continue;   // culled
                DrawSlot2(port, &tile.sprite, x, y, n);
                if ((i + j * kMapW) % 8 == 0 && x + charW > 0 && y - charH / 2 < kPortH) {
                    const int32_t cx = x + (tileW - charW) / 2, cy = y - charH / 2;
                    if (n <= 0)
                        rle::ModeDraw(port, &character.sprite, cx, cy, rle::FullScale{}, rle::Dispatcher(), rule);
                    else if (n == 1)
                        rle::ModeDraw(port, &character.sprite, cx, cy, rle::HalfScale{}, rle::Dispatcher(), rule);
                    else
                        rle::ModeDraw(port, &character.sprite, cx, cy, rle::ReducedScale(z), rle::Dispatcher(), rule);
                }
            }
        }
        // The cursor over the view, taken away again before the next frame.
        ScaledSaveListReset();
        ScaledSaveListAdd(port, &cursor.sprite, int16_t(300 + frameNumber % 200), 300, 0, 0);
        ++ScaledSaveCount;
        ScaledSaveListRestoreAll(port, 0);
    }
};

void BM_Frame(benchmark::State& state) {
    InitSpriteTables();
    SetDrawModeNormal();
    const int32_t z = int32_t(state.range(0));
    Frame frame;
    void* const savedArea = g_WorkBuffers[kWorkScaledSaves];
    g_WorkBuffers[kWorkScaledSaves] = frame.scaledSaves.data();
    Port port = MakePort();
    ClipRect = Rect16{0, 0, kPortW, kPortH};
    int number = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        frame.Draw(&port, z, number++);
        benchmark::ClobberMemory();
    }
    const auto t1 = Clock::now();
    std::vector<uint8_t> copy(g_pixels.size());
    for (benchmark::IterationCount k = 0; k < state.iterations(); ++k) {
        std::memcpy(copy.data(), g_pixels.data(), g_pixels.size());
        benchmark::ClobberMemory();
    }
    const auto t2 = Clock::now();
    g_WorkBuffers[kWorkScaledSaves] = savedArea;
    ScaledSaveListReset();
    const double subject = std::chrono::duration<double>(t1 - t0).count();
    const double baseline = std::chrono::duration<double>(t2 - t1).count();
    const double ratio = baseline > 0 ? subject / baseline : 0;
    const double ms = subject * 1000 / double(state.iterations());
    state.counters["ratio"] = ratio;
    state.counters["frame_ms"] = ms;
    const std::string name = "zoom" + std::to_string(z);
    g_summary.ratios["frame_" + name] = ratio;
    g_summary.frameMs[name] = ms;
    ClipRect = Rect16{0, 0, 1344, 672};
}

}  // namespace

BENCHMARK(BM_ScaledCall)->ArgsProduct({{kTile, kCharacter}, {1, 2, 3, 4, 8, 16}});
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16);
