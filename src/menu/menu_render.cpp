// The item renderers of the buttons, frames, panels, check boxes and radio
// buttons: each places its item, picks its frames from its enabled flag,
// state and hover, draws sprites, text and labels into the draw port, sets
// the drawn flag and calls the callback where its type has one.
#include "menu/menu.h"
#include "menu/menu_internal.h"
#include <algorithm>
#include <cstring>

#include "sprite/effect_tables.h"

using menu_internal::ItemGeometry;

// Remap tables for state or selector 1 and 2; with other values the sprite is drawn without a
// remap.
uint8_t g_MenuRemapState1[256];
uint8_t g_MenuRemapState2[256];

namespace {

struct Pt {
    int16_t x, y;
};

// Where a sprite stands on a moved or unmoved menu.
Pt Authored(const MenuDrawStackEntry& e, int16_t s, int16_t area, int16_t composed) {
    Pt p{MenuSpriteX(s, area, composed), MenuSpriteY(s, area, composed)};
    // Only -1 in both coordinates marks an unmoved menu; if just one differs, both x and y go
    // through the shift.
    if (e.x != -1 || e.y != -1) p = Pt{menu_internal::MenuShiftX(e, p.x), menu_internal::MenuShiftY(e, p.y)};
    return p;
}

// Right and bottom are position plus size, so they lie one past the last pixel: x 100 and width 40
// give 100 to 140.
Rect16 AuthoredRect(const MenuDrawStackEntry& e, int16_t s, int16_t area, int16_t composed) {
    const Pt p = Authored(e, s, area, composed);
    return Rect16{p.x, p.y, int16_t(p.x + MenuSpriteWidth(s, area, composed)),
                  int16_t(p.y + MenuSpriteHeight(s, area, composed))};
}

// Both halves are truncated on their own: base 100, size 50 and face 21 give 100 + 25 - 10 = 115.
// A face as large as the base or larger starts at the base's edge instead of hanging over on both
// sides.
int16_t Centre(int16_t base, int16_t baseSize, int16_t face) {
    return face < baseSize ? int16_t(base + baseSize / 2 - face / 2) : base;
}

// One item being drawn.
struct Job {
    Port* port;
    int16_t entry, slot, index;
    // References into the global draw stack and menu table, so what a renderer writes to the item
    // lasts beyond the job.
    MenuDrawStackEntry& e;
    SubMenu& it;
    // Set to 1 by a renderer once it has drawn; Adapt has already refused a null pointer.
    int16_t* result;

