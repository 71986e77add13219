// A fresh graphics test in a private folder with a window of a display mode,
// the palette and the ports made as start-up makes them, and helpers to fill
// and compare 8-bit buffers.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/core.h"
#include "core/display.h"
#include "display/display.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/test_support.h"

class DisplayTest : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        OpenDisplay(displayWidth_, displayHeight_);
    }
    // The display mode SetUp opens.
    int displayWidth_ = 640, displayHeight_ = 480;

    static void OpenDisplay(int width, int height) { ASSERT_EQ(DisplayOpenForTests(width, height), 1); }

    // A pattern that differs between neighbouring pixels and rows.
    static uint8_t Pattern(int x, int y) { return uint8_t(x * 7 + y * 13 + 1); }
    static void FillPattern(Port* p) {
        for (int y = 0; y < p->rows; ++y)
            for (int x = 0; x < p->pitch; ++x) p->pixels[size_t(y) * p->pitch + x] = Pattern(x, y);
    }
    static std::vector<uint8_t> Snapshot(const Port& p) {
        return std::vector<uint8_t>(p.pixels, p.pixels + size_t(p.pitch) * p.rows);
    }
    static uint8_t At(const std::vector<uint8_t>& buf, const Port& p, int x, int y) {
        return buf[size_t(y) * p.pitch + x];
    }
};
