// What the game's start-up reads beyond the engines' own files: the loading
// picture and the four sprite sets kept for the whole run. The placeholder
// images carry their number so a screen shot tells which one was drawn; the
// portraits are faces instead, told apart the way a player tells soldiers.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mkdata/encoders.h"
#include "mkdata/equipment.h"
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

struct Letter {
    char c;
    uint8_t rows[7];   // 5 bits a row, bit 4 leftmost
};

const Letter kLetters[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

const Letter* FindLetter(char c) {
    for (const Letter& l : kLetters)
        if (l.c == c) return &l;
    return nullptr;
}

struct Picture {
    int width, height;
    Bytes px;
    Picture(int w, int h, uint8_t fill) : width(w), height(h), px(size_t(w) * size_t(h), fill) {}
    void Put(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) px[size_t(y) * size_t(width) + size_t(x)] = v;
    }
    void Fill(int x0, int y0, int x1, int y1, uint8_t v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Put(x, y, v);
    }
    void Border(int thickness, uint8_t v) {
        Fill(0, 0, width, thickness, v);
        Fill(0, height - thickness, width, height, v);
        Fill(0, 0, thickness, height, v);
        Fill(width - thickness, 0, width, height, v);
    }
    int TextWidth(const std::string& text, int scale) const { return int(text.size()) * 6 * scale - scale; }
    void Text(const std::string& text, int x, int y, int scale, uint8_t v) {
        for (size_t i = 0; i < text.size(); ++i) {
            const Letter* l = FindLetter(text[i]);
            if (!l) continue;
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (l->rows[row] & (0x10 >> col))
                        Fill(x + (int(i) * 6 + col) * scale, y + row * scale, x + (int(i) * 6 + col + 1) * scale,
                             y + (row + 1) * scale, v);
        }
    }
    void CentredText(const std::string& text, int y, int scale, uint8_t v) {
        Text(text, (width - TextWidth(text, scale)) / 2, y, scale, v);
    }
    Frame AsFrame() const { return Frame{width, height, px}; }
};

// The loading screen: 640 x 480, a large "PLEASE WAIT" on a dark field. The
// game shows it while a map or a saved game loads and while a game is
// saved, so it names no one of them.
Bytes LoadingPicture() {
    Picture p(640, 480, Shade(Ramp::Olive, 1));
    for (int band = 0; band < 8; ++band)
        p.Fill(0, 400 + band * 10, 640, 410 + band * 10, Shade(Ramp::Olive, 2 + band % 2));
    p.Border(8, Shade(Ramp::Sand, 5));
    p.CentredText("PLEASE", 150, 12, Shade(Ramp::Yellow, 7));
    p.CentredText("WAIT", 260, 12, Shade(Ramp::Yellow, 7));
    return EncodePcx(p.width, p.height, p.px.data(), GamePaletteRGB());
}

// Portrait k: images 3k (free), 3k + 1 (chosen), 3k + 2 (unavailable).
// Each is a head and shoulders whose skin, hair, eyes, headgear and
// moustache follow k on different cycles, so no two neighbours look alike;
// the unavailable look is the same face in greys. The map's enemy places
// and the roster's Germans wear field grey, its civilians plain clothes.
constexpr int kPortraits = kRosterPortraits + kRosterRecords;

struct Tone {
    Ramp ramp;
    int level;
};

struct PortraitPainter {
    Picture* p;
    bool grey;
    uint8_t Ink(Tone c, int shift = 0) const {
        if (!grey) return Shade(c.ramp, c.level + shift);
        // The grey ramp has twice the shades; keep the face's light and dark.
        const int level = c.ramp == Ramp::Grey ? c.level + 2 * shift : 2 * (c.level + shift);
        return Shade(Ramp::Grey, level * 3 / 4 + 2);
    }
    void Fill(int x0, int y0, int x1, int y1, Tone c, int shift = 0) { p->Fill(x0, y0, x1, y1, Ink(c, shift)); }
    void Put(int x, int y, Tone c, int shift = 0) { p->Put(x, y, Ink(c, shift)); }
};