    Pt P() const { return Pt{ItemGeometry(e, it, kAttrX), ItemGeometry(e, it, kAttrY)}; }
    void Draw(int16_t s, int16_t area, int16_t composed, Pt at) const {
        // A negative sprite number means no picture. Face and Base arrive here with the frame
        // already added.
        if (s < 0) return;
        menu_internal::DrawSpriteExact(port, s, at.x, at.y, area, composed);
    }
    // Frames are consecutive sprite numbers: sprite 40 with frame 2 draws sprite 42.
    void Face(int16_t frame, Pt at) const { Draw(int16_t(it.sprite + frame), it.spriteArea, it.spriteComposed, at); }
    void Base(int16_t frame, Pt at) const { Draw(int16_t(it.sprite2 + frame), it.sprite2Area, it.sprite2Composed, at); }
    // The face centred on the base at P (both ways, or only vertically at P.x).
    Pt Centred(Pt base, bool horizontal) const {
        // Sizes are taken from frame 0 of base and face, so the place does not shift when another
        // frame is shown.
        const int16_t bw = MenuSpriteWidth(it.sprite2, it.sprite2Area, it.sprite2Composed);
        const int16_t bh = MenuSpriteHeight(it.sprite2, it.sprite2Area, it.sprite2Composed);
        const int16_t fw = MenuSpriteWidth(it.sprite, it.spriteArea, it.spriteComposed);
        const int16_t fh = MenuSpriteHeight(it.sprite, it.spriteArea, it.spriteComposed);
        return Pt{horizontal ? Centre(base.x, bw, fw) : base.x, Centre(base.y, bh, fh)};
    }
    // 0 to 2 is the item's own alignment; -1 or a value above 2 gives way to the default of its
    // type.
    int16_t Align(int16_t fallback) const {
        return it.textAlign == -1 || it.textAlign > 2 ? fallback : it.textAlign;
    }
    void Text(Rect16 r, int16_t defaultAlign) const {
        // Fonts count from 1. Leaving here also leaves the font's colour as it was.
        if (it.font < 1 || it.font > kMenuFontAreas || !it.text[0]) return;
        // Colour -1 means the item has none of its own, which the last argument passes on as 0.
        MenuSetFontColor(it.font, it.colour, it.colour != -1 ? 1 : 0);
        MenuDrawTextInRect(port, it.font, &r, it.text, 0, Align(defaultAlign));
    }
    void Labels(int16_t base, int16_t baseArea) const {
        // The profile may use fewer labels than an item can hold, so the loop obeys both limits.
        // Each label is centred on the base sprite given by the caller.
        const int16_t count = MenuActiveProfile().labels;
        for (int16_t v = 0; v < count && v < kMenuLabels; ++v)
            if (it.labelSprite[v] != -1)
                MenuDrawItemLabels(port, entry, slot, index, it.labelSprite[v], it.labelArea[v], base, baseArea,
                                   it.colour, Align(1), it.labelText[v]);
    }
    int16_t Finish(bool callback) const {
        // The flag is set before the callback runs, so a callback that clears it gets the item
        // drawn again.
        it.drawn = 1;
        *result = 1;
        if (callback && it.callback) it.callback();
        return 1;
    }
};

int16_t RenderButton(Job& j) {
    SubMenu& it = j.it;
    // A disabled button with a second sprite is hidden (offered again each
    // frame); the drop-down button shows its disabled frame whatever it names.
    if (!it.enabled && it.sprite2 > 0 && it.type != 200) return 0;
    const Pt p = j.P();
    // Enabled buttons use their state as the frame and disabled ones frame 2: with sprite 40,
    // state 1 shows 41 and disabled shows 42.
    const int16_t frame = it.enabled ? it.state : int16_t(2);
    j.Face(frame, p);
    // The drop-down button ends here, without labels, text or callback.
    if (it.type == 200) return j.Finish(false);
    if (it.type == 50) {
        Rect16 r = AuthoredRect(j.e, it.sprite, it.spriteArea, it.spriteComposed);
        if (it.state != 0) {
            // The text moves one pixel right and down together with the pressed face; all four
            // edges move, so the rectangle keeps its size.
            ++r.left, ++r.right, ++r.top, ++r.bottom;
        }
        it.drawn = 1;
        *j.result = 1;
        j.Text(r, 1);
    }
    // Labels are left out while an enabled button is pressed. A disabled button gets its labels
    // but, below, no callback.
    if (it.state == 0 || !it.enabled) j.Labels(it.sprite, it.spriteArea);
    return j.Finish(it.enabled != 0);
}

int16_t RenderIconButton(Job& j) {
    SubMenu& it = j.it;
    // A disabled icon button counts as drawn although nothing was, so it is not offered again, and
    // result is left alone.
    if (!it.enabled) {
        it.drawn = 1;
        return 1;
    }
    const Pt p = j.P();
    if (it.sprite2 != -1) {
        const uint8_t* table = it.state == 1 ? g_MenuRemapState1 : it.state == 2 ? g_MenuRemapState2 : nullptr;
        // The remap applies to sprite drawing in general, so it is taken off again right after
        // this one sprite; otherwise the labels below would be recoloured too.
        if (table) SetSpriteRemap(table);
        j.Draw(it.sprite2, it.sprite2Area, it.sprite2Composed, Pt{int16_t(p.x + 1), int16_t(p.y + 1)});
        if (table) ClearSpriteRemap();
    }
    // The sprite field only gives the rectangle on which the labels are centred; the picture drawn
    // above is sprite2.
    j.Labels(it.sprite, it.spriteArea);
    return j.Finish(true);
}

// Frames, panels and boxes with a base at P.
int16_t RenderFramed(Job& j) {
    SubMenu& it = j.it;
    const int16_t t = it.type;
    // Disabled items of types 30 and 61 are hidden: marked as drawn without drawing. The other
    // types go on and show a disabled look or their usual one.
    if (!it.enabled && (t == 30)) {
        it.drawn = 1;
        return 1;
    }
    if (!it.enabled && t == 61) {
        it.drawn = 1;
        return 1;
    }
    const Pt p = j.P();
    const bool on = it.enabled != 0;
    const Rect16 baseRect = AuthoredRect(j.e, it.sprite2, it.sprite2Area, it.sprite2Composed);
    // Moves both edges, so the width stays and the right end passes the base by dx: 100 to 300
    // with 24 becomes 124 to 324. Types 90, 91 and 110 use it to start their text to the right of
    // the face at the base's left edge.
    auto shifted = [](Rect16 r, int16_t dx) {
        r.left = int16_t(r.left + dx);
        r.right = int16_t(r.right + dx);
        return r;
    };
    switch (t) {
        case 30:
        case 31:
            j.Base(0, p);
            j.Face(0, j.Centred(p, true));
            j.Labels(it.sprite2, it.sprite2Area);
            return j.Finish(true);
        case 32:
        case 34:
            // Only type 34 has a disabled frame here; a disabled 32 looks the same as an enabled
            // one.
            j.Base(t == 34 && !on ? 1 : 0, p);
            // These two types place the face by its own coordinates instead of centring it on the
            // base.
            j.Face(0, Pt{ItemGeometry(j.e, it, kAttrFirstX), ItemGeometry(j.e, it, kAttrFirstY)});
            j.Labels(it.sprite2, it.sprite2Area);
            return j.Finish(true);
        case 33:
            j.Base(on ? 0 : 1, p);
            j.Face(0, j.Centred(p, true));
            j.Labels(it.sprite2, it.sprite2Area);
            return j.Finish(true);
        case 60:
        case 61:
            // A disabled 61 has already returned, so frame 2 without a face is the look of a
            // disabled 60 only.
            j.Base(on ? 0 : 2, p);
            if (on) j.Face(0, j.Centred(p, true));
            it.drawn = 1;
            *j.result = 1;
            j.Text(baseRect, 1);
            j.Labels(it.sprite2, it.sprite2Area);
            return j.Finish(true);
        case 80: {
            j.Base(0, p);
            if (on) j.Face(0, p);
            it.drawn = 1;
            *j.result = 1;
            // The text is laid out in the face's rectangle, even when the item is disabled and the
            // face is not drawn.
            j.Text(AuthoredRect(j.e, it.sprite, it.spriteArea, it.spriteComposed), 1);
            return j.Finish(false);
        }
        case 90:
            // Here the disabled frame is 2, while the check boxes below use frame 1 for it and
            // frame 2 for their mark.
            j.Base(on ? 0 : 2, p);
            j.Face(0, j.Centred(p, false));
            it.drawn = 1;
            *j.result = 1;
            j.Text(shifted(baseRect, 24), 0);
            return j.Finish(false);
        case 91:
        case 92:
            j.Base(on ? 0 : 1, p);
            j.Face(0, j.Centred(p, false));
            // The mark is the third frame of the base and may differ in height, so it is measured
            // and centred on its own: base y 100 and height 20 with a mark 12 high put it at 104.
            // It is drawn last and so lies over the face.
            if (it.state != 0) {
                const int16_t bh = MenuSpriteHeight(it.sprite2, it.sprite2Area, it.sprite2Composed);
                const int16_t th = MenuSpriteHeight(int16_t(it.sprite2 + 2), it.sprite2Area, it.sprite2Composed);
                j.Base(2, Pt{p.x, Centre(p.y, bh, th)});
            }
            it.drawn = 1;
            *j.result = 1;
            // Type 92 is the same check box without text.
            if (t == 91) j.Text(shifted(baseRect, 24), 0);
            return j.Finish(false);
        case 110:
            j.Base(0, p);
            // Frame 1 needs a state of exactly 1, the value that MenuSelectOption gives to the
            // chosen option.
            j.Face(it.state == 1 ? 1 : 0, j.Centred(p, false));
            it.drawn = 1;
            *j.result = 1;
            j.Text(shifted(baseRect, 24), 0);
            return j.Finish(false);
        case 120:
            // This type shows one picture at a time: the base alone when disabled, the face alone
            // when enabled.
            if (!on) {
                j.Base(0, p);
                return j.Finish(false);
            }
            j.Face(it.state == 1 ? 1 : 0, Pt{ItemGeometry(j.e, it, kAttrFirstX), ItemGeometry(j.e, it, kAttrFirstY)});
            return j.Finish(false);
        default:
            return 0;
    }
}


// ---- List rows, sliders, the text-entry field, animated, travelling and spot items ----

const uint8_t* RemapOf(int16_t selector) {
    return selector == 1 ? g_MenuRemapState1 : selector == 2 ? g_MenuRemapState2 : nullptr;
}

// Sets the remap for this one sprite and clears it afterwards, so that nothing drawn later is
// recoloured. A selector other than 1 or 2 leaves the remap state untouched.
void DrawRemapped(const Job& j, int16_t s, int16_t area, int16_t composed, Pt at, int16_t selector) {
    const uint8_t* table = RemapOf(selector);
    if (table) SetSpriteRemap(table);
    j.Draw(s, area, composed, at);
    if (table) ClearSpriteRemap();
}

// The colour of a row: the entry's, the item's highlight colour while the
// entry is highlighted, its text colour when the entry is emphasised (that
// wins); 0 is the file's default text colour.
int16_t RowColour(const Job& j, const MenuListEntry& le) {
    int16_t c = le.textColour;
    if (le.highlighted) c = j.it.hoverColour;
    if (le.emphasis) c = j.it.colour;
    if (c == 0) c = g_MenuTable[0].defaultColour;
    return c;
}
// Rows have no default of their own type: -1 or 3 both become 0.
int16_t RowAlign(const MenuListEntry& le) { return le.textAlign < 0 || le.textAlign > 2 ? int16_t(0) : le.textAlign; }

void RowText(const Job& j, Rect16 r, const MenuListEntry& le) {
    if (j.it.font < 1 || j.it.font > kMenuFontAreas || !le.text[0]) return;
    const int16_t c = RowColour(j, le);
    MenuSetFontColor(j.it.font, c, c != -1 ? 1 : 0);
    MenuDrawLineCutToRect(j.port, j.it.font, &r, le.text, RowAlign(le));
}

// A row that its screen gave a label box shows the entry's second text
// (a count beside the name) at the box's right end; the box itself is not
// drawn, so the name under it stays. Rows without a box, or whose box is
// no picture of the menu's own sheet, show no second text.
void RowSecondText(const Job& j, const MenuListEntry& le) {
    const SubMenu& it = j.it;
    if (it.labelSprite[0] < 0 || it.labelArea[0] != 0 || !le.columnText[0][0] || it.font < 1 ||
        it.font > kMenuFontAreas)
        return;
    bool outOfBounds = false;
    if (!menu_internal::SheetSprite(it.labelSprite[0], &outOfBounds) || outOfBounds) return;
    Rect16 r = AuthoredRect(j.e, it.labelSprite[0], it.labelArea[0], it.spriteComposed);
    const int16_t c = RowColour(j, le);
    MenuSetFontColor(it.font, c, c != -1 ? 1 : 0);
    MenuDrawTextInRect(j.port, it.font, &r, le.columnText[0], 0, 2);
}

// Disabled rows, scroll bars and sliders 230/231 are hidden: nothing drawn,
// nothing offered again until their look changes.
int16_t Hidden(Job& j) {
    j.it.drawn = 1;
    return 1;
}

int16_t RenderListRow(Job& j) {
    SubMenu& it = j.it;
    if (!it.enabled) return Hidden(j);
    // The row's state is the number of the list entry it shows, counted from 1; 0 or less means
    // that the row has no entry.
    const MenuListEntry* le = it.state > 0 ? menu_internal::ListEntry(j.e.id, it.state) : nullptr;
    // A drop-down row stands where its base sprite was authored, the same corner that baseRect
    // uses for the text; the other rows follow the item's own geometry.
    const Pt p = it.type == 205 ? Authored(j.e, it.sprite2, it.sprite2Area, it.sprite2Composed) : j.P();
    j.Base(0, p);
    // The flags are set before the entry is tested, so a row without an entry shows its bare base
    // and still counts as drawn, even though the function then returns 0.
    it.drawn = 1;
    *j.result = 1;
    const Rect16 baseRect = AuthoredRect(j.e, it.sprite2, it.sprite2Area, it.sprite2Composed);
    if (it.type == 40) {
        const int16_t count = std::min<int16_t>(MenuActiveProfile().labels, kMenuLabels);
        const int16_t colour = le ? RowColour(j, *le) : it.colour;
        const int16_t align = le ? RowAlign(*le) : int16_t(0);
        // First pass: each column's box with the entry's text in it, or the box alone when the row
        // has no entry.
        for (int16_t v = 0; v < count; ++v)
            if (it.labelSprite[v] != -1)
                MenuDrawRowLabel(j.port, j.entry, j.slot, j.index, it.labelSprite[v], it.labelArea[v], colour, align,
                                 le ? le->columnText[v] : nullptr);
        if (!le) return 0;
        // Second pass: columns with an image get it centred over their box, and the text is drawn
        // once more because the image may cover what the first pass wrote. Columns without an
        // image keep the result of the first pass.
        for (int16_t v = 0; v < count; ++v)
            if (it.labelSprite[v] != -1 && le->columnImage[v] != -1)
                MenuDrawItemLabels(j.port, j.entry, j.slot, j.index, le->columnImage[v], le->columnImageArea,
                                   it.labelSprite[v], it.labelArea[v], colour, align, le->columnText[v]);
        if (it.sprite != -1) DrawRemapped(j, it.sprite, it.spriteArea, it.spriteComposed, j.Centred(p, true), le->iconRemap);
        return 1;
    }
    if (it.state < 1 || !le) return 0;
    if (it.type == 41) {
        // The icon number comes from the entry, but its area and composed value come from the
        // item, so the icons of a list have to share them.
        if (le->icon != -1) DrawRemapped(j, le->icon, it.spriteArea, it.spriteComposed, p, le->iconRemap);
        Rect16 r = baseRect;
        // Only the left edge moves in, so the text still ends at the right edge of the base.
        r.left = int16_t(r.left + menu_internal::WrapLeftMarginWidth(it.font));
        RowText(j, r, *le);
        RowSecondText(j, *le);
        return 1;
    }
    // 205: the face centred on the base, the text in the base's rectangle.
    if (it.sprite != -1) DrawRemapped(j, it.sprite, it.spriteArea, it.spriteComposed, j.Centred(p, true), le->iconRemap);
    RowText(j, baseRect, *le);
    return 1;
}

int16_t RenderSlider(Job& j) {
    SubMenu& it = j.it;
    const int16_t t = it.type;
    // A disabled 232 stays visible and uses frame 1 of its base; the other types vanish.
    if (!it.enabled && t != 232) return Hidden(j);
    const Pt p = j.P();
    j.Base(t == 232 && !it.enabled ? 1 : 0, p);
    *j.result = 1;
    if (t == 45) {
        int16_t rows = 45, entries = 0;
        MenuGetAttr(j.e.id, it.id, kAttrRowCount, &rows);
        if (rows <= 0) return 1;   // drawn again next frame, without a thumb
        it.drawn = 1;
        // When all entries fit, there is nothing to scroll and the thumb is left out: 10 rows with
        // 10 entries show the bare bar, 11 entries bring the thumb back.
        if (!MenuListGetAttr(j.e.id, 1, kListAttrCount, &entries) || rows >= entries) return 1;
    } else {
        it.drawn = 1;
    }
    if (it.sprite == -1) return 1;
    const int16_t w = ItemGeometry(j.e, it, kAttrWidth), h = ItemGeometry(j.e, it, kAttrHeight);
    const int16_t tw = ItemGeometry(j.e, it, kAttrFirstWidth), th = ItemGeometry(j.e, it, kAttrFirstHeight);
    // The longer side decides the direction; a square bar counts as horizontal.
    const bool vertical = w < h;
    const int32_t travel = vertical ? h - th : w - tw;
    // A scroll bar keeps its position in sliderValue, the other sliders in their state.
    const int32_t value = t == 45 ? it.sliderValue : it.state;
    // The value is a percentage of the free travel: a bar of 200 with a thumb of 20 leaves 180, so
    // 50 gives an offset of 90. It is not clamped here, so only 0 to 100 keeps the thumb on the
    // bar. A thumb as long as the bar stays at the start.
    const int32_t offset = travel > 0 ? value * travel / 100 : 0;
    Pt at;
    if (vertical)
        at = Pt{tw < w ? int16_t(p.x + w / 2 - tw / 2) : p.x, int16_t(p.y + offset)};
    else
        at = Pt{int16_t(p.x + offset), th < h ? int16_t(p.y + h / 2 - th / 2) : p.y};
    j.Face(0, at);
    return 1;
}

// The text is drawn by TextFieldRedraw, which takes no item and works on the active field. An
// inactive field is therefore made active for one redraw, and the previous field is then put back.
int16_t RenderTextEntry(Job& j) {
    SubMenu& it = j.it;
    if (it.sprite2 != -1) j.Base(0, j.P());
    *j.result = 1;
    if (it.font >= 1 && it.font <= kMenuFontAreas) MenuSetFontColor(it.font, it.colour, it.colour != -1 ? 1 : 0);
    const int16_t menuId = j.e.id, itemId = it.id;
    if (MenuIsActiveTextField(menuId, itemId)) {
        TextFieldRedraw(1, j.port);
    } else {
        int16_t prevMenu = -1, prevItem = -1;
        const bool had = menu_internal::ActivePair(&prevMenu, &prevItem);
        int16_t prevLength = 50;
        // The length is read before the switch because the previous field has to be started again
        // with it; a length below 1 counts as 50.
        if (had) MenuGetAttr(prevMenu, prevItem, kAttrEntryLength, &prevLength);
        if (MenuBeginTextEntry(menuId, itemId, -1, it.entryLength < 1 ? int16_t(50) : it.entryLength))
            TextFieldRedraw(1, j.port);
        // The field that was active before is active again (caret at its
        // end); taking it back is no change of its look.
        SubMenu* prev = had ? MenuFindItem(prevMenu, prevItem) : nullptr;
        const int16_t prevDrawn = prev ? prev->drawn : int16_t(0);
        // If no field was active, or the old one cannot be started again, the active field is
        // dropped; otherwise drawing this item would leave the keyboard focus on it.
        if (!had || !MenuBeginTextEntry(prevMenu, prevItem, -1, prevLength < 1 ? int16_t(50) : prevLength))
            menu_internal::DropActiveField();
        if (prev) prev->drawn = prevDrawn;
    }
    it.drawn = 1;
    return 1;
}

int16_t RenderAnimated(Job& j) {
    SubMenu& it = j.it;
    const int16_t t = it.type;
    // The background comes back before anything else, so that the last frame does not show through
    // the new one. It also precedes the return below, which lets a disabled 222 or 227 disappear
    // from the screen.
    if (it.composedFlag) MenuRestoreUnderItem(j.port, j.e.id, it.id, ItemGeometry(j.e, it, kAttrX), ItemGeometry(j.e, it, kAttrY));
    if (!it.enabled && (t == 222 || t == 227)) return 0;
    const Pt p = j.P();
    j.Base(0, p);
    it.drawn = 1;
    *j.result = 1;
    // Disabled items stop at the bare base, except type 223, which goes on to its disabled label.
    if (!it.enabled && t != 223) return 1;
    if (it.sprite != -1) {
        // Label 0 changes its picture: hover is added to the sprite number, and one more when
        // disabled. With sprite 70, hover 1 gives 71, and so does a disabled item without hover.
        if (it.labelSprite[0] != -1)
            MenuDrawItemLabels(j.port, j.entry, j.slot, j.index,
                               int16_t(it.labelSprite[0] + it.hover + (it.enabled ? 0 : 1)), it.labelArea[0],
                               it.sprite2, it.sprite2Area, it.colour, j.Align(1), it.labelText[0]);
        // The animation frame shows only while the item is not hovered; types 221 and 226 also
        // need animRun to be set.
        if (it.hover == 0 && (it.animRun || (t != 221 && t != 226))) j.Face(it.frame, j.Centred(p, true));
    }
    const int16_t count = std::min<int16_t>(MenuActiveProfile().labels, kMenuLabels);
    // Starts at 1 because label 0 has been handled above with its hover frame.
    for (int16_t v = 1; v < count; ++v)
        if (it.labelSprite[v] != -1)
            MenuDrawItemLabels(j.port, j.entry, j.slot, j.index, it.labelSprite[v], it.labelArea[v], it.sprite2,
                               it.sprite2Area, it.colour, j.Align(1), it.labelText[v]);
    return j.Finish(true);
}

int16_t RenderTravelling(Job& j) {
    SubMenu& it = j.it;
    const int16_t menuId = j.e.id, itemId = it.id;
    // Taken before the step below can move the item, because the saved background belongs to this
    // place.
    const Pt before = j.P();
    if (!it.enabled) {
        if (it.composedFlag) MenuRestoreUnderItem(j.port, menuId, itemId, before.x, before.y);
        return 0;
    }
    // When the step returns 0, nothing is drawn or restored and the item's drawn flag stays as it
    // was; only result is set.
    if (!MenuMoveItemStep(j.slot, menuId, itemId, before.x, before.y)) {
        *j.result = 1;
        return 0;
    }
    if (it.composedFlag) {
        // What was saved under the previous place goes back there.
        const int16_t nx = it.placeX, ny = it.placeY;
        // The restore runs with both place fields at -999; the new place is kept in nx and ny and
        // written back before P is read again for drawing.
        it.placeX = it.placeY = -999;
        MenuRestoreUnderItem(j.port, menuId, itemId, before.x, before.y);
        it.placeX = nx;
        it.placeY = ny;
    }
    const Pt p = j.P();
    j.Base(0, p);
    j.Face(0, j.Centred(p, true));
    j.Labels(it.sprite2, it.sprite2Area);
    return j.Finish(true);
}

int16_t RenderSpot(Job& j) {
    SubMenu& it = j.it;
    if (!it.enabled && it.type == 305) return Hidden(j);
    // An item still waiting for its place must get one first. If that fails, it returns undrawn
    // with its drawn flag untouched.
    if (it.placePending && !MenuPlaceSpotItem(j.e.id, it.id)) return 0;
    if (it.sprite != -1) j.Face(0, j.P());
    // Labels are centred on the area of sprite2, which this type does not draw itself.
    j.Labels(it.sprite2, it.sprite2Area);
    return j.Finish(true);
}

// Wraps a renderer that takes a Job in the signature of MenuRenderer, one instance for each
// function, and ignores the arguments that these types do not need.
template <int16_t (*F)(Job&)>
int16_t Adapt(Port* draw, Port*, Port*, int16_t entry, int16_t slot, int16_t index, int16_t*, int16_t*, void*,
              int16_t* result) {
    // The checks come before the Job is built, because it binds references to the two table
    // elements. The top of the stack is itself a valid entry.
    if (entry < 0 || entry > g_MenuDrawStackTop || slot < 0 || slot >= kMenuMaxMenus || index < 0 ||
        index >= kMenuMaxItems || !result)
        return 0;
    Job j{draw, entry, slot, index, MenuDrawStack[entry], g_MenuTable[slot].items[index], result};
    return F(j);
}

}  // namespace

