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

KEZ_FUZZ_SHORT_QUARANTINE

namespace {

std::string g_path;
std::vector<uint8_t> g_valid;
fuzzsupport::PatchedFile* g_file = nullptr;

void WriteStream(const std::vector<uint8_t>& bytes) {
    const std::vector<uint8_t>& stream = fuzzsupport::Gzip(bytes.data(), bytes.size());
    g_file->Write(stream.data(), stream.size());
}

void WritePlain(const std::vector<uint8_t>& bytes) { g_file->Write(bytes.data(), bytes.size()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("men", true).string();
    std::filesystem::create_directories(root + "/tarrow/Menu");
    g_StartDirectory = root;
    g_path = root + "/tarrow/Menu/F.MEN";
    static fuzzsupport::PatchedFile file(g_path);
    g_file = &file;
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
    g_file->Forget();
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

namespace {

// One input: true when the snapshot was accepted.
bool Run(const uint8_t* data, size_t size) {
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
    // No reset between inputs: a refused snapshot changes nothing, and an
    // accepted one replaces the whole table, draw stack and list, which is
    // all the checks below read.
    const bool loaded = MenuLoadMenFileQuiet(g_path.c_str()) == 1;
    fuzzsupport::EndInput();
    if (!loaded) return false;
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
    return true;
}

// The menu system's state as bytes: the table, the draw stack and the list.
void TakeState(std::vector<uint8_t>* out) {
    out->clear();
    auto add = [out](const void* p, size_t n) {
        out->insert(out->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    add(g_MenuTable, sizeof g_MenuTable);
    add(MenuDrawStack, sizeof MenuDrawStack);
    const int16_t top = g_MenuDrawStackTop, last = MenuLastIndex(), count = MenuListCount();
    for (const int16_t* v : {&top, &last, &count}) add(v, sizeof *v);
    for (int16_t n = 0; n <= count; ++n) add(MenuListSlot(n), sizeof(MenuListEntry));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool loaded = Run(data, size);
    if (fuzzsupport::RunTwice()) {
        static std::vector<uint8_t> first, second;
        TakeState(&first);
        if (Run(data, size) != loaded) __builtin_trap();
        TakeState(&second);
        if (first != second) __builtin_trap();
    }
    return 0;
}
