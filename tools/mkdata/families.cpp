// The table of what mkdata writes: one row per content family.
#include "mkdata/mkdata.h"

namespace mkdata {
namespace {

bool Add(std::vector<NamedFile>* out, const char* name, Bytes bytes) {
    // An empty buffer is how a generator reports failure, so it adds no entry and the false
    // travels up through the family's function to MakeAll.
    if (bytes.empty()) return false;
    out->push_back({name, std::move(bytes)});
    return true;
}

bool AddText(std::vector<NamedFile>* out, const char* name, const std::string& text) {
    return Add(out, name, Bytes(text.begin(), text.end()));
}

bool MakePalette(std::vector<NamedFile>* out) { return Add(out, "Tarrow.pal", PaletteFile(GamePaletteRGB())); }

// The && chain runs left to right and stops at the first empty file; texts added before it stay in
// out.
bool MakeTexts(std::vector<NamedFile>* out) {
    // The texts' file name is upper case on disk: the game asks for "kez.txt".
    return AddText(out, "Data/KEZ.TXT", TextTableFile()) && AddText(out, "Data/Asc2Map.txt", Asc2MapFile()) &&
           AddText(out, "Help/PZINDEX.htm", HelpPage());
}

bool MakeCursors(std::vector<NamedFile>* out) { return Add(out, "Cursor/cursors.cur", CursorSprites()); }

bool MakeMovies(std::vector<NamedFile>* out) {
    return Add(out, "Smk/qenlogo.smk", LogoMovie()) && Add(out, "Smk/openmov.smk", OpeningMovie());
}

bool MakeFonts(std::vector<NamedFile>* out) {
    // The text fonts lie in the data root itself, the sprite fonts in Fonts.
    const std::vector<NamedFile> textFonts = TextFonts();
    const std::vector<NamedFile> spriteFonts = SpriteFonts();
    // Both sets are checked before either loop, so a wrong count leaves out without a single font
    // instead of with half of them.
    if (textFonts.size() != 5 || spriteFonts.empty()) return false;
    for (const NamedFile& f : textFonts) out->push_back(f);
    // Sprite font names arrive without their folder and get it here, while the text fonts above
    // keep their names unchanged.
    for (const NamedFile& f : spriteFonts) out->push_back({"Fonts/" + f.name, f.bytes});
    return true;
}

}  // namespace

const std::vector<Family>& Families() {
    // Built once, on the first call, so the returned reference stays good for later callers. Row
    // order is the order in which MakeAll runs the families and so the order of their files in
    // out.
    static const std::vector<Family> kFamilies = {
        {"palette", MakePalette},
        {"texts", MakeTexts},
        {"cursors", MakeCursors},
        {"movies", MakeMovies},
        {"pictures", MakePictures},
        {"fonts", MakeFonts},
        {"map definitions", MakeMapData},
        {"sounds", MakeSounds},
        {"songs", MakeSongs},
        {"menus", MakeMenus},
        {"animations", MakeAnimations},
        {"object sets", MakeObjectSets},
        {"colour filters", MakeFilters},
        {"occlusion list", MakeOcclusion},
        {"sound bank", MakeSoundBank},
        {"game flow", MakeGameFlow},
        {"equipment", MakeEquipment},
        {"minimap colours", MakeMinimapColours},
        {"soldier data", MakeSoldierData},
        {"builder lists", MakeBuilderLists},
        {"screen texts", MakeScreenTexts},
        {"missions", MakeMissions},
        {"administration", MakeAdministration},
        {"hit areas", MakeHitAreas},
        {"tactical menus", MakeTacticalMenus},
        {"marker flags", MakeManFlag},
    };
    return kFamilies;
}

bool MakeAll(std::vector<NamedFile>* out, std::string* failed) {
    for (const Family& family : Families()) {
        // The first family to fail ends the run. Files from earlier rows remain in out, so after
        // false the list is incomplete.
        if (!family.make(out)) {
            // failed may be null, and it is written only on failure; after success it keeps
            // whatever the caller had in it.
            if (failed) *failed = family.name;
            return false;
        }
    }
    return true;
}

}  // namespace mkdata