// Returns null for a type without a renderer here, so the result has to be tested before it is
// called. A new type also needs its case in the switch of RenderFramed if it is sent there, or it
// draws nothing.
MenuRenderer MenuRendererOf(int16_t type) {
    switch (type) {
        case 3: case 50: case 200: return Adapt<RenderButton>;
        case 20: return Adapt<RenderIconButton>;
        case 30: case 31: case 32: case 33: case 34: case 60: case 61: case 80: case 90: case 91: case 92:
        case 110: case 120:
            return Adapt<RenderFramed>;
        case 40: case 41: case 205: return Adapt<RenderListRow>;
        case 45: case 230: case 231: case 232: return Adapt<RenderSlider>;
        case 100: return Adapt<RenderTextEntry>;
        case 220: case 221: case 222: case 223: case 225: case 226: case 227: case 228: return Adapt<RenderAnimated>;
        case 240: case 241: case 242: return Adapt<RenderTravelling>;
        case 300: case 305: return Adapt<RenderSpot>;
        default: return nullptr;
    }
}

// Draws one label centred on the base sprite. The text is laid out in the base's rectangle, not
// the label's, so a small label does not narrow it. A missing text or font still leaves the
// picture drawn and returns 1.
int16_t MenuDrawItemLabels(Port* port, int16_t entry, int16_t slot, int16_t index, int16_t labelSprite,
                           int16_t labelArea, int16_t base, int16_t baseArea, int16_t colour, int16_t align,
                           const char* text) {
    if (labelSprite == -1 || entry < 0 || entry > g_MenuDrawStackTop || slot < 0 || slot >= kMenuMaxMenus ||
        index < 0 || index >= kMenuMaxItems)
        return 0;
    const MenuDrawStackEntry& e = MenuDrawStack[entry];
    const SubMenu& it = g_MenuTable[slot].items[index];
    const Rect16 b = AuthoredRect(e, base, baseArea, -1);
    const int16_t w = MenuSpriteWidth(labelSprite, labelArea, it.spriteComposed);
    const int16_t h = MenuSpriteHeight(labelSprite, labelArea, it.spriteComposed);
    const int16_t x = Centre(b.left, int16_t(b.right - b.left), w), y = Centre(b.top, int16_t(b.bottom - b.top), h);
    menu_internal::DrawSpriteExact(port, labelSprite, x, y, labelArea, it.spriteComposed);
    if (text && *text && it.font >= 1 && it.font <= kMenuFontAreas) {
        Rect16 r = b;
        MenuSetFontColor(it.font, colour, colour != -1 ? 1 : 0);
        MenuDrawTextInRect(port, it.font, &r, text, 0, align);
    }
    return 1;
}

// Unlike MenuDrawItemLabels, the label stands at its own authored place, and its own rectangle
// bounds the text. That keeps the columns of a row apart although they share one item.
int16_t MenuDrawRowLabel(Port* port, int16_t entry, int16_t slot, int16_t index, int16_t labelSprite,
                         int16_t labelArea, int16_t colour, int16_t align, const char* text) {
    if (labelSprite == -1 || entry < 0 || entry > g_MenuDrawStackTop || slot < 0 || slot >= kMenuMaxMenus ||
        index < 0 || index >= kMenuMaxItems)
        return 0;
    const MenuDrawStackEntry& e = MenuDrawStack[entry];
    const SubMenu& it = g_MenuTable[slot].items[index];
    const Rect16 r0 = AuthoredRect(e, labelSprite, labelArea, it.spriteComposed);
    menu_internal::DrawSpriteExact(port, labelSprite, r0.left, r0.top, labelArea, it.spriteComposed);
    if (text && *text && it.font >= 1 && it.font <= kMenuFontAreas) {
        Rect16 r = r0;
        MenuSetFontColor(it.font, colour, colour != -1 ? 1 : 0);
        MenuDrawTextInRect(port, it.font, &r, text, 0, align);
    }
    return 1;
}
