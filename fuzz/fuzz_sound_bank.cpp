// The sound bank's header on any bytes: the input gives the count, the first
// entries in a packed form (so short inputs reach every field) and the data
// after the header; every other input gets its offsets and sizes folded into
// the file, so set-up passes and the sounds are loaded, played and rendered.
// Stream names go to the resolver as they come.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "fuzz_support.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "sound/sound.h"

KEZ_FUZZ_SHORT_QUARANTINE

namespace {

constexpr size_t kEntries = 16;
constexpr size_t kEntryBytes = 140;
constexpr size_t kHeader = 2048 * 140 + 8;

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::EnterWorkFolder("sound_bank");
    std::filesystem::create_directories("tarrow/Sounds");
    std::filesystem::create_directories("tarrow/Wav");
    plat::SetAudioManualForTests(true);
    fuzzsupport::QuietOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::InputScope endInput;
    if (size < 5) return 0;
    // Byte 0: bit 0 folds offsets and sizes into the file; bytes 1-4: the
    // count; then up to 16 packed entries of 10 bytes (size, offset, flags,
    // name letter); the rest is the data after the header.
    const bool repair = data[0] & 1;
    const uint32_t count = Get32(data + 1) % 2100;
    const uint8_t* p = data + 5;
    size_t left = size - 5;
    // One file image kept from input to input, its header zero but for the
    // entries and the count, written through the page-diffing file: a fresh
    // 280 KB header per input cost more than the engine's set-up.
    static std::vector<uint8_t> file;
    static fuzzsupport::PatchedFile written("tarrow/Sounds/KezSnd.ds");
    file.resize(kHeader);
    std::memset(file.data(), 0, kEntries * kEntryBytes);
    size_t entries = 0;
    for (; entries < kEntries && left >= 10; ++entries, p += 10, left -= 10) {
        uint8_t* e = file.data() + entries * kEntryBytes;
        std::memcpy(e, p, 8);
        const uint8_t flags = p[8];
        // The name: the letter repeated, ended where the flags say (or not at all).
        std::memset(e + 8, p[9] ? p[9] : 'a', 128);
        const size_t end = size_t(flags >> 1) % 130;
        if (end < 128) e[8 + end] = 0;
        Put32(e + 136, flags & 1);
    }
    Put32(file.data() + 2048 * 140, count);
    const size_t tailSize = left;
    file.insert(file.end(), p, p + left);
    if (repair) {
        for (size_t i = 0; i < entries; ++i) {
            uint8_t* e = file.data() + i * kEntryBytes;
            const uint32_t offset = uint32_t(Get32(e + 4) % (tailSize + 1));
            Put32(e + 4, uint32_t(kHeader + offset));
            Put32(e, uint32_t(Get32(e) % (tailSize - offset + 1)));
        }
    }
    written.Write(file.data(), file.size());
    if (CS_InitSoundEngine("KezSnd.ds", 8000, 3, 4, 64, 4, plat::kMainWindow, 0)) {
        std::vector<int16_t> out(512);
        for (int32_t id = 0; id <= int32_t(std::min<uint32_t>(count, kEntries)) + 1; ++id) {
            char name[129] = {};
            if (id >= 1 && size_t(id) <= kEntries) std::memcpy(name, file.data() + size_t(id - 1) * kEntryBytes + 8, 128);
            CS_FindSoundByName(name);
            const int32_t h = CS_PlaySound(id, 1, id % 3 == 0 ? -1 : 1);
            CS_SetSoundVolume(h, id * 9);
            if (plat::AudioMixer* m = CS_GetMixer()) m->Render(out.data(), int(out.size()));
            if (id % 2) CS_KillPlayingSound(h);
        }
    }
    CS_CloseSoundEngine();
    plat::Msg m;
    while (plat::PeekMessage(&m, 0, 0, 0, true)) {
    }
    return 0;
}
