// Little-endian byte streams over memory: the writer appends fields to a
// buffer, the reader takes them from one and remembers when it ran short
// (every later read then gives zeros), so a decoder checks once at its end.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "record images are copied as they lie in memory on a little-endian host");

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>* out) : out_(out) {}
    void U8(uint8_t v) { out_->push_back(v); }
    void S16(int16_t v) { U16(uint16_t(v)); }
    void U16(uint16_t v) {
        out_->push_back(uint8_t(v));
        out_->push_back(uint8_t(v >> 8));
    }
    void S32(int32_t v) { U32(uint32_t(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_->push_back(uint8_t(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) out_->push_back(uint8_t(v >> (8 * i)));
    }
    void Bytes(const void* data, size_t n) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out_->insert(out_->end(), p, p + n);
    }
    // n more bytes at the end, for the caller to fill.
    uint8_t* Grow(size_t n) {
        const size_t at = out_->size();
        out_->resize(at + n);
        return out_->data() + at;
    }
    void Zeros(size_t n) { out_->insert(out_->end(), n, uint8_t(0)); }
    size_t Size() const { return out_->size(); }

private:
    std::vector<uint8_t>* out_;
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : p_(data), size_(size) {}
    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    bool AtEnd() const { return pos_ == size_; }
    uint8_t U8() {
        uint8_t v = 0;
        Bytes(&v, 1);
        return v;
    }
    int16_t S16() { return int16_t(U16()); }
    uint16_t U16() {
        uint8_t b[2] = {};
        Bytes(b, 2);
        return uint16_t(b[0] | (b[1] << 8));
    }
    int32_t S32() { return int32_t(U32()); }
    uint32_t U32() {
        uint8_t b[4] = {};
        Bytes(b, 4);
        return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    uint64_t U64() {
        const uint64_t lo = U32();
        return lo | (uint64_t(U32()) << 32);
    }
    void Bytes(void* out, size_t n) {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            std::memset(out, 0, n);
            return;
        }
        std::memcpy(out, p_ + pos_, n);
        pos_ += n;
    }
    // The next n bytes in place, or null (the reader then fails).
    const uint8_t* Take(size_t n) {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return nullptr;
        }
        const uint8_t* p = p_ + pos_;
        pos_ += n;
        return p;
    }
    void Skip(size_t n) {
        if (!ok_ || size_ - pos_ < n) {
            ok_ = false;
            return;
        }
        pos_ += n;
    }

private:
    const uint8_t* p_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};
