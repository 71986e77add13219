// Sprite fonts and the character map.
#include "display/spritefont.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/texts.h"
#include "display/msgbox.h"

uint8_t Asc2Map[256];

namespace {

void IdentityMap() {
    for (int c = 0; c < 256; ++c) Asc2Map[c] = uint8_t(c);
}

struct MapInit {
    MapInit() { IdentityMap(); }
} g_mapInit;

}  // namespace

int16_t Load_Asc2Map(const char* name) {
    if (!name) return 0;
    std::string path = name;
    ForceExtension(&path, ".txt");
    MakeDataPath(&path, 3);
    std::FILE* file = CoreOpenTextFile(path);
    if (!file) return 0;
    constexpr int32_t kLineSize = 256;
    char read[kLineSize] = {}, line[kLineSize] = {};
    bool haveLine = false;
    for (int i = 0;; ++i) {
        // At the end of the file the last line read stands again, so its
        // value fills the remaining entries and the warning ends the table.
        if (ReadConfigLine(read, kLineSize, file)) {
            std::memcpy(line, read, sizeof(line));
            haveLine = true;
        } else if (!haveLine) {
            break;
        }
        if (line[0] == '~') break;
        if (i == 256) {
            MessageBoxTyped("WARNING: Should only be 255 lines", "Function: Load_Asc2Map", kBoxError);
            break;
        }
        short value = 0;
        if (std::sscanf(line, "%hd,", &value) == 1) Asc2Map[i] = uint8_t(value);
    }
    std::fclose(file);
    return 1;
}

void SpriteFontsResetForTests() { IdentityMap(); }
