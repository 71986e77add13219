/*
 * Points two of the core's hooks at the sprite cursor's functions.
 */
#include "sprite/install.h"

#include "core/hooks.h"
#include "sprite/cursor.h"

void InstallSpriteInto(CoreHookTable& core) {
    core.ShowCurrentCursor = ShowCurrentCursor;
    core.ForceCursorRedraw = ForceCursorRedraw;
}
