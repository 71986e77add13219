// The display test fixture with helpers for palettes, port regions and the
// boxes a test caused.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "mkdata/encoders.h"
#include "support/test_support.h"
#include "sample_root.h"
#include "display_screen.h"

class PictureTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Every open records its path for the fatal report, as at start-up.
        InstallDisplayScreen();
        plat::ClearMessageBoxLog();
    }

    // A palette in which every entry differs from every other.
    static mkdata::Bytes TestRGB(int seed = 0) {
        mkdata::Bytes rgb(768);
        for (int i = 0; i < 256; ++i) {
            rgb[size_t(3 * i)] = uint8_t(i + seed);
            rgb[size_t(3 * i + 1)] = uint8_t(255 - i);
            rgb[size_t(3 * i + 2)] = uint8_t(i * 7 + seed * 3);
        }
        return rgb;
    }
    static void SetGameRGB(const mkdata::Bytes& rgb, uint8_t flags = 0) {
        for (int i = 0; i < 256; ++i)
            GamePalette[i] = PalEntry{rgb[size_t(3 * i)], rgb[size_t(3 * i + 1)], rgb[size_t(3 * i + 2)], flags};
    }
    static mkdata::Bytes GameRGB() {
        mkdata::Bytes rgb(768);
        for (int i = 0; i < 256; ++i) {
            rgb[size_t(3 * i)] = GamePalette[i].red;
            rgb[size_t(3 * i + 1)] = GamePalette[i].green;
            rgb[size_t(3 * i + 2)] = GamePalette[i].blue;
        }
        return rgb;
    }

    // w x h pixels of the port from (x, y), as indices or through GamePalette.
    static std::vector<uint8_t> Region(const Port& p, int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (int r = 0; r < h; ++r)
            out.insert(out.end(), p.pixels + size_t(y + r) * p.pitch + x, p.pixels + size_t(y + r) * p.pitch + x + w);
        return out;
    }
    static std::vector<uint8_t> RegionRGB(const Port& p, int x, int y, int w, int h) {
        std::vector<uint8_t> out;
        for (uint8_t v : Region(p, x, y, w, h)) {
            out.push_back(GamePalette[v].red);
            out.push_back(GamePalette[v].green);
            out.push_back(GamePalette[v].blue);
        }
        return out;
    }
    // The port's pixels outside the rectangle all hold value.
    static bool OutsideIs(const Port& p, int x, int y, int w, int h, uint8_t value) {
        for (int r = 0; r < p.rows; ++r)
            for (int c = 0; c < p.pitch; ++c) {
                bool inside = c >= x && c < x + w && r >= y && r < y + h;
                if (!inside && p.pixels[size_t(r) * p.pitch + c] != value) return false;
            }
        return true;
    }

    static void Write(const std::string& path, const mkdata::Bytes& bytes) {
        testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const plat::BoxRecord& b : plat::MessageBoxLog()) out.push_back(b.caption + ": " + b.text);
        return out;
    }

    // The folder that holds the sample data root.
    static std::string SampleBin() { return std::filesystem::path(KEZ_SAMPLE_ROOT).parent_path().string(); }
};
