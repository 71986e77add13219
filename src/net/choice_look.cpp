#include "net/choice_look.h"

#include "menu/menu.h"

int16_t NetChoiceBase(int16_t menu, int16_t item) {
    int16_t base = -1;
    if (!MenuGetAttr(menu, item, kAttrSprite2, &base)) return -1;
    return base;
}

void NetShowChoiceLook(int16_t menu, int16_t item, int16_t base) {
    if (base < 0) return;
    int16_t state = 0, enabled = 0;
    MenuGetAttr(menu, item, kAttrState, &state);
    MenuGetAttr(menu, item, kAttrEnabled, &enabled);
    // An unchanged plate leaves the item drawn: no redraw per frame.
    MenuSetAttr(menu, item, kAttrSprite2, int16_t(base + (state == 1 && enabled ? 1 : 0)));
}
