// Little-endian field access for the record codecs: every record image is
// written and read one field at a time at its own offset, whatever the host's
// byte order and alignment.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace recbytes {

inline void PutU16(uint8_t* at, uint16_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t* at, uint32_t v) {
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}
inline void PutU64(uint8_t* at, uint64_t v) {
    PutU32(at, uint32_t(v));
    PutU32(at + 4, uint32_t(v >> 32));
}
inline void PutS16(uint8_t* at, int16_t v) { PutU16(at, uint16_t(v)); }
inline void PutS32(uint8_t* at, int32_t v) { PutU32(at, uint32_t(v)); }
inline void PutF32(uint8_t* at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(at, bits);
}
inline void PutF64(uint8_t* at, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    PutU64(at, bits);
}

inline uint16_t GetU16(const uint8_t* at) { return uint16_t(at[0] | (at[1] << 8)); }
inline uint32_t GetU32(const uint8_t* at) {
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}
inline uint64_t GetU64(const uint8_t* at) { return uint64_t(GetU32(at)) | (uint64_t(GetU32(at + 4)) << 32); }
inline int16_t GetS16(const uint8_t* at) { return int16_t(GetU16(at)); }
inline int32_t GetS32(const uint8_t* at) { return int32_t(GetU32(at)); }
inline float GetF32(const uint8_t* at) {
    const uint32_t bits = GetU32(at);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}
inline double GetF64(const uint8_t* at) {
    const uint64_t bits = GetU64(at);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

inline void PutS16s(uint8_t* at, const int16_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) PutS16(at + 2 * i, v[i]);
}
inline void GetS16s(const uint8_t* at, int16_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) v[i] = GetS16(at + 2 * i);
}
inline void PutS32s(uint8_t* at, const int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) PutS32(at + 4 * i, v[i]);
}
inline void GetS32s(const uint8_t* at, int32_t* v, size_t n) {
    for (size_t i = 0; i < n; ++i) v[i] = GetS32(at + 4 * i);
}

// 1 when the text holds its terminator inside its n bytes.
inline bool Terminated(const char* text, size_t n) { return std::memchr(text, 0, n) != nullptr; }

}  // namespace recbytes

#include <bit>
#include <concepts>
#include <type_traits>

