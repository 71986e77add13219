// A display test in a private folder that is also the start directory, so
// the data-root search finds the files a test writes below "tarrow".
#pragma once
#include "display_fixture.h"
#include "sprite/sprite.h"
#include "sprite_files.h"

class SpriteDataTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        InitSpriteTables();
        g_StartDirectory = dir.path();
    }
};