enum class Headgear { Helmet, Cap, Bare, NetHelmet };

Frame PortraitFrame(int k, int look) {
    const int record = k - kRosterPortraits;   // the roster record, or below 0 a map place
    const bool german = (k > 8 && record < 0) || (record >= 72 && record < 77);
    const bool civilian = record >= 77 && record < 85;
    Picture pic(40, 48, 0);
    PortraitPainter p{&pic, look == 2};
    // The squad screen lays portraits out eight to a row: mixing in the row
    // keeps the ones above and below from matching as well.
    const int row = k / 8;

    static const Tone kBackdrops[] = {{Ramp::Sky, 10}, {Ramp::Grey, 19}, {Ramp::Sky, 7}, {Ramp::Grey, 24}};
    const Tone backdrop = kBackdrops[(k + row) % 4];
    const Tone skin{Ramp::Skin, 13 - (k * 3 + row * 5) % 8};
    static const Tone kHair[] = {{Ramp::Grey, 4},  {Ramp::Earth, 5}, {Ramp::Sand, 11}, {Ramp::Earth, 2},
                                 {Ramp::Blood, 7}, {Ramp::Earth, 8}, {Ramp::Grey, 20}};
    const Tone hair = kHair[(k * 5 + row * 3) % 7];
    static const Tone kEyes[] = {{Ramp::Water, 8}, {Ramp::Earth, 3}, {Ramp::Grass, 5}, {Ramp::Grey, 6}};
    const Tone eyes = kEyes[(k + row * 2) % 4];
    const Tone uniform = civilian ? Tone{k % 2 ? Ramp::Stone : Ramp::Earth, 7} : Tone{german ? Ramp::FieldGrey : Ramp::Olive, 6};
    const Tone nation = german ? Tone{Ramp::FieldGrey, 5} : Tone{Ramp::Olive, 5};
    const Headgear gear = civilian ? (k % 2 ? Headgear::Bare : Headgear::Cap) : Headgear((k + row) % 4);
    const bool moustache = !civilian && ((k + row) % 5 == 1 || k % 7 == 4);
    const int faceWide = (k * 2 + row) % 3;   // 0 narrow .. 2 broad
    const int left = 13 - (faceWide == 2), right = 27 + (faceWide != 0);

    p.Fill(0, 0, 40, 48, backdrop);
    p.Fill(0, 0, 40, 6, backdrop, 1);   // lighter sky above

    // Shoulders and the collar of the uniform.
    p.Fill(6, 37, 34, 48, uniform);
    p.Fill(3, 40, 37, 48, uniform);
    p.Fill(3, 40, 6, 48, uniform, -2);
    p.Fill(34, 40, 37, 48, uniform, -2);
    p.Fill(17, 32, 23, 39, skin, -3);   // neck in shadow
    p.Fill(19, 39, 21, 48, uniform, -3);   // the opening down the front
    p.Fill(12, 36, 19, 39, uniform, 2);    // collar points
    p.Fill(14, 39, 19, 41, uniform, 2);
    p.Fill(21, 36, 28, 39, uniform, 2);
    p.Fill(21, 39, 26, 41, uniform, 2);
    if (german) {
        p.Fill(14, 37, 17, 39, Tone{Ramp::Grey, 22});   // collar tabs
        p.Fill(23, 37, 26, 39, Tone{Ramp::Grey, 22});
    } else if (!civilian) {
        p.Fill(8, 41, 11, 43, Tone{Ramp::Yellow, 9});   // rank pins
        p.Fill(29, 41, 32, 43, Tone{Ramp::Yellow, 9});
    }

    // The head: an oval with its right side in shadow, ears either side.
    p.Fill(left, 13, right, 31, skin);
    p.Fill(left + 1, 11, right - 1, 13, skin);
    p.Fill(left + 1, 31, right - 1, 33, skin);
    p.Fill(left + 3, 33, right - 3, 34, skin, -1);
    p.Fill(right - 2, 14, right, 31, skin, -2);
    p.Fill(left - 2, 19, left, 25, skin, -1);
    p.Fill(right, 19, right + 2, 25, skin, -3);
    p.Put(left - 1, 21, skin, -4);
    p.Put(right, 21, skin, -5);

    // Eyes, brows, nose and mouth.
    const int mid = (left + right) / 2;
    p.Fill(mid - 5, 21, mid - 2, 22, Tone{Ramp::Grey, 29});
    p.Fill(mid + 2, 21, mid + 5, 22, Tone{Ramp::Grey, 29});
    p.Put(mid - 4, 21, eyes);
    p.Put(mid + 3, 21, eyes);
    p.Fill(mid - 5, 19, mid - 1, 20, hair, k % 3 == 0 ? -1 : 0);
    p.Fill(mid + 2, 19, mid + 6, 20, hair, k % 3 == 0 ? -1 : 0);
    p.Fill(mid - 1, 22, mid + 1, 26, skin, 1);
    p.Fill(mid, 23, mid + 1, 26, skin, -2);
    p.Put(mid - 1, 26, skin, -3);
    p.Put(mid + 1, 26, skin, -3);
    if (moustache) p.Fill(mid - 3, 27, mid + 4, 28, hair, -1);
    const int mouthHalf = 2 + k % 2;
    p.Fill(mid - mouthHalf + 1, 29, mid + mouthHalf, 30, Tone{Ramp::Blood, 5});
    if (k % 5 == 2) {   // a grin
        p.Put(mid - mouthHalf, 28, Tone{Ramp::Blood, 5});
        p.Put(mid + mouthHalf, 28, Tone{Ramp::Blood, 5});
    }
    if (k % 7 == 3) p.Fill(left + 2, 24, left + 4, 25, skin, -3);   // a scar
    if (k % 4 == 1 || k % 9 == 0) p.Fill(left + 1, 30, right - 1, 33, skin, -2);   // stubble

    // Hair, then the headgear over it.
    p.Fill(left, 9, right, 13, hair);
    p.Fill(left - 1, 11, left + 1, 19, hair);
    p.Fill(right - 1, 11, right + 1, 19, hair, -1);
    switch (gear) {
        case Headgear::Helmet:
        case Headgear::NetHelmet: {
            const Tone shell = german ? Tone{Ramp::FieldGrey, 6} : Tone{Ramp::Olive, 7};
            p.Fill(left - 1, 6, right + 1, 16, shell);
            p.Fill(left + 1, 4, right - 1, 6, shell, 1);
            p.Fill(left + 4, 3, right - 4, 4, shell, 2);
            p.Fill(left + 2, 6, left + 6, 8, shell, 4);   // highlight
            if (german) {   // the flared rim reaching down over the ears
                p.Fill(left - 3, 14, left + 1, 20, shell, -1);
                p.Fill(right - 1, 14, right + 3, 20, shell, -2);
                p.Fill(left - 1, 16, right + 1, 17, shell, -2);
            } else {
                p.Fill(left - 3, 15, right + 3, 17, shell, -2);   // brim
                p.Fill(left, 17, left + 1, 31, Tone{Ramp::Earth, 3});   // chin strap
                p.Fill(right - 1, 17, right, 31, Tone{Ramp::Earth, 3});
            }
            if (gear == Headgear::NetHelmet)
                for (int y = 5; y < 15; y += 3)
                    for (int x = left + (y % 2); x < right; x += 3) p.Put(x, y, shell, -3);
            break;
        }
        case Headgear::Cap:
            p.Fill(left, 8, right, 14, civilian ? Tone{Ramp::Stone, 5} : nation);
            p.Fill(left + 2, 7, right - 2, 8, civilian ? Tone{Ramp::Stone, 6} : nation, 1);
            p.Fill(left - 1, 14, right + 3, 16, civilian ? Tone{Ramp::Stone, 3} : nation, -3);   // peak
            if (!civilian) p.Fill(mid - 1, 10, mid + 1, 12, Tone{Ramp::Yellow, 9});   // badge
            break;
        case Headgear::Bare:
            p.Fill(left, 7, right, 11, hair, 1);
            p.Fill(left + 2, 6, right - 2, 7, hair, 1);
            p.Fill(left + 1 + k % 4, 8, left + 2 + k % 4, 13, hair, -2);   // parting
            break;
    }

    pic.Border(2, look == 1 ? Shade(Ramp::Yellow, 7) : Shade(Ramp::Grey, 1));
    return pic.AsFrame();
}

