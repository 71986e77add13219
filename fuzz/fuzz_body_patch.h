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

#include <fcntl.h>
#include <unistd.h>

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
        Each([this](const void* p, size_t n) {
            if (bytes.size() < used + n) bytes.resize(used + n);
            std::memcpy(bytes.data() + used, p, n);
            used += n;
            return true;
        });
    }
    // Whether the engine's tables are still those taken, compared in place
    // (a copy of megabytes first would cost as much as the compare).
    bool Unchanged() const {
        size_t at = 0;
        return Each([&](const void* p, size_t n) {
            const bool same = at + n <= used && std::memcmp(bytes.data() + at, p, n) == 0;
            at += n;
            return same;
        }) && at == used;
    }
    bool operator==(const Tables& o) const {
        return used == o.used && std::memcmp(bytes.data(), o.bytes.data(), used) == 0;
    }

private:
    // Calls f on each table in turn until it answers false.
    template <typename F>
    static bool Each(F f) {
        return f(g_MapCells, sizeof(g_MapCells)) && f(g_InfoTokens, sizeof(g_InfoTokens)) &&
               f(g_CharacterPlacements, sizeof(g_CharacterPlacements)) && f(g_Vehicles, sizeof(g_Vehicles)) &&
               f(g_ItemTable, sizeof(g_ItemTable)) && f(g_MsnChar, sizeof(g_MsnChar)) &&
               f(&g_MapBounds, sizeof(g_MapBounds)) && f(MapName(), std::strlen(MapName()));
    }
};

// A refused input changes nothing: the tables are as the last accepted
// input (or the base) left them.
inline void NeedUnchanged(const Tables& last) {
    if (!last.Unchanged()) std::abort();
}

// The patched file kept from input to input, for targets whose base is a
// megabyte and whose inputs patch a few bytes of it: the bytes the last
// input patched are put back from the base before this input's patches go
// on, so an input copies what it patches, not the whole file. It lays the
// patches as PatchInto does, and remembers the pages that changed since it
// was last written (see ImageFile).
class PatchedImage {
public:
    const std::vector<uint8_t>& Apply(const std::vector<uint8_t>& base, const uint8_t* data, size_t size) {
        if (size >= 5 && data[0] == 0xFF) {
            PatchInto(base, data, size, &bytes_);
            changed_.clear();
            fresh_ = false;
            allDirty_ = true;
            return bytes_;
        }
        if (!fresh_ || bytes_.size() != base.size()) {
            bytes_.resize(base.size());
            std::memcpy(bytes_.data(), base.data(), base.size());
            changed_.clear();
            fresh_ = true;
            allDirty_ = true;
        }
        for (const size_t at : changed_) {
            bytes_[at] = base[at];
            Dirty(at);
        }
        changed_.clear();
        const size_t n = bytes_.size();
        size_t i = 0;
        while (i + 5 <= size) {
            const uint32_t offset = Word(data + i);
            const size_t length = data[i + 4];
            i += 5;
            for (size_t k = 0; k < length && i < size; ++k, ++i) {
                const size_t at = (offset + k) % n;
                bytes_[at] = data[i];
                changed_.push_back(at);
                Dirty(at);
            }
        }
        return bytes_;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    friend class ImageFile;
    static constexpr size_t kPage = 4096;
    void Dirty(size_t at) {
        const size_t page = at / kPage;
        if (dirty_.empty() || dirty_.back() != page) dirty_.push_back(page);
    }
    std::vector<uint8_t> bytes_;
    std::vector<size_t> changed_;   // offsets that differ from the base, or may
    std::vector<size_t> dirty_;     // pages changed since the last write (repeats allowed)
    bool fresh_ = false;            // bytes_ is the base with changed_ patched
    bool allDirty_ = true;          // the size changed or the base was copied whole
};

// The work file that holds a PatchedImage: after a write of the image only
// the pages the image changed since are written again (whole rewrites cost
// more than the load); anything else written to it is written whole.
class ImageFile {
public:
    explicit ImageFile(std::string path) : path_(std::move(path)) {}
    void Write(PatchedImage* image) {
        const std::vector<uint8_t>& b = image->bytes_;
        const int fd = Open(holds_ && !image->allDirty_);
        if (!holds_ || image->allDirty_) {
            Put(fd, b.data(), b.size(), 0);
        } else {
            for (const size_t page : image->dirty_) {
                const size_t at = page * PatchedImage::kPage;
                if (at < b.size()) Put(fd, b.data() + at, std::min(PatchedImage::kPage, b.size() - at), at);
            }
        }
        close(fd);
        image->dirty_.clear();
        image->allDirty_ = false;
        holds_ = true;
    }
    void WriteOther(const uint8_t* data, size_t size) {
        const int fd = Open(false);
        Put(fd, data, size, 0);
        close(fd);
        holds_ = false;
    }
    const std::string& path() const { return path_; }

private:
    int Open(bool keep) {
        const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (keep ? 0 : O_TRUNC), 0600);
        if (fd < 0) {
            std::perror(path_.c_str());
            std::abort();
        }
        return fd;
    }
    static void Put(int fd, const uint8_t* data, size_t size, size_t at) {
        if (size && pwrite(fd, data, size, off_t(at)) != ssize_t(size)) std::abort();
    }
    std::string path_;
    bool holds_ = false;   // the file holds the image as last written
};

// tables: as the last accepted input (or the base) left them; kept up to
// date here, so each input takes one snapshot, not two.
inline void Run(const std::vector<uint8_t>& base, const uint8_t* data, size_t size, Encode encode, Decode decode,
                Tables* tables) {
    static PatchedImage image;
    static std::vector<uint8_t> again, twice;
    const std::vector<uint8_t>& input = image.Apply(base, data, size);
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
