// The animation engine of the benchmark programs: the sample animation
// files written by the sample-data writer into a temporary folder, the
// engine opened on them (drawing off), and the folder removed again.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "mkdata/mkdata.h"
#include "sprite/sprite.h"

namespace bench {

inline void StartAnimEngineFromSample() {
    char tmpl[] = "/tmp/kez-anim-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::vector<mkdata::NamedFile> files;
    mkdata::MakeAnimations(&files);
    for (const mkdata::NamedFile& f : files) {
        const std::filesystem::path p = std::filesystem::path(dir) / "tarrow" / f.name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
    }
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    AnimEngineResetForTests();
    InitSpriteTables();
    AnimEngineSetDrawEnabled(0);
    AnimEngineCreate("KezAnim");
    AnimEngineOpenSprites("KezAnim");
    AnimEngineSetPause(0);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace bench
