// A display test in a private folder that is also the start directory, so
// the data-root search finds the files a test writes below "tarrow", with
// the sprite-file slots emptied before and after.
#pragma once
#include "display_fixture.h"
#include "sprite/sprite.h"
#include "sprite_fixture.h"

class SpriteDataTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        InitSpriteTables();
        g_StartDirectory = dir.path();
    }
    void TearDown() override {
        SpriteFilesResetForTests();
        DisplayTest::TearDown();
    }
    testsupport::TempDir dir;
};
