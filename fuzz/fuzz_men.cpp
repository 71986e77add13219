// The menu snapshot reader on damaged snapshots: the input patches a valid
// snapshot (a 3-byte offset and a byte, repeated) or, with bit 0 of its first
// byte clear, is the stream's content itself. Whatever the reader accepts
// must hold counts and indices inside the tables and no callback.
#include <algorithm>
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

std::string g_path, g_streamPath;
std::vector<uint8_t> g_valid;
fuzzsupport::PatchedFile* g_stream = nullptr;

// The patched snapshot: a copy of its bytes is the base but for the bytes
// the last patch input set, so an input restores only those and its own
// patches; the file is the copy as a gzip stream of stored blocks (the
// reader takes nothing else), written whole.
class PatchedSnapshot {
public:
    void Reset(const std::vector<uint8_t>& base) {
        bytes_ = base;
        set_.clear();
        Store();
    }
    void Apply(const uint8_t* data, size_t size) {
        for (size_t at : set_) bytes_[at] = g_valid[at];
        set_.clear();
        for (size_t k = 1; k + 4 <= size; k += 4) {
            const size_t at = (size_t(data[k]) | size_t(data[k + 1]) << 8 | size_t(data[k + 2]) << 16) % bytes_.size();
            bytes_[at] = data[k + 3];
            set_.push_back(at);
        }
        Store();
    }

private:
    void Store() {
        const std::vector<uint8_t>& stream = fuzzsupport::Gzip(bytes_.data(), bytes_.size(), 0);
        fuzzsupport::WriteBytes(g_path, stream.data(), stream.size());
    }
    std::vector<uint8_t> bytes_;
    std::vector<size_t> set_;
};
PatchedSnapshot g_patched;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string root = fuzzsupport::EnterWorkFolder("men").string();
    std::filesystem::create_directories(root + "/tarrow/Menu");
    g_StartDirectory = root;
    g_path = root + "/tarrow/Menu/F.MEN";
    g_streamPath = root + "/tarrow/Menu/S.MEN";
    static fuzzsupport::PatchedFile stream(g_streamPath);
    g_stream = &stream;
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
    g_patched.Reset(g_valid);
    MenuResetForTests();
    if (MenuLoadMenFileQuiet(g_path.c_str()) != 1 || MenuListCount() != 0) {
        std::fprintf(stderr, "men: the base snapshot is refused\n");
        __builtin_trap();
    }
    fuzzsupport::QuietOutput();
    return 0;
}

namespace {

// One input: true when the snapshot was accepted.
bool Run(const uint8_t* data, size_t size) {
    // The patched snapshot goes to the file in stored blocks: compressing
    // its megabytes again for every input cost more than reading them.
    const bool patched = data[0] & 1;
    if (patched) {
        g_patched.Apply(data, size);
    } else {
        const std::vector<uint8_t>& stream = fuzzsupport::Gzip(data + 1, size - 1);
        g_stream->Write(stream.data(), stream.size());
    }
    // No reset between inputs: a refused snapshot changes nothing, and an
    // accepted one replaces the whole table, draw stack and list, which is
    // all the checks below read.
    const bool loaded = MenuLoadMenFileQuiet((patched ? g_path : g_streamPath).c_str()) == 1;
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
