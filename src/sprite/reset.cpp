// One reset for every module of the sprite half of the graphics library.
#include "sprite/effect_tables.h"
#include "sprite/image_bank.h"
#include "sprite/save_list.h"
#include "sprite/sprite.h"
#include "sprite/sprite_sets.h"

void SpriteResetForTests() {
    SpriteFilesResetForTests();
    DrawSaveListReset();
    ScaledSaveListReset();
    SpriteSetsResetForTests();
    ClearSpriteRemap();
    ClearBlendTable();
    ImageBankResetForTests();
}