Bytes PortraitSet() {
    std::vector<Frame> frames;
    for (int k = 0; k < kPortraits; ++k)
        for (int look = 0; look < 3; ++look) frames.push_back(PortraitFrame(k, look));
    return SpriteFileFromFrames(frames);
}

// The item's footprint in mesh cells, from its attribute line.
void Footprint(const EquipEntry& e, int* w, int* h) {
    auto value = [&](const char* key) {
        const std::string words = " " + e.attributes;
        const size_t at = words.find(std::string(" ") + key + "=");
        return at == std::string::npos ? 1 : std::atoi(words.c_str() + at + std::strlen(key) + 2);
    };
    *w = std::max(1, std::min(4, value("W")));
    *h = std::max(1, std::min(6, value("H")));
}

constexpr int kItemPictures = 88;
constexpr int kEncyclopediaFirst = 176;
constexpr int kRecordFirst = 236;
constexpr int kMeshCell = 26;
// The personnel record's name plate of an item: as wide as the longest
// sample name needs, and low enough for the record's rows.
constexpr int kPlateWidth = 200, kPlateHeight = 24;

const GlyphSet* NameGlyphs(int size) {
    static GlyphSet sets[3];
    static const bool ok[3] = {RenderGlyphs("DejaVuSans-Bold.ttf", 11, &sets[0]),
                               RenderGlyphs("DejaVuSans-Bold.ttf", 9, &sets[1]),
                               RenderGlyphs("DejaVuSans.ttf", 8, &sets[2])};
    const int k = size >= 11 ? 0 : size >= 9 ? 1 : 2;
    return ok[k] ? &sets[k] : nullptr;
}

