// Shared by the map-body and saved-game fuzz targets: an input is a list of
// patches (a 32-bit offset, a length byte, then that many bytes) laid over a
// valid encoded file, so the checks behind the size test are reached; an
// input whose first byte is 0xFF cuts the file at the offset that follows.
//
// What must hold: a refused file changes nothing; an accepted one encodes
// to a file that is accepted again and encodes to the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "map/cells.h"
#include "map/characters.h"
#include "map/map_body.h"
#include "map/tokens.h"
#include "map/vehicles.h"
#include "records/items.h"
#include "records/soldier.h"

namespace fuzzbody {

using Encode = void (*)(std::vector<uint8_t>*);
using Decode = int16_t (*)(const uint8_t*, size_t, std::string*);

inline uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Lays the patches over a copy of base in out. The copy reuses out's storage
// and copies with memcpy: a fresh megabyte vector per input (and the
// sanitizer's byte-wise copy behind std::copy) cost more than the decoder.
inline void PatchInto(const std::vector<uint8_t>& base, const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
    if (size >= 5 && data[0] == 0xFF) {
        const size_t cut = Word(data + 1) % (base.size() + 2);
        out->resize(cut);
        if (cut) std::memcpy(out->data(), base.data(), std::min(cut, base.size()));
        if (cut > base.size()) out->back() = 0;
        return;
    }
    out->resize(base.size());
    std::memcpy(out->data(), base.data(), base.size());
    size_t i = 0;
    while (i + 5 <= size) {
        const uint32_t offset = Word(data + i);
        const size_t length = data[i + 4];
        i += 5;
        for (size_t k = 0; k < length && i < size; ++k, ++i) (*out)[(offset + k) % out->size()] = data[i];
    }
}

// The tables a refused file must leave as they were.
struct Tables {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    void Take() {
        used = 0;
        Add(g_MapCells, sizeof(g_MapCells));
        Add(g_InfoTokens, sizeof(g_InfoTokens));
        Add(g_CharacterPlacements, sizeof(g_CharacterPlacements));
        Add(g_Vehicles, sizeof(g_Vehicles));
        Add(g_ItemTable, sizeof(g_ItemTable));
        Add(g_MsnChar, sizeof(g_MsnChar));
        Add(&g_MapBounds, sizeof(g_MapBounds));
        Add(MapName(), std::strlen(MapName()));
    }
    void Add(const void* p, size_t n) {
        if (bytes.size() < used + n) bytes.resize(used + n);
        std::memcpy(bytes.data() + used, p, n);
        used += n;
    }
    bool operator==(const Tables& o) const {
        return used == o.used && std::memcmp(bytes.data(), o.bytes.data(), used) == 0;
    }
};

// A refused input changes nothing: the tables are as the last accepted
// input (or the base) left them.
inline void NeedUnchanged(const Tables& last) {
    static Tables now;
    now.Take();
    if (!(now == last)) std::abort();
}

// tables: as the last accepted input (or the base) left them; kept up to
// date here, so each input takes one snapshot, not two.
inline void Run(const std::vector<uint8_t>& base, const uint8_t* data, size_t size, Encode encode, Decode decode,
                Tables* tables) {
    static std::vector<uint8_t> input, again, twice;
    PatchInto(base, data, size, &input);
    static std::string why;
    why.clear();
    if (!decode(input.data(), input.size(), &why)) {
        if (why.empty()) std::abort();
        NeedUnchanged(*tables);
        return;
    }
    encode(&again);
    // An input that encodes back to itself has just made the round trip:
    // decoding and encoding it again repeats the same steps from the same
    // state. Only an input that changed on the way goes round once more.
    if (again != input) {
        if (!decode(again.data(), again.size(), nullptr)) std::abort();
        encode(&twice);
        if (again != twice) std::abort();
    }
    tables->Take();
}

}  // namespace fuzzbody
