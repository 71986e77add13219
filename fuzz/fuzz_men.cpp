// The menu snapshot reader on damaged snapshots: the input patches a valid
// snapshot (a 3-byte offset and a byte, repeated) or, with bit 0 of its first
// byte clear, is the stream's content itself. Whatever the reader accepts
// must hold counts and indices inside the tables and no callback.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/arch.h"
#include "core/core.h"
#include "fuzz_support.h"
#include "menu/menu.h"

namespace {

std::string g_path;
std::vector<uint8_t> g_valid;

void WriteStream(const std::vector<uint8_t>& bytes) {
    ArchStream* out = ArchOpen(g_path, "wb");
    if (!out) __builtin_trap();
    if (!bytes.empty()) ArchWrite(bytes.data(), int32_t(bytes.size()), out);
    ArchClose(out);
}

void WritePlain(const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(g_path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("men").string();
    std::filesystem::create_directories(root + "/tarrow/Menu");
    g_StartDirectory = root;
    g_path = root + "/tarrow/Menu/F.MEN";
    MenuResetForTests();
    MenuListEntry e;
    MenuListEntryInit(&e);
    e.listKey = 2;
    std::strcpy(e.text, "row");
    MenuListAdd(&e);
    if (MenuSaveMenFile("F.MEN") != 1) __builtin_trap();
    ArchStream* in = ArchOpen(g_path, "rb");
    g_valid.resize(4 + 1557468 + 2 + 540 + 2 + 2116000 + 2);
    if (!in || ArchRead(g_valid.data(), int32_t(g_valid.size()), in) != 1) __builtin_trap();
    ArchClose(in);
    // The patches' base is one the reader takes, written as the patch mode
    // writes it.
    WritePlain(g_valid);
    MenuResetForTests();
    if (MenuLoadMenFileQuiet(g_path.c_str()) != 1 || MenuListCount() != 0) {
        std::fprintf(stderr, "men: the base snapshot is refused\n");
        __builtin_trap();
    }
    fuzzsupport::QuietBoxes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static std::vector<uint8_t> bytes;
    if (data[0] & 1) {
        // The patched snapshot goes to the file as it is: compressing its
        // megabytes again for every input cost more than reading them, and
        // the reader takes plain bytes through the same stream.
        bytes.resize(g_valid.size());
        std::memcpy(bytes.data(), g_valid.data(), g_valid.size());
        for (size_t k = 1; k + 4 <= size; k += 4) {
            const size_t at = (size_t(data[k]) | size_t(data[k + 1]) << 8 | size_t(data[k + 2]) << 16) % bytes.size();
            bytes[at] = data[k + 3];
        }
        WritePlain(bytes);
    } else {
        bytes.assign(data + 1, data + size);
        WriteStream(bytes);
    }
    MenuResetForTests();
    const bool loaded = MenuLoadMenFileQuiet(g_path.c_str()) == 1;
    fuzzsupport::EndInput();
    if (!loaded) return 0;
    if (g_MenuDrawStackTop < -1 || g_MenuDrawStackTop >= kMenuMaxMenus) __builtin_trap();
    if (MenuLastIndex() < -1 || MenuLastIndex() >= kMenuMaxMenus) __builtin_trap();
    for (int16_t n = 0; n <= g_MenuDrawStackTop; ++n)
        if (MenuDrawStack[n].slot < -1 || MenuDrawStack[n].slot >= kMenuMaxMenus) __builtin_trap();
    for (const MainMenu& m : g_MenuTable) {
        if (m.itemCount < 0 || m.itemCount > kMenuMaxItems || std::strlen(m.name) >= kMenuTextSize) __builtin_trap();
        for (const SubMenu& it : m.items)
            if (it.callback || std::strlen(it.text) >= kMenuTextSize) __builtin_trap();
    }
    for (int16_t n = 0; n <= MenuListCount(); ++n)
        if (!MenuListSlot(n) || std::strlen(MenuListSlot(n)->text) >= kMenuTextSize) __builtin_trap();
    return 0;
}
