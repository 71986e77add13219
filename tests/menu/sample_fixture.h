// A menu test on the sample data root that mkdata writes beside the
// programs (found from the program's folder, as the game finds it).
#pragma once
#include "menu_fixture.h"

namespace menutest {

class SampleMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        plat::ProcessInit(0, nullptr);
        g_StartDirectory = plat::ProgramFolder();
    }
};

// The item's rectangle on the 640 x 480 screen from the sprite its type
// takes its place from; empty for types without one.
inline Rect16 ItemRect(const SubMenu& item) {
    const bool second = MenuItemGeometry(item.type) == 2;
    const int16_t s = second ? item.sprite2 : item.sprite;
    const int16_t area = second ? item.sprite2Area : item.spriteArea;
    const int16_t x = MenuSpriteX(s, area, -1), y = MenuSpriteY(s, area, -1);
    return Rect16{x, y, int16_t(x + MenuSpriteWidth(s, area, -1)), int16_t(y + MenuSpriteHeight(s, area, -1))};
}

}  // namespace menutest
