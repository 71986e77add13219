// "VoiceAsn.Dat" on any bytes: read through the real loader, then every
// sprite type's voices are assigned to a character and spoken (no engine:
// the names are built and looked up, nothing plays).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz_support.h"
#include "records/options_block.h"
#include "records/soldier.h"
#include "records/team.h"
#include "sound/voices.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("voices");
    std::filesystem::create_directories("tarrow/Data");
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    {
        std::ofstream f("tarrow/Data/VoiceAsn.Dat", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    GameOptions.speech = 1;
    // Soldier 0 on a side a person commands: every line is spoken.
    MsnCharAt(0)->team = 0;
    g_TeamTable[0].control = 1;
    LoadVoiceAssignments();
    for (int32_t type = -1; type <= kVoiceTypes; ++type) {
        MsnCharAt(0)->spriteType = type;
        AssignCharacterVoice(0);
        for (int32_t category = 0; category <= 14; ++category) PlayVoice(0, category);
    }
    return 0;
}
