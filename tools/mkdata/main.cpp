// mkdata OUTDIR: writes the sample data root OUTDIR/tarrow, the same bytes
// on every run. mkdata --fuzz-seeds OUTDIR: writes the fuzz targets' seeds,
// OUTDIR/<target>/<seed> (fuzz/seeds holds its output).
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/shell.h"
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
        f.close();
        if (!f) return false;
    }
    fs::rename(tmp, path, ec);
    return !ec;
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteFile(path, Bytes(text.begin(), text.end()));
}

}  // namespace mkdata

namespace {

// Writes every file below dir; 1 (after saying which) when one fails.
int WriteBelow(const std::string& dir, const std::vector<mkdata::NamedFile>& files) {
    for (const mkdata::NamedFile& f : files) {
        if (!mkdata::WriteFile(dir + "/" + f.name, f.bytes)) {
            std::fprintf(stderr, "mkdata: cannot write %s/%s\n", dir.c_str(), f.name.c_str());
            return 1;
        }
    }
    return 0;
}

int WriteFuzzSeeds(const std::string& dir) {
    std::vector<mkdata::NamedFile> seeds;
    if (!mkdata::MakeFuzzSeeds(&seeds)) {
        std::fprintf(stderr, "mkdata: cannot make the fuzz seeds\n");
        return 1;
    }
    return WriteBelow(dir, seeds);
}

}  // namespace

int main(int argc, char** argv) {
    // mkdata makes content with the programs' own code but runs neither
    // program.
    static HeadlessProgram program;
    g_ProgramSeat.Use(&program);
    // An option is never taken for the folder to write into.
    if (argc == 3 && std::string(argv[1]) == "--fuzz-seeds" && argv[2][0] != '-') return WriteFuzzSeeds(argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: mkdata OUTDIR\n       mkdata --fuzz-seeds OUTDIR\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/tarrow";
    // Every data folder exists, also those that hold nothing yet.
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
    std::vector<mkdata::NamedFile> files;
    std::string failed;
    if (!mkdata::MakeAll(&files, &failed)) {
        std::fprintf(stderr, "mkdata: cannot make the %s of the sample data root\n", failed.c_str());
        return 1;
    }
    return WriteBelow(root, files);
}
