// One reset for every module of the sprite library, and one for both
// graphics libraries.
#include "display/display.h"
#include "sprite/areas.h"
#include "sprite/cursor.h"
#include "sprite/effect_tables.h"
#include "sprite/image_bank.h"
#include "sprite/lines.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"
#include "sprite/spritefont.h"

void SpriteDrawersResetForTests() {
    LinesResetForTests();
    SpriteFontsResetForTests();
    SpriteAreasResetForTests();
    CursorResetForTests();
}

// The drawers first: they give back what they hold before the sprite files
// and tables beneath them are reset.
void SpriteResetForTests() {
    SpriteDrawersResetForTests();
    SpriteFilesResetForTests();
    DrawSaveListReset();
    ScaledSaveListReset();
    SpriteSetsResetForTests();
    ClearSpriteRemap();
    ClearBlendTable();
    ImageBankResetForTests();
}

void GraphicsResetForTests() {
    DisplayResetForTests();
    SpriteResetForTests();
}
