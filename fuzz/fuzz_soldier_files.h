// Shared set-up of the soldier-data fuzz targets: a private data root that
// MakeDataPath finds, headless boxes, and the input written as one of its
// files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/core.h"
#include "fuzz_support.h"
#include "platform/platform.h"

namespace fuzzsoldiers {

inline void Enter(const char* name) {
    setenv("KEZ_HEADLESS", "1", 1);
    setenv("KEZ_CDROM", "", 1);
    const std::filesystem::path folder = fuzzsupport::EnterWorkFolder(name);
    g_StartDirectory = folder.string();
    std::filesystem::create_directories(folder / "tarrow" / "Data");
}

// Writes the input as tarrow/Data/<file>; its path.
inline std::string Put(const char* file, const uint8_t* data, size_t size) {
    const std::string path = g_StartDirectory + "/tarrow/Data/" + file;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    plat::ClearMessageBoxLog();
    return path;
}

}  // namespace fuzzsoldiers