// The name written across the picture, with a one-pixel shadow: along its
// length, turned a quarter to read upwards on a picture taller than wide;
// at the largest size at which it fits, on two lines where one is too
// short, else cut at its end.
void WriteName(Picture* p, const std::string& name, uint8_t ink) {
    const bool upright = p->height > p->width;
    const int along = (upright ? p->height : p->width) - 4, across = (upright ? p->width : p->height) - 2;
    std::vector<std::string> lines;
    const GlyphSet* g = nullptr;
    for (int size : {11, 9, 8}) {
        g = NameGlyphs(size);
        if (!g || g->cellHeight > across) continue;
        if (GlyphTextWidth(*g, name) <= along) {
            lines = {name};
            break;
        }
        // Two lines, split at the blank nearest the middle.
        size_t best = std::string::npos;
        for (size_t at = name.find(' '); at != std::string::npos; at = name.find(' ', at + 1))
            if (best == std::string::npos || std::abs(int(at) - int(name.size() / 2)) < std::abs(int(best) - int(name.size() / 2)))
                best = at;
        if (best != std::string::npos && 2 * g->cellHeight <= across && GlyphTextWidth(*g, name.substr(0, best)) <= along &&
            GlyphTextWidth(*g, name.substr(best + 1)) <= along) {
            lines = {name.substr(0, best), name.substr(best + 1)};
            break;
        }
    }
    if (!g) return;
    if (lines.empty()) {
        std::string cut = name;
        while (!cut.empty() && GlyphTextWidth(*g, cut) > along) cut.pop_back();
        lines = {cut};
    }
    const int top = (across + 2 - int(lines.size()) * g->cellHeight) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int x = (along + 4 - GlyphTextWidth(*g, lines[i])) / 2, y = top + int(i) * g->cellHeight;
        for (int pass = 0; pass < 2; ++pass)
            PlotGlyphText(*g, lines[i], x + 1 - pass, y + 1 - pass, [&](int u, int v) {
                const uint8_t c = pass ? ink : Shade(Ramp::Grey, 0);
                // Upright: the text's x runs up the picture from its foot.
                if (upright) p->Put(v, p->height - 1 - u, c);
                else p->Put(u, v, c);
            });
    }
}

