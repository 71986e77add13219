// A wrapper on the game window for the full-screen back end's tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "display/dd/coredd.h"
#include "platform/platform.h"
#include "support/fixture.h"

// Gives the back end's tests a 640 by 480 main window and helpers that build a wrapper on it.
// Wrapper also stores the new wrapper in g_CoreDD and fetches the second interface, which must
// come before any surface is made; WithSurfaces then adds primary and back buffer. The remaining
// helpers read back pixels, boxes and logged display calls.
class DDTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        plat::WindowDesc d;
        d.width = 640;
        d.height = 480;
        plat::CreateMainWindow(d);
    }

    // A wrapper with its second interface, ready for surfaces.
    CoreDD* Wrapper(bool fullScreen, int width = 640, int height = 480) {
        CoreDD* dd = CoreDD_Create(plat::kMainWindow, width, height, 8, fullScreen ? 1 : 0, 1);
        EXPECT_NE(dd, nullptr);
        g_CoreDD = dd;
        if (dd) {
            EXPECT_EQ(CoreDD_GetDirectDraw2(dd), 1);
        }
        return dd;
    }
    CoreDD* WithSurfaces(bool fullScreen) {
        CoreDD* dd = Wrapper(fullScreen);
        // Success is 0 here, a DirectDraw result, while the neighbouring calls return 1.
        EXPECT_EQ(CoreDD_InitPrimAndBack(dd, 640, 480, 1), 0);
        return dd;
    }
    // Registers an off-screen surface under the index.
    plat::Surface* AddSurface(CoreDD* dd, int32_t index, uint32_t w = 16, uint32_t h = 8) {
        plat::Surface* s = CoreDD_CreateOffScreenSurface(dd, w, h);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(CoreDD_AddOffScreen(dd, s, index), 1);
        return s;
    }
    static uint8_t Pixel(plat::Surface* s, int x, int y) {
        int32_t pitch = 0;
        // Rows are pitch bytes apart, which need not equal the width.
        return plat::SurfacePixelsForTests(s, &pitch)[y * pitch + x];
    }
    // The boxes shown, as "[caption] text".
    static std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        // Lists every box since the log was last cleared, oldest first.
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) out.push_back("[" + b.caption + "] " + b.text);
        return out;
    }
    static int CountLog(const std::string& prefix) {
        int n = 0;
        for (const std::string& l : plat::DisplayCallLog())
            if (l.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};
