// Text-font images made by the tests: glyphs given as rows of "X" (ink) and
// "." (transparent), encoded with skips and runs; rows with ink up to their
// last column end without a 0 byte, others with one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/core.h"
#include "display/font.h"
#include "support/test_support.h"

namespace fonttest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes* b, int v) {
    b->push_back(uint8_t(v & 0xFF));
    b->push_back(uint8_t((v >> 8) & 0xFF));
}

// One row: literal runs (0x81 + n and n bytes) when literal is set, else
// repeat runs (n and one byte).
inline void EncodeRow(const std::string& row, bool literal, Bytes* out) {
    size_t pos = 0, width = row.size();
    while (pos < width) {
        size_t end = pos;
        if (row[pos] != 'X') {
            while (end < width && row[end] != 'X') ++end;
            if (end == width) break;
            out->push_back(0x80);
            out->push_back(uint8_t(end - pos));
        } else {
            while (end < width && row[end] == 'X') ++end;
            if (literal) {
                out->push_back(uint8_t(0x80 | (end - pos)));
                for (size_t i = pos; i < end; ++i) out->push_back(uint8_t(40 + i));   // any colours
            } else {
                out->push_back(uint8_t(end - pos));
                out->push_back(99);
            }
        }
        pos = end;
    }
    if (pos < width) out->push_back(0);
}

struct GlyphRows {
    std::vector<std::string> rows;
    bool literal = false;
};

// A font image: every code without its own glyph gets a blank of width 2
// and the given height.
inline Bytes BuildFont(const std::map<int, GlyphRows>& glyphs, int blankHeight = 5) {
    Bytes file(512, 0);
    auto place = [&](int c, const Bytes& glyph) {
        size_t offset = file.size();
        file.insert(file.end(), glyph.begin(), glyph.end());
        file[size_t(2 * c)] = uint8_t(offset & 0xFF);
        file[size_t(2 * c + 1)] = uint8_t(offset >> 8);
    };
    Bytes blank;
    Put16(&blank, 2);
    Put16(&blank, blankHeight);
    for (int r = 0; r < blankHeight; ++r) blank.push_back(0);
    size_t blankOffset = file.size();
    file.insert(file.end(), blank.begin(), blank.end());
    for (int c = 0; c < 256; ++c) {
        auto it = glyphs.find(c);
        if (it == glyphs.end()) {
            file[size_t(2 * c)] = uint8_t(blankOffset & 0xFF);
            file[size_t(2 * c + 1)] = uint8_t(blankOffset >> 8);
            continue;
        }
        Bytes g;
        Put16(&g, int(it->second.rows.empty() ? 0 : it->second.rows[0].size()));
        Put16(&g, int(it->second.rows.size()));
        for (const std::string& row : it->second.rows) EncodeRow(row, it->second.literal, &g);
        place(c, g);
    }
    return file;
}

// A small font: "A" 4 x 5, "B" 3 x 5 in literal runs, "i" 1 x 5, blank 2 x 5.
inline std::map<int, GlyphRows> SmallGlyphs() {
    return {
        {'A', {{".XX.", "X..X", "XXXX", "X..X", "X..X"}, false}},
        {'B', {{"XX.", "X.X", "XX.", "X.X", "XX."}, true}},
        {'i', {{"X", ".", "X", "X", "X"}, false}},
    };
}

// Writes font images as the data root's font files below the current
// folder and makes it the start directory, so LoadFonts finds them.
inline void WriteFontFiles(const std::vector<Bytes>& fonts) {
    g_StartDirectory = std::filesystem::current_path().string();
    for (size_t n = 0; n < fonts.size(); ++n) {
        if (fonts[n].empty()) continue;
        testsupport::WriteFile("tarrow/" + std::string(kTextFontFileNames[n]),
                               std::string(fonts[n].begin(), fonts[n].end()));
    }
}

}  // namespace fonttest