// One picture of the weapon set, w x h pixels, on the item's colour: the
// item's name written on it, or for a picture of no item its number (on a
// stone colour).
Frame SetPicture(int n, const EquipEntry* item, int w, int h) {
    const Ramp ramp = !item ? Ramp::Stone
                      : item->section == EquipSection::Firearms   ? Ramp::Olive
                      : item->section == EquipSection::Explosives ? Ramp::Blood
                      : item->section == EquipSection::Ammo       ? Ramp::Sand
                                                                  : Ramp::Water;
    Picture p(w, h, Shade(ramp, item ? 6 : 2 + n % 3));
    p.Border(1, Shade(Ramp::Grey, 6));
    if (item) {
        WriteName(&p, item->name, Shade(Ramp::Yellow, 9));
    } else if (n >= kItemPictures) {
        p.Fill(4, p.height / 2 - 2, p.width - 4, p.height / 2 + 2, Shade(Ramp::Grey, 1));
        p.Text(std::to_string(n), 3, 3, 1, Shade(Ramp::Yellow, 7));
    }
    return p.AsFrame();
}

const EquipEntry* CatalogueEntry(int master) {
    const std::vector<EquipEntry>& items = EquipmentCatalogue();
    return master >= 0 && size_t(master) < items.size() ? &items[size_t(master)] : nullptr;
}

// The master index of the encyclopedia's entry e: the firearms, the
// explosives and the close combat weapons in master order, then the
// equipment (the ammunition has no entry).
int EncyclopediaMaster(int e) {
    constexpr int kFirstEquipmentEntry = kSampleFirearms + kSampleExplosives + kSampleMelee;
    return e < kFirstEquipmentEntry ? e : e + kSampleAmmo;
}

}  // namespace

Frame ItemPicture(int master) {
    const EquipEntry* item = CatalogueEntry(master);
    int cw = 1, ch = 1;
    if (item) Footprint(*item, &cw, &ch);
    return SetPicture(kItemPictures + master, item, kMeshCell * cw - 2, kMeshCell * ch - 2);
}

namespace {

// The weapon set: 0-87 the stock list's small tags, 88-175 the pictures of
// master index i at 88 + i, as large as the mesh cells (26 pixels) the item
// covers, 176-235 the encyclopedia's, then from 236 one name plate per
// master index for the personnel record. Each item's picture names it.
Bytes WeaponSet() {
    const std::vector<EquipEntry>& items = EquipmentCatalogue();
    std::vector<Frame> frames;
    const int total = kRecordFirst + int(items.size());
    for (int n = 0; n < total; ++n) {
        if (n >= kItemPictures && n < kEncyclopediaFirst) frames.push_back(ItemPicture(n - kItemPictures));
        else if (n < kItemPictures) frames.push_back(SetPicture(n, nullptr, 14, 14));
        else if (n < kRecordFirst)
            frames.push_back(SetPicture(n, CatalogueEntry(EncyclopediaMaster(n - kEncyclopediaFirst)), 96, 48));
        else frames.push_back(SetPicture(n, CatalogueEntry(n - kRecordFirst), kPlateWidth, kPlateHeight));
    }
    return SpriteFileFromFrames(frames);
}

// Labelled buttons for the popup menu and the control panel.
bool Add(std::vector<NamedFile>* out, const char* name, Bytes bytes) {
    if (bytes.empty()) return false;
    out->push_back({name, std::move(bytes)});
    return true;
}

}  // namespace

bool MakeGameFlow(std::vector<NamedFile>* out) {
    return Add(out, "Pic/loadpica.PCX", LoadingPicture()) && Add(out, "Obj/Portrait.obj", PortraitSet()) &&
           Add(out, "Obj/Weapons.obj", WeaponSet()) && Add(out, "Menu/popmenu.obj", PopMenuSet()) &&
           Add(out, "Menu/intrface.obj", InterfaceSet());
}

}  // namespace mkdata
