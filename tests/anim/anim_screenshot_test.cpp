// Contact sheets of the sample animations drawn by the engine's own drawing
// into the screen port: for each look a soldier's actions in 8 facings, and
// the effects. With a display (KEZ_SHOT_DIR set, KEZ_HEADLESS unset) they
// are written as PNGs to look at; everywhere the sheets are checked (every
// figure inside its cell, standing feet on one line) and their 8-bit
// pictures compared with the hashes they had when they were last looked at.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "anim/anim_keys.h"
#include "anim_fixture.h"
#include "core/core.h"
#include "display/display.h"
#include "display/palette.h"
#include "platform/platform.h"
#include "sprite/sprite.h"
#include "support/png_check.h"
#include "sample_root.h"

using namespace animtest;
using namespace animkeys;

namespace {

const char* ShotDir() {
    const char* dir = std::getenv("KEZ_SHOT_DIR");
    return dir && *dir && !plat::IsHeadless() ? dir : nullptr;
}

uint64_t Fnv(const uint8_t* p, size_t n) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string SampleFile(const std::string& name) {
    std::ifstream f(std::string(KEZ_SAMPLE_ROOT) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The hashes of the sheets as last looked at, for the frame file with this
// hash; a changed frame file needs a new look (and new values here).
constexpr uint64_t kFramesHash = 0x1bdf2ceadfedcc53ull;
constexpr uint64_t kSheetHash[4] = {0x2bb00e824294f805ull, 0x11624079cce8af05ull, 0xe9dd3295f1f32f05ull,
                                    0xb78aacc054238c77ull};

class AnimShots : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        ASSERT_EQ(DisplayOpenForTests(1024, 768), 1);
        g_StartDirectory = std::string(KEZ_SAMPLE_ROOT).substr(0, std::string(KEZ_SAMPLE_ROOT).size() - 7);
        const std::string pal = SampleFile("Tarrow.pal");
        ASSERT_EQ(pal.size(), 8u + 768u);
        for (int i = 0; i < 256; ++i)
            GamePalette[i] = PalEntry{uint8_t(pal[8 + 3 * i]), uint8_t(pal[9 + 3 * i]), uint8_t(pal[10 + 3 * i]), 1};
        ASSERT_EQ(AnimEngineCreate("KezAnim"), 1);
        ASSERT_EQ(AnimEngineOpenSprites("KezAnim"), 1);
        ASSERT_EQ(AnimEngineSetPause(0), 1);
        ClipRect = Rect16{0, 0, 1024, 768};
    }

    // Makes an object, then places it so that its object position is the
    // cell (x, y) and lets the engine draw frame `frame` of it (-1: its
    // idle sprite, after playing it to its end). Returns the drawn box.
    Rect16 Place(int32_t group, uint8_t a, uint8_t w, uint8_t d, uint8_t m, int32_t x, int32_t y, int32_t frame = -1) {
        int32_t id = -1;
        IDXENTRY key;
        key.a = a, key.w = w, key.d = d, key.m = m;
        AnimTriple p{0, 0, 0};
        EXPECT_EQ(AnimEngineAddAnim(-1, group, &key, &p, &p, &id), 1) << int(a);
        AnimEngineSetDrawEnabled(0);
        Sprite* s = nullptr;
        if (frame < 0) {
            for (int i = 0; i < 64 && !AnimEngineGetIdleState(id); ++i) AnimEngineUpdate();
            int32_t n = 1;
            AnimEngineGetAnim(id, &n, &s, nullptr, nullptr);
        } else {
            CAnim* anim = AnimEngine()->ObjectOf(id)->GetAnimByIndex(0);
            AnimBuffer frames;
            anim->GetFrameBuffer(&frames);
            s = anim->FrameOf(frames, frame);
            AnimEngineSetCurrFrame(id, frame - 1);
        }
        EXPECT_NE(s, nullptr);
        if (!s) return {};
        const AnimTriple at{x + s->x - kAnchorX, y + s->y - kAnchorY, 0};
        AnimEngineAnimObjSetPos(id, 1, &at);
        AnimEngineSetDrawEnabled(1);
        const int32_t ids[] = {id};
        // Only this object is drawn: the others stay where they were put.
        for (int32_t other = 0; other < id; ++other) {
            const int32_t o[] = {other};
            AnimEngineAnimObjSetPaused(1, o, 1);
        }
        AnimEngineUpdate();
        AnimEngineAnimObjSetPaused(1, ids, 1);
        return Rect16{int16_t(at.x), int16_t(at.y), int16_t(at.x + s->width), int16_t(at.y + s->height)};
    }

    void Finish(const std::string& name, int sheet) {
        const uint64_t h = Fnv(ScreenPort.pixels, size_t(ScreenPort.pitch) * ScreenPort.rows);
        const std::string frames = SampleFile("Anim/KezAnim.ANI");
        const uint64_t fh = Fnv(reinterpret_cast<const uint8_t*>(frames.data()), frames.size());
        std::printf("sheet %s: frames %016llx picture %016llx\n", name.c_str(), (unsigned long long)fh,
                    (unsigned long long)h);
        if (fh == kFramesHash) {
            EXPECT_EQ(h, kSheetHash[sheet]) << name;
        }
        if (!ShotDir()) return;
        PortCopyRect(&ScreenPort, &DisplayPort, &ScreenRect, &ScreenRect);
        plat::ShowWindow(g_MainWindow, true);
        PaletteFadeIn(1);
        std::vector<uint8_t> rgb;
        int w = 0, hgt = 0;
        ASSERT_TRUE(plat::ReadWindowRGB(&rgb, &w, &hgt));
        const std::string path = std::string(ShotDir()) + "/" + name + ".png";
        ASSERT_TRUE(testsupport::WriteCheckedShot(path, rgb, w, hgt));
        std::printf("screen shot %s\n", path.c_str());
    }
};

struct Row {
    uint8_t a, m;
    bool feetOnLine;
};

TEST_F(AnimShots, SoldierActionsInEightFacingsForEachLook) {
    // Feet on the line: the figures standing on both feet.
    const Row rows[] = {{kStand, 0, true}, {kKneel, 0, false}, {kProne, 0, false}, {kWalk, 0, true},
                        {kRun, 0, true},   {kCrawl, 0, false}, {kAim, 1, true},    {kFire, 2, false},
                        {kFall, 0, false}};
    for (int look = 0; look < 3; ++look) {
        SCOPED_TRACE(look);
        AnimEngineKillAllAnims();
        Rect16 all{0, 0, 1024, 768};
        PortFillRect(&ScreenPort, &all, 0);
        for (size_t r = 0; r < std::size(rows); ++r) {
            const int32_t footY = 84 + int32_t(r) * 80;
            for (uint8_t d = 1; d <= 8; ++d) {
                const int32_t footX = 66 + (d - 1) * 127;
                const Rect16 box = Place(1 + look, rows[r].a, 1, d, rows[r].m, footX - 64, footY - 32);
                // Nothing clipped: the figure lies inside its cell of the sheet.
                EXPECT_GE(box.left, footX - 68);
                EXPECT_LE(box.right, footX + 68);
                EXPECT_GE(box.top, std::max(0, footY - 84));
                EXPECT_LE(box.bottom, std::min(768, footY + 40));
                if (rows[r].feetOnLine) {
                    EXPECT_GE(box.bottom, footY - 2) << int(rows[r].a) << " " << int(d);
                    EXPECT_LE(box.bottom, footY + 10) << int(rows[r].a) << " " << int(d);
                }
            }
        }
        Finish("anim_soldiers_look" + std::to_string(look), look);
    }
}

TEST_F(AnimShots, Effects) {
    Rect16 all{0, 0, 1024, 768};
    PortFillRect(&ScreenPort, &all, 0);
    // An explosion frame by frame, then the last frame of every effect kind.
    for (int32_t f = 0; f < 6; ++f) Place(kEffectGroup, kEffectFirst, 0, 1, 0, 70 + f * 125 - 64, 80 - 32, f);
    int32_t i = 0;
    for (int kind = kEffectFirst; kind <= kEffectLast; ++kind, ++i) {
        const int32_t cx = 70 + (i % 8) * 125, cy = 210 + (i / 8) * 125;
        // The turret flashes stand at the muzzle, a vehicle's length ahead.
        const uint8_t d = kind == kFlameStream ? 3 : 1;
        const Rect16 b = Place(kEffectGroup, uint8_t(kind), 0, d, 0, cx - 64, cy - 32);
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 1024 && b.bottom <= 768) << kind;
    }
    // The vehicle hulls in their 8 directions.
    for (uint8_t d = 1; d <= 8; ++d) {
        const Rect16 b = Place(kVehicleGroup, kVehicleTurn, 8, d, 18, 70 + (d - 1) * 125 - 64, 640 - 32);
        EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 1024 && b.bottom <= 768) << int(d);
    }
    Finish("anim_effects", 3);
}

}  // namespace