namespace recbytes {

// A record whose memory is its image (plain numbers, each at its image
// offset, no padding) says so by specialising this, next to static_asserts
// of its offsets.
template <class R>
inline constexpr bool kRecordIsImage = false;

// Values (of any array rank) whose bytes in memory are already their
// little-endian image: copied whole on a little-endian host.
template <class T>
constexpr bool kImageIsMemory = std::endian::native == std::endian::little &&
                                (std::is_arithmetic_v<std::remove_all_extents_t<T>> ||
                                 kRecordIsImage<std::remove_cv_t<std::remove_all_extents_t<T>>>);

// Field tables: a record's layout, written once as calls f(offset, field) in
// a constexpr VisitFields overload for its type (or in a table of its own for
// a subset, such as the map body's), drives the writer, the reader and the
// size check, so the writer and the reader cannot drift apart and no field
// can be added on one side only. Each field is as wide as its type; arrays go
// element by element; a field that is itself a record goes through its own
// VisitFields. Bytes no field holds are named as a Gap, so that a table
// accounts for every byte of its image (Tiles checks that at compile time).
template <size_t N>
struct Gap {};

template <class T>
inline constexpr bool kIsGap = false;
template <size_t N>
inline constexpr bool kIsGap<Gap<N>> = true;

// A field with a codec of its own: a record laid out by a table other than
// its type's (a file's subset of it), a record whose codec lives in another
// unit, the bytes of a value as they lie in memory, or a block a format
// moves in its own way. It names its width, kBytes, and writes and reads
// itself there (the helpers below make the common ones).
template <class T>
concept SelfCoded = requires(const T& t, uint8_t* out, const uint8_t* in) {
    { T::kBytes } -> std::convertible_to<size_t>;
    t.Write(out);
    t.Read(in);
};

template <class T>
concept FieldRecord = std::is_class_v<T> && !kIsGap<T> && !SelfCoded<T>;

struct Put {
    uint8_t* b;
    void operator()(size_t o, int16_t v) const { PutS16(b + o, v); }
    void operator()(size_t o, uint16_t v) const { PutU16(b + o, v); }
    void operator()(size_t o, int32_t v) const { PutS32(b + o, v); }
    void operator()(size_t o, uint32_t v) const { PutU32(b + o, v); }
    void operator()(size_t o, uint64_t v) const { PutU64(b + o, v); }
    void operator()(size_t o, uint8_t v) const { b[o] = v; }
    void operator()(size_t o, float v) const { PutF32(b + o, v); }
    void operator()(size_t o, double v) const { PutF64(b + o, v); }
    template <size_t N>
    void operator()(size_t o, const char (&text)[N]) const {
        std::memcpy(b + o, text, N);
    }
    template <class T, size_t N>
    void operator()(size_t o, const T (&a)[N]) const {
        if constexpr (kImageIsMemory<T>)
            std::memcpy(b + o, a, sizeof a);
        else
            for (size_t i = 0; i < N; ++i) (*this)(o + i * sizeof(T), a[i]);
    }
    template <FieldRecord T>
    void operator()(size_t o, const T& record) const {
        if constexpr (kImageIsMemory<T>)
            std::memcpy(b + o, &record, sizeof record);
        else
            VisitFields(record, Put{b + o});
    }
    template <SelfCoded T>
    void operator()(size_t o, const T& field) const {
        field.Write(b + o);
    }
    template <size_t N>
    void operator()(size_t o, Gap<N>) const {
        std::memset(b + o, 0, N);
    }
};

struct Get {
    const uint8_t* b;
    void operator()(size_t o, int16_t& v) const { v = GetS16(b + o); }
    void operator()(size_t o, uint16_t& v) const { v = GetU16(b + o); }
    void operator()(size_t o, int32_t& v) const { v = GetS32(b + o); }
    void operator()(size_t o, uint32_t& v) const { v = GetU32(b + o); }
    void operator()(size_t o, uint64_t& v) const { v = GetU64(b + o); }
    void operator()(size_t o, uint8_t& v) const { v = b[o]; }
    void operator()(size_t o, float& v) const { v = GetF32(b + o); }
    void operator()(size_t o, double& v) const { v = GetF64(b + o); }
    template <size_t N>
    void operator()(size_t o, char (&text)[N]) const {
        std::memcpy(text, b + o, N);
    }
    template <class T, size_t N>
    void operator()(size_t o, T (&a)[N]) const {
        if constexpr (kImageIsMemory<T>)
            std::memcpy(a, b + o, sizeof a);
        else
            for (size_t i = 0; i < N; ++i) (*this)(o + i * sizeof(T), a[i]);
    }
    template <FieldRecord T>
    void operator()(size_t o, T& record) const {
        if constexpr (kImageIsMemory<T>)
            std::memcpy(&record, b + o, sizeof record);
        else
            VisitFields(record, Get{b + o});
    }
    template <SelfCoded T>
    void operator()(size_t o, const T& field) const {
        field.Read(b + o);
    }
    template <size_t N>
    void operator()(size_t, Gap<N>) const {}
};

// The size check of a field table: every field starts where the one before
// it ended, the first at 0, and a field that is a record (or an array of
// them) is tiled by its own table to its size in memory (the stride Put and
// Get step by). Overlaps, holes, fields out of order and a width that does
// not match the record's size all fail it.
struct Tiling {
    size_t* end;
    bool* ok;
    template <class T>
    constexpr void operator()(size_t o, const T& field) const {
        using E = std::remove_all_extents_t<T>;
        if (o != *end) *ok = false;
        if constexpr (SelfCoded<T>) {
            *end = o + T::kBytes;   // a table of its own is checked where it is made
        } else if constexpr (kIsGap<T>) {
            *end = o + GapBytes(field);
        } else {
            if constexpr (FieldRecord<E>) {
                size_t inner = 0;
                E element{};
                VisitFields(element, Tiling{&inner, ok});
                if (inner != sizeof(E)) *ok = false;
            }
            *end = o + sizeof(T);
        }
    }
    template <size_t N>
    static constexpr size_t GapBytes(Gap<N>) {
        return N;
    }
};

// True when the table (a callable table(record, f)) lays the record out end
// to end over exactly `bytes` bytes.
template <class R, class Table>
constexpr bool Tiles(size_t bytes, Table table) {
    R record{};
    size_t end = 0;
    bool ok = true;
    table(record, Tiling{&end, &ok});
    return ok && end == bytes;
}
template <class R>
constexpr bool Tiles(size_t bytes) {
    return Tiles<R>(bytes, [](auto& r, const auto& f) { VisitFields(r, f); });
}

// The width of a field in an image: its own for a self-coded field or a
// gap, else its size in memory (which a record's table tiles exactly).
template <class T>
constexpr size_t FieldBytes() {
    if constexpr (SelfCoded<T>)
        return T::kBytes;
    else if constexpr (kIsGap<T>)
        return Tiling::GapBytes(T{});
    else
        return sizeof(T);
}

// A table of a block too long to write offsets into: the fields are given
// in order, each starting where the one before it ended, from offset 0, and
// passed on to f with that offset. Tiles over such a table checks the
// block's width and every record inside it.
template <class F>
class Seq {
public:
    constexpr explicit Seq(const F& f) : f_(f) {}
    template <class T>
    constexpr void operator()(T&& field) {
        f_(at_, field);
        at_ += FieldBytes<std::remove_cvref_t<T>>();
    }

private:
    const F& f_;
    size_t at_ = 0;
};

// Rows of records end to end, Bytes each, written and read by Codec.
template <size_t Bytes, size_t Count, class R, class Codec>
struct Rows {
    static constexpr size_t kBytes = Bytes * Count;
    R* first;
    void Write(uint8_t* out) const {
        for (size_t i = 0; i < Count; ++i) Codec::Write(first[i], out + i * Bytes);
    }
    void Read(const uint8_t* in) const {
        for (size_t i = 0; i < Count; ++i) Codec::Read(in + i * Bytes, first[i]);
    }
};

// A record laid out by a table of its own, not by its VisitFields.
template <class Table>
struct TableCodec {
    template <class R>
    static void Write(const R& r, uint8_t* out) {
        Table{}(r, Put{out});
    }
    template <class R>
    static void Read(const uint8_t* in, R& r) {
        Table{}(r, Get{in});
    }
};

// A record with codec functions of its own: Encode(record, out), Decode(in, &record).
template <auto Encode, auto Decode>
struct FunctionCodec {
    template <class R>
    static void Write(const R& r, uint8_t* out) {
        Encode(r, out);
    }
    template <class R>
    static void Read(const uint8_t* in, R& r) {
        Decode(in, &r);
    }
};

// A record, or each record of an array, laid out over Bytes bytes by the
// table (a callable table(record, f), such as a file's subset of the
// record); the table is checked to tile them when this is made.
template <size_t Bytes, class R, class Table>
    requires(!std::is_array_v<R>)
constexpr Rows<Bytes, 1, R, TableCodec<Table>> Packed(R& record, Table) {
    static_assert(Tiles<std::remove_const_t<R>>(Bytes, Table{}));
    return {&record};
}
template <size_t Bytes, class R, size_t N, class Table>
constexpr Rows<Bytes, N, R, TableCodec<Table>> Packed(R (&rows)[N], Table) {
    static_assert(Tiles<std::remove_const_t<R>>(Bytes, Table{}));
    return {rows};
}

// A record, the records of an array, or the first Count of them, through
// their own codec functions over Bytes bytes each.
template <size_t Bytes, auto Encode, auto Decode, class R>
    requires(!std::is_array_v<R>)
constexpr Rows<Bytes, 1, R, FunctionCodec<Encode, Decode>> Coded(R& record) {
    return {&record};
}
template <size_t Bytes, auto Encode, auto Decode, size_t Count = 0, class R, size_t N>
constexpr auto Coded(R (&rows)[N]) {
    static_assert(Count <= N);
    return Rows<Bytes, Count ? Count : N, R, FunctionCodec<Encode, Decode>>{rows};
}

// The bytes of a value as they lie in memory, padding and all: a record
// whose memory layout is its stored image, pinned by its header's asserts.
template <class T>
struct MemoryImage {
    static_assert(std::endian::native == std::endian::little, "a memory image is little-endian only here");
    static constexpr size_t kBytes = sizeof(T);
    T* value;
    void Write(uint8_t* out) const { std::memcpy(out, value, sizeof(T)); }
    void Read(const uint8_t* in) const { std::memcpy(value, in, sizeof(T)); }
};
template <class T>
constexpr MemoryImage<T> Image(T& value) {
    return {&value};
}

// The image of a record of `bytes` bytes: zeros first, so padding and every
// byte no field covers are written as zero, then each field at its offset.
template <class R>
void Encode(const R& record, uint8_t* out, size_t bytes) {
    std::memset(out, 0, bytes);
    Put{out}(0, record);
}
template <class R>
void Decode(const uint8_t* in, R* record) {
    Get{in}(0, *record);
}

}  // namespace recbytes

// Records of the same type go through these by their type.
template <class R, class T>
concept RecordOf = std::is_same_v<std::remove_const_t<R>, T>;
