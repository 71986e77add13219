// mkdata OUTDIR: writes the sample data root OUTDIR/tarrow, the same bytes
// on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "mkdata/mkdata.h"

namespace fs = std::filesystem;

namespace mkdata {

bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteFile(path, Bytes(text.begin(), text.end()));
}

}  // namespace mkdata

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdata OUTDIR\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/tarrow";
    static const char* const kFolders[] = {"Obj",  "Data",   "Spr",     "Buttons", "Anim",   "Pic",      "Maps",
                                           "Wav",  "Menu",   "Cursor",  "Assign",  "Sets",   "Misc",     "Msn_G",
                                           "Custom_G", "Save_G", "Fonts", "Sounds", "Flic",  "Idx",      "Midi",
                                           "Vals", "Filters", "Smk",    "Single_G", "Network_G", "Help"};
    std::error_code ec;
    for (const char* f : kFolders) {
        fs::create_directories(fs::path(root) / f, ec);
        if (ec) {
            std::fprintf(stderr, "mkdata: cannot create %s/%s: %s\n", root.c_str(), f, ec.message().c_str());
            return 1;
        }
    }
    bool ok = mkdata::WriteFile(root + "/Tarrow.pal", mkdata::PaletteFile(mkdata::GamePaletteRGB()));
    // The texts' file name is upper case on disk: the game asks for "kez.txt".
    ok = ok && mkdata::WriteText(root + "/Data/KEZ.TXT", mkdata::TextTableFile());
    ok = ok && mkdata::WriteText(root + "/Data/Asc2Map.txt", mkdata::Asc2MapFile());
    ok = ok && mkdata::WriteText(root + "/Help/PZINDEX.htm", mkdata::HelpPage());
    const mkdata::Bytes cursors = mkdata::CursorSprites();
    ok = ok && !cursors.empty() && mkdata::WriteFile(root + "/Cursor/cursors.cur", cursors);
    const mkdata::Bytes logo = mkdata::LogoMovie(), opening = mkdata::OpeningMovie();
    ok = ok && !logo.empty() && !opening.empty();
    ok = ok && mkdata::WriteFile(root + "/Smk/qenlogo.smk", logo);
    ok = ok && mkdata::WriteFile(root + "/Smk/openmov.smk", opening);
    ok = ok && mkdata::WritePictures(root);
    // The text fonts lie in the data root itself.
    const std::vector<mkdata::NamedFile> textFonts = mkdata::TextFonts();
    ok = ok && textFonts.size() == 5;
    for (const mkdata::NamedFile& f : textFonts) ok = ok && mkdata::WriteFile(root + "/" + f.name, f.bytes);
    const std::vector<mkdata::NamedFile> spriteFonts = mkdata::SpriteFonts();
    ok = ok && !spriteFonts.empty();
    for (const mkdata::NamedFile& f : spriteFonts) ok = ok && mkdata::WriteFile(root + "/Fonts/" + f.name, f.bytes);
    if (!ok) {
        std::fprintf(stderr, "mkdata: cannot write the data root below %s\n", root.c_str());
        return 1;
    }
    return 0;
}
