// The one walker behind every run-length blitter.
//
// A draw is: the mode's own tests, the clip classification (which columns
// are cut: none, left, right or both), the vertical clip with the row skip,
// the lock, the row walk, the unlock. The walk is a template over the scale,
// the clip case and the operation applied to each visible opaque pixel;
// the operation in turn takes a pixel rule (the plain value, a remap-table
// lookup or a translucency lookup). Every named blitter is a thin function
// over these templates, so a fix to clipping fixes every member.
//
// The rows are trusted: the reader validates every record it loads and the
// encoder writes only sound rows, so the inner loops test nothing but the
// clip counters of the edges that cut the sprite.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "sprite/sprite.h"

namespace rle {

// The row walks are the inner loops of every frame: keep them in one piece.
// Under the address sanitizer every access is checked anyway, and walks
// forced into one piece take its compiler minutes a file: there the
// compiler chooses.
#if defined(__SANITIZE_ADDRESS__)
#define RLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RLE_SANITIZED 1
#endif
#endif
#ifdef RLE_SANITIZED
#define RLE_INLINE inline
#else
#define RLE_INLINE [[gnu::always_inline]] inline
#endif

// ---- Targets and clip rectangles ---------------------------------------------

// Where a walk draws: the size that bounds it, the row stride, and how the
// pixel memory is taken and given back (taken only when a row is left to
// draw, given back exactly once after that).
struct Target {
    int32_t width = 0, height = 0, pitch = 0;
    uint8_t* (*lock)(void* context) = nullptr;   // null: no pixels, nothing drawn
    void (*unlock)(void* context) = nullptr;
    void* context = nullptr;
};

struct Clip {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class Cut { None, Left, Right, Both };

// ---- Small copies and fills --------------------------------------------------
// Runs are short (1 to 127 pixels): these move them with a few overlapping
// word stores instead of a library call per run. A run's bytes come from
// the sprite (a copy) or are one value (a fill); the stores are the same.

struct Bytes16 {
    uint64_t lo, hi;
};

struct FromBytes {
    const uint8_t* s;
    template <typename Word>
    RLE_INLINE Word At(int32_t i) const {
        Word w;
        std::memcpy(&w, s + i, sizeof w);
        return w;
    }
    RLE_INLINE uint8_t Byte(int32_t i) const { return s[i]; }
    void Long(uint8_t* d, int32_t n) const { std::memcpy(d, s, size_t(n)); }
};

struct FromValue {
    uint8_t v;
    uint64_t eight;
    explicit FromValue(uint8_t value) : v(value), eight(0x0101010101010101ull * value) {}
    template <typename Word>
    RLE_INLINE Word At(int32_t) const {
        const uint64_t both[2] = {eight, eight};
        Word w;
        std::memcpy(&w, both, sizeof w);
        return w;
    }
    uint8_t Byte(int32_t) const { return v; }
    void Long(uint8_t* d, int32_t n) const { std::memset(d, v, size_t(n)); }
};

// n bytes, sizeof(Word) <= n <= 2 * sizeof(Word), as two words that may
// overlap; both are read before either is written.
template <typename Word, class From>
RLE_INLINE void PutEnds(uint8_t* d, const From& from, int32_t n) {
    const Word a = from.template At<Word>(0), b = from.template At<Word>(n - int32_t(sizeof(Word)));
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + n - int32_t(sizeof b), &b, sizeof b);
}

// 33 to 64 bytes: the first 32 and the last 32, as four 16-byte words read
// before any is written.
template <class From>
RLE_INLINE void PutEnds32(uint8_t* d, const From& from, int32_t n) {
    const Bytes16 a = from.template At<Bytes16>(0), b = from.template At<Bytes16>(16);
    const Bytes16 c = from.template At<Bytes16>(n - 32), e = from.template At<Bytes16>(n - 16);
    std::memcpy(d, &a, 16);
    std::memcpy(d + 16, &b, 16);
    std::memcpy(d + n - 32, &c, 16);
    std::memcpy(d + n - 16, &e, 16);
}

// The short runs come first: most runs are short, and one compare sends
// every run of at most 16 bytes to its two stores. Up to 32 bytes a run is
// two 16-byte stores, up to 64 four; a longer one goes 16 bytes a store,
// its last 16 bytes stored over the step before.
template <class From>
RLE_INLINE void PutRun(uint8_t* d, const From& from, int32_t n) {
    if (n <= 16) {
        if (n >= 8) {
            PutEnds<uint64_t>(d, from, n);
        } else if (n >= 4) {
            PutEnds<uint32_t>(d, from, n);
        } else if (n > 0) {   // 1 to 3 bytes: the first, the middle and the last
            const uint8_t a = from.Byte(0), b = from.Byte(n >> 1), c = from.Byte(n - 1);
            d[0] = a;
            d[n >> 1] = b;
            d[n - 1] = c;
        }
        return;
    }
    if (n <= 32) {
        PutEnds<Bytes16>(d, from, n);
        return;
    }
    if (n <= 64) {
        PutEnds32(d, from, n);
        return;
    }
    if (n > 96) {
        from.Long(d, n);
        return;
    }
    // One moving pointer: the walk around this loop keeps its registers.
    uint8_t* const last = d + (n - 16);
    const Bytes16 end = from.template At<Bytes16>(n - 16);
    for (uint8_t* q = d; q < last; q += 16) {
        const Bytes16 w = from.template At<Bytes16>(int32_t(q - d));
        std::memcpy(q, &w, 16);
    }
    std::memcpy(last, &end, 16);
}

RLE_INLINE void CopyRun(uint8_t* d, const uint8_t* s, int32_t n) { PutRun(d, FromBytes{s}, n); }
RLE_INLINE void FillRun(uint8_t* d, uint8_t v, int32_t n) { PutRun(d, FromValue(v), n); }

// ---- Pixel rules -------------------------------------------------------------
// What is written for a value s over the port pixel t.

struct PlainRule {
    static constexpr bool kPlain = true;
    static constexpr bool kReadsPort = false;
    uint8_t operator()(uint8_t s, uint8_t) const { return s; }
    RLE_INLINE void Fill(uint8_t* d, uint8_t v, int32_t n) const { FillRun(d, v, n); }
    RLE_INLINE void Copy(uint8_t* d, const uint8_t* s, int32_t n) const { CopyRun(d, s, n); }
};

struct RemapRule {
    static constexpr bool kPlain = false;
    static constexpr bool kReadsPort = false;
    const uint8_t* table;   // 256 entries
    uint8_t operator()(uint8_t s, uint8_t) const { return table[s]; }
    RLE_INLINE void Fill(uint8_t* d, uint8_t v, int32_t n) const { FillRun(d, table[v], n); }
    void Copy(uint8_t* d, const uint8_t* s, int32_t n) const {
        const uint8_t* t = table;   // a local: the byte stores may alias the member
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {   // four lookups before four stores
            const uint8_t a = t[s[i]], b = t[s[i + 1]], c = t[s[i + 2]], e = t[s[i + 3]];
            d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
        }
        for (; i < n; ++i) d[i] = t[s[i]];
    }
};

struct BlendRule {
    static constexpr bool kPlain = false;
    static constexpr bool kReadsPort = true;
    const uint8_t* table;   // 256 x 256 entries: [s * 256 + t]
    uint8_t operator()(uint8_t s, uint8_t t) const { return table[size_t(s) * 256 + t]; }
    // Every pixel of a run reads the port pixel it replaces.
    void Fill(uint8_t* d, uint8_t v, int32_t n) const {
        const uint8_t* row = table + size_t(v) * 256;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const uint8_t a = row[d[i]], b = row[d[i + 1]], c = row[d[i + 2]], e = row[d[i + 3]];
            d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
        }
        for (; i < n; ++i) d[i] = row[d[i]];
    }
    void Copy(uint8_t* d, const uint8_t* s, int32_t n) const {
        const uint8_t* t = table;
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) {   // four lookups before four stores
            const uint8_t a = t[size_t(s[i]) * 256 + d[i]], b = t[size_t(s[i + 1]) * 256 + d[i + 1]];
            const uint8_t c = t[size_t(s[i + 2]) * 256 + d[i + 2]], e = t[size_t(s[i + 3]) * 256 + d[i + 3]];
            d[i] = a, d[i + 1] = b, d[i + 2] = c, d[i + 3] = e;
        }
        for (; i < n; ++i) d[i] = t[size_t(s[i]) * 256 + d[i]];
    }
};

// Writes n pixels of the value v through the rule (a repeat run, or a
// silhouette colour).
template <class Rule>
RLE_INLINE void RuleFill(const Rule& rule, uint8_t* d, uint8_t v, int32_t n) {
    rule.Fill(d, v, n);
}

template <class Rule>
RLE_INLINE void RuleCopy(const Rule& rule, uint8_t* d, const uint8_t* s, int32_t n) {
    rule.Copy(d, s, n);
}

// ---- Operations (one per draw mode) ------------------------------------------
// Each operation applies its mode to the visible opaque pixels of a run:
// Repeat(d, n, v) for n pixels of one value, Literal(d, s, n) for n pixels
// with their own values. BeginRow is called with the port row's column 0
// and the row number before each drawn row. An operation that can end the
// draw early (the budget) sets `stopped`.

struct OpBase {
    static constexpr bool kCanStop = false;
    static constexpr bool kOutlines = false;
    bool stopped = false;
    void BeginRow(uint8_t*, int32_t) {}
};

// Mode 1: the sprite's value.
template <class Rule>
struct DrawOp : OpBase {
    Rule rule;
    explicit DrawOp(Rule r = Rule{}) : rule(r) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t v) { RuleFill(rule, d, v, n); }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t* s, int32_t n) { RuleCopy(rule, d, s, n); }
};

// The outlined draw: mode 1, and in the unclipped walk outline pixels of
// one colour in the transparent gaps (see RowOutlined).
struct OutlineOp : DrawOp<PlainRule> {
    static constexpr bool kOutlines = true;
    uint8_t colour;
    int32_t width;
    OutlineOp(uint8_t c, int32_t w) : colour(c), width(w) {}
};

// Mode 2: the port's byte goes to the save buffer, then the sprite's value.
template <class Rule>
struct SaveOp : OpBase {
    Rule rule;
    uint8_t* save;
    explicit SaveOp(uint8_t* buffer, Rule r = Rule{}) : rule(r), save(buffer) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t v) {
        CopyRun(save, d, n);
        save += n;
        RuleFill(rule, d, v, n);
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t* s, int32_t n) {
        CopyRun(save, d, n);
        save += n;
        RuleCopy(rule, d, s, n);
    }
};

// The save without the draw: what mode 2 would keep, the port untouched.
struct SaveUnderOp : OpBase {
    uint8_t* save;
    explicit SaveUnderOp(uint8_t* buffer) : save(buffer) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t) {
        CopyRun(save, d, n);
        save += n;
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t*, int32_t n) { Repeat(d, n, 0); }
};

// Mode 3: the saved bytes go back; the sprite's values are not read.
struct EraseOp : OpBase {
    const uint8_t* save;
    explicit EraseOp(const uint8_t* buffer) : save(buffer) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t) {
        CopyRun(d, save, n);
        save += n;
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t*, int32_t n) { Repeat(d, n, 0); }
};

// Modes 4 and 5: one colour for the whole shape, counted.
template <class Rule>
struct SilhouetteOp : OpBase {
    Rule rule;
    uint8_t colour;
    int32_t count = 0;
    explicit SilhouetteOp(uint8_t c, Rule r = Rule{}) : rule(r), colour(c) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t) {
        RuleFill(rule, d, colour, n);
        count += n;
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t*, int32_t n) { Repeat(d, n, 0); }
};

// Mode 6: only where the port holds the key.
template <class Rule>
struct OnKeyOp : OpBase {
    Rule rule;
    uint8_t key;
    explicit OnKeyOp(uint8_t k, Rule r = Rule{}) : rule(r), key(k) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t v) {
        for (int32_t i = 0; i < n; ++i)
            if (d[i] == key) d[i] = rule(v, d[i]);
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (d[i] == key) d[i] = rule(s[i], d[i]);
    }
};

// Mode 7: as mode 6, each write takes one from the budget; the draw stops
// as soon as the budget falls below 1.
template <class Rule>
struct BudgetOp : OpBase {
    static constexpr bool kCanStop = true;
    Rule rule;
    uint8_t key;
    int32_t* budget;
    BudgetOp(uint8_t k, int32_t* b, Rule r = Rule{}) : rule(r), key(k), budget(b) {}
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t v) {
        for (int32_t i = 0; i < n && !stopped; ++i) Put(d + i, v);
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n && !stopped; ++i) Put(d + i, s[i]);
    }
    RLE_INLINE void Put(uint8_t* d, uint8_t v) {
        if (*d != key) return;
        *d = rule(v, *d);
        if (--*budget < 1) stopped = true;
    }
};

// Mode 8: the source port's byte at the same column and row.
template <class Rule>
struct CopyThroughOp : OpBase {
    Rule rule;
    const uint8_t* source = nullptr;   // column 0, row 0 of the source
    int32_t sourcePitch = 0;
    const uint8_t* sourceRow = nullptr;
    const uint8_t* portRow = nullptr;
    explicit CopyThroughOp(Rule r = Rule{}) : rule(r) {}
    void BeginRow(uint8_t* row, int32_t y) {
        portRow = row;
        sourceRow = source + int64_t(y) * sourcePitch;
    }
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t) { RuleCopy(rule, d, sourceRow + (d - portRow), n); }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t*, int32_t n) { Repeat(d, n, 0); }
};

// Mode 9: every period-th visible opaque pixel; the count runs on across
// rows unless restart is set.
template <class Rule>
struct StippleOp : OpBase {
    Rule rule;
    int64_t period;
    int64_t counter;
    bool restart;
    bool firstRow = true;
    StippleOp(int64_t p, bool r, Rule ru = Rule{}) : rule(ru), period(p), counter(p), restart(r) {}
    void BeginRow(uint8_t*, int32_t) {
        if (restart && !firstRow) counter = period;
        firstRow = false;
    }
    RLE_INLINE void Repeat(uint8_t* d, int32_t n, uint8_t v) {
        for (int32_t i = 0; i < n; ++i)
            if (--counter == 0) {
                d[i] = rule(v, d[i]);
                counter = period;
            }
    }
    RLE_INLINE void Literal(uint8_t* d, const uint8_t* s, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (--counter == 0) {
                d[i] = rule(s[i], d[i]);
                counter = period;
            }
    }
};

// ---- Scales ------------------------------------------------------------------
// A scale says which sprite rows and columns are kept. Shrunk gives the
// drawn size of w sprite pixels; Factor the sprite pixels per drawn pixel
// (the clip counters count sprite pixels); Between the sprite rows decoded
// without drawing after each drawn row. Within a row (after BeginRow),
// Advance turns n sprite pixels passed over into drawn columns, and Repeat
// and Literal apply the operation to the kept columns of n sprite pixels
// and return how many drawn columns they covered.
struct FullScale {
    int32_t Shrunk(int32_t w) const { return w; }
    int32_t Factor() const { return 1; }
    int32_t Between() const { return 0; }
    void BeginRow() {}
    int32_t Advance(int32_t n) { return n; }
    template <class Op>
    RLE_INLINE int32_t Repeat(Op& op, uint8_t* d, int32_t n, uint8_t v) {
        op.Repeat(d, n, v);
        return n;
    }
    template <class Op>
    RLE_INLINE int32_t Literal(Op& op, uint8_t* d, const uint8_t* s, int32_t n) {
        op.Literal(d, s, n);
        return n;
    }
};

// The reduced scales keep every d-th sprite column and row, the first ones
// always included; a drawn pixel shows exactly one sprite pixel. Within a
// row the phase p (1 to d) counts the sprite columns from the next unread
// one to the next kept one, that one included: p = 1 at the start of every
// drawn row, carried from run to run. Count(n) gives the kept columns among
// the next n and carries the phase on; First() is the offset of the first
// kept column of the next run (before Count is called for it).

// The kept columns of a literal: k bytes from s, `step` apart.
template <class Op>
RLE_INLINE int32_t SampledLiteral(Op& op, uint8_t* d, const uint8_t* s, int32_t k, int32_t step) {
    if (k <= 0) return 0;
    if (k == 1) {
        op.Literal(d, s, 1);
        return 1;
    }
    uint8_t kept[128];   // a literal holds at most 127 bytes
    for (int32_t i = 0; i < k; ++i) kept[i] = s[i * step];
    op.Literal(d, kept, k);
    return k;
}

// What the reduced scales share; Count and First come from the scale.
template <class Self>
struct SampledScale {
    int32_t Advance(int32_t n) { return self().Count(n); }
    template <class Op>
    RLE_INLINE int32_t Repeat(Op& op, uint8_t* d, int32_t n, uint8_t v) {
        const int32_t k = self().Count(n);
        if (k > 0) op.Repeat(d, k, v);
        return k;
    }
    template <class Op>
    RLE_INLINE int32_t Literal(Op& op, uint8_t* d, const uint8_t* s, int32_t n) {
        const int32_t first = self().First();
        return SampledLiteral(op, d, s + first, self().Count(n), self().Factor());
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// Half size: every second column and row. The phase is one bit: whether
// the next column is an odd one.
struct HalfScale : SampledScale<HalfScale> {
    int32_t odd = 0;
    int32_t Shrunk(int32_t w) const { return (w >> 1) + (w & 1); }
    int32_t Factor() const { return 2; }
    int32_t Between() const { return 1; }
    void BeginRow() { odd = 0; }
    int32_t First() const { return odd; }
    int32_t Count(int32_t n) {
        const int32_t k = (n + 1 - odd) >> 1;
        odd ^= n & 1;
        return k;
    }
};

// The scale tables' rows: kScaleDivisors divisors, 1 to 18.
constexpr int32_t kScaleDivisors = 18;

// Divisor d from 1 to kScaleDivisors: how many columns a run of n keeps
// and the phase it hands on come from the quotient and remainder tables'
// row d - 1 at n, so a row costs no division. Every n that reaches Count is
// a run length or a piece of one (below 256).
struct ReducedScale : SampledScale<ReducedScale> {
    int32_t d;
    const uint8_t* quotient;
    const uint8_t* remainder;
    int32_t p = 1;
    explicit ReducedScale(int32_t divisor)
        : d(divisor), quotient(ScaleQuotientTable[divisor - 1]), remainder(ScaleRemainderTable[divisor - 1]) {}
    int32_t Shrunk(int32_t w) const { return w / d + (w % d != 0); }
    int32_t Factor() const { return d; }
    int32_t Between() const { return d - 1; }
    void BeginRow() { p = 1; }
    int32_t First() const { return p - 1; }
    int32_t Count(int32_t n) {
        int32_t k = quotient[n];
        const int32_t r = remainder[n];
        if (r != 0) {
            p -= r;
            if (p <= 0) {
                p += d;
                ++k;
            }
        }
        return k;
    }
};

// ---- Row walks ---------------------------------------------------------------

// Steps over one row without drawing.
RLE_INLINE const uint8_t* SkipRow(const uint8_t* p) {
    for (;;) {
        const uint8_t c = *p++;
        if (c == 0) return p;
        p += c > 0x80 ? (c & 0x7F) : 1;
    }
}

// Draws m sprite pixels of an opaque run at d (a literal's bytes from s, a
// repeat's value v); returns the drawn columns.
template <class Scale, class Op>
RLE_INLINE int32_t DrawPart(Scale& scale, Op& op, uint8_t* d, bool literal, const uint8_t* s, uint8_t v, int32_t m) {
    return literal ? scale.Literal(op, d, s, m) : scale.Repeat(op, d, m, v);
}

// The rest of a row with no edge to test, from d on. Most rows open with
// a gap, and most end with a gap or a literal: the opening gap is passed
// before the loop, and a gap or literal that the row's end follows ends
// the row there, so none of them goes round the loop's tests once more.
template <class Scale, class Op>
RLE_INLINE const uint8_t* RowFree(Scale& scale, Op& op, const uint8_t* p, uint8_t* d) {
    if (*p == 0x80) {
        d += scale.Advance(p[1]);
        p += 2;
    }
    for (;;) {
        const uint8_t c = *p++;
        // A repeat or the row's end first: one test tells them from the rest.
        if (c < 0x80) {
            if (c == 0) return p;
            d += scale.Repeat(op, d, c, *p++);
        } else if (c == 0x80) {
            d += scale.Advance(*p++);
            if (*p == 0) return p + 1;
        } else {
            const int32_t n = c & 0x7F;
            d += scale.Literal(op, d, p, n);
            p += n;
            if constexpr (!Op::kCanStop) {
                if (*p == 0) return p + 1;
            }
        }
        if constexpr (Op::kCanStop) {
            if (op.stopped) return p;
        }
    }
}

// Where a row cut at the right leaves the rows: at the next row when the
// walk goes on from there (`toEnd`), else anywhere (the walk takes the next
// row from the row starts).
RLE_INLINE const uint8_t* RowEnd(const uint8_t* p, bool toEnd) { return toEnd ? SkipRow(p) : p; }

// The rest of a row from d on, `room` sprite pixels (above 0) before the
// right limit.
template <class Scale, class Op>
RLE_INLINE const uint8_t* RowRight(Scale& scale, Op& op, const uint8_t* p, uint8_t* d, int32_t room, bool toEnd) {
    for (;;) {
        const uint8_t c = *p++;
        if (c == 0) return p;
        if (c == 0x80) {
            const int32_t n = *p++;
            room -= n;
            if (room <= 0) return RowEnd(p, toEnd);
            d += scale.Advance(n);
            continue;
        }
        const bool literal = c > 0x80;
        const int32_t n = literal ? (c & 0x7F) : c;
        if (n >= room) {
            DrawPart(scale, op, d, literal, p, *p, room);
            return RowEnd(p + (literal ? n : 1), toEnd);
        }
        d += DrawPart(scale, op, d, literal, p, *p, n);
        p += literal ? n : 1;
        room -= n;
        if constexpr (Op::kCanStop) {
            if (op.stopped) return p;
        }
    }
}

// A row cut at the left (and, with `kRight`, at the right): `hide` sprite
// pixels (above 0) lie left of the left limit, `room` before the right
// one. No pointer is formed left of the left limit.
template <bool kRight, class Scale, class Op>
RLE_INLINE const uint8_t* RowLeft(Scale& scale, Op& op, const uint8_t* p, uint8_t* rowBase, int32_t x, int32_t hide,
                              int32_t room, bool toEnd) {
    int32_t column = 0;   // drawn columns passed, from x
    for (;;) {
        const uint8_t c = *p++;
        if (c == 0) return p;
        if (c == 0x80) {
            const int32_t n = *p++;
            column += scale.Advance(n);
            hide -= n;
            room -= n;
            if (hide <= 0) break;
            continue;
        }
        const bool literal = c > 0x80;
        const int32_t n = literal ? (c & 0x7F) : c;
        if (n <= hide) {
            column += scale.Advance(n);
            p += literal ? n : 1;
            hide -= n;
            room -= n;
            if (hide <= 0) break;
            continue;
        }
        // The run crosses the left limit: its first `hide` pixels stay hidden.
        column += scale.Advance(hide);
        room -= hide;
        const uint8_t* s = p + (literal ? hide : 0);
        const uint8_t v = *p;
        int32_t m = n - hide;
        p += literal ? n : 1;
        uint8_t* d = rowBase + x + column;
        if constexpr (kRight) {
            if (room <= 0) return RowEnd(p, toEnd);
            if (m >= room) {
                DrawPart(scale, op, d, literal, s, v, room);
                return RowEnd(p, toEnd);
            }
            room -= m;
        }
        column += DrawPart(scale, op, d, literal, s, v, m);
        if constexpr (Op::kCanStop) {
            if (op.stopped) return p;
        }
        break;
    }
    uint8_t* d = rowBase + x + column;
    if constexpr (kRight) {
        if (room <= 0) return RowEnd(p, toEnd);
        return RowRight(scale, op, p, d, room, toEnd);
    } else {
        return RowFree(scale, op, p, d);
    }
}

// An unclipped row of the outlined draw. Each gap (skip run) but the row's
// first gets a left outline pixel (its column 1, or 0 when one column wide);
// each gap that is not the row's last run gets a right one (its column
// n - 2, or n - 1 when one column wide). Empty gaps get none.
RLE_INLINE const uint8_t* RowOutlined(OutlineOp& op, const uint8_t* p, uint8_t* d) {
    int32_t remaining = op.width;
    bool first = true;
    for (;;) {
        const uint8_t c = *p++;
        if (c == 0) return p;
        if (c == 0x80) {
            const int32_t n = *p++;
            remaining -= n;
            if (n > 0) {
                if (first)
                    first = false;
                else
                    d[n >= 2 ? 1 : 0] = op.colour;
                if (remaining > 0) d[n >= 2 ? n - 2 : n - 1] = op.colour;
            }
            d += n;
        } else if (c > 0x80) {
            const int32_t n = c & 0x7F;
            op.Literal(d, p, n);
            remaining -= n;
            d += n;
            p += n;
        } else {
            op.Repeat(d, c, *p++);
            remaining -= c;
            d += c;
        }
    }
}

// One drawn row of the clip case kCut from the sprite row at p; returns
// where the walk stands in the sprite's rows after it (see RowEnd).
template <Cut kCut, class Scale, class Op>
RLE_INLINE const uint8_t* DrawRow(Scale& scale, Op& op, const uint8_t* p, uint8_t* rowBase, int32_t x, int32_t py,
                                  int32_t hide, int32_t room, bool toEnd) {
    op.BeginRow(rowBase, py);
    scale.BeginRow();
    if constexpr (kCut == Cut::None && Op::kOutlines)
        return RowOutlined(op, p, rowBase + x);
    else if constexpr (kCut == Cut::None)
        return RowFree(scale, op, p, rowBase + x);
    else if constexpr (kCut == Cut::Right)
        return RowRight(scale, op, p, rowBase + x, room, toEnd);
    else
        return RowLeft<kCut == Cut::Both>(scale, op, p, rowBase, x, hide, room, toEnd);
}

// ---- The walk ----------------------------------------------------------------

// The vertical clip, the row skip, the lock, every drawn row, the unlock.
// L and R are the clamped column limits the classification chose.
template <Cut kCut, class Scale, class Op>
RLE_INLINE void WalkRows(const Target& t, const Clip& clip, const Sprite* sprite, Scale scale, int32_t x, int32_t y,
                         int32_t L, int32_t R, Op& op) {
    int32_t T = clip.top;
    if (T < 0)
        T = 0;
    else if (T > t.height)
        return;
    int32_t B = clip.bottom;
    if (B > t.height)
        B = t.height;
    else if (B < 0)
        return;
    const int64_t h = scale.Shrunk(sprite->height);
    int64_t top = y;
    if (T >= top + h || B <= top) return;
    int64_t rows = h;
    if (top + h > B) rows -= top + h - B;
    int64_t skip = 0;
    if (T > top) {
        skip = T - top;
        rows -= skip;
        top = T;
    }
    if (rows <= 0) return;
    // The sprite row drawn next: taken from the row starts when the sprite
    // has them, else reached by walking the rows before it. What the rows
    // need is held in locals: the walk's byte stores may alias any memory,
    // so a field read through a pointer would be read again for every row.
    const int32_t f = scale.Factor();
    const uint16_t* const starts = sprite->rowStarts;
    const uint8_t* const spriteRows = sprite->rows;
    const int64_t pitch = t.pitch;
    int64_t row = skip * f;
    const uint8_t* p = spriteRows;
    if (!starts)
        for (int64_t i = row; i > 0; --i) p = SkipRow(p);

    uint8_t* pixels = t.lock ? t.lock(t.context) : nullptr;
    if (!pixels) return;
    const int32_t hide = kCut == Cut::Left || kCut == Cut::Both ? (L - x) * f : 0;
    const int32_t room = kCut == Cut::Right || kCut == Cut::Both ? (R - x) * f : 0;
    uint8_t* rowBase = pixels + top * pitch;
    if (starts) {
        // Every row from its own start: no row waits for the one before.
        for (int64_t r = 0; r < rows; ++r, rowBase += pitch, row += f) {
            DrawRow<kCut>(scale, op, spriteRows + starts[row], rowBase, x, int32_t(top + r), hide, room, false);
            if constexpr (Op::kCanStop) {
                if (op.stopped) break;
            }
        }
    } else {
        for (int64_t r = 0; r < rows; ++r, rowBase += pitch) {
            p = DrawRow<kCut>(scale, op, p, rowBase, x, int32_t(top + r), hide, room, true);
            if constexpr (Op::kCanStop) {
                if (op.stopped) break;
            }
            if (r + 1 < rows)
                for (int32_t k = scale.Between(); k > 0; --k) p = SkipRow(p);
        }
    }
    if (t.unlock) t.unlock(t.context);
}

// Each walk is a function of its own that starts on a 64-byte line: where
// its row loop falls among the fetch lines changes its speed by up to a
// sixth, and this keeps that place from moving with whatever code the
// linker puts before it.
template <Cut kCut, class Scale, class Op>
[[gnu::noinline, gnu::aligned(64)]] void Walk(const Target& t, const Clip& clip, const Sprite* sprite, Scale scale,
                                              int32_t x, int32_t y, int32_t L, int32_t R, Op& op) {
    WalkRows<kCut>(t, clip, sprite, scale, x, y, L, R, op);
}

// The full-size walks, the draws of nearly every frame, once more in the
// VEX encoding where the processor has it (chosen once, at start-up): the
// same loop in the three-operand forms, without the register copies of
// the older encoding, drew unclipped sprites 7 to 10 percent faster as
// measured. The walk and every run store are inlined into it, so the whole
// loop is compiled that way; under the address sanitizer the compiler
// chooses what to inline, and there the one walk serves.
#if defined(__x86_64__) && !defined(RLE_SANITIZED)
#define RLE_VEX_WALKS 1
template <Cut kCut, class Scale, class Op>
[[gnu::noinline, gnu::aligned(64), gnu::target("avx")]] void WalkVex(const Target& t, const Clip& clip,
                                                                      const Sprite* sprite, Scale scale, int32_t x,
                                                                      int32_t y, int32_t L, int32_t R, Op& op) {
    WalkRows<kCut>(t, clip, sprite, scale, x, y, L, R, op);
}
inline const bool kVexWalks = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();
#endif

template <Cut kCut, class Scale, class Op>
RLE_INLINE void WalkCut(const Target& t, const Clip& clip, const Sprite* sprite, Scale scale, int32_t x, int32_t y,
                        int32_t L, int32_t R, Op& op) {
#ifdef RLE_VEX_WALKS
    if constexpr (std::is_same_v<Scale, FullScale>) {
        if (kVexWalks) return WalkVex<kCut>(t, clip, sprite, scale, x, y, L, R, op);
    }
#endif
    Walk<kCut>(t, clip, sprite, scale, x, y, L, R, op);
}

// The clip classification: which edges cut a sprite of drawn width w at
// column x, and the clamped limits. False when nothing is to be drawn.
inline bool Classify(const Target& t, const Clip& clip, int32_t x, int32_t w, Cut* cut, int32_t* L, int32_t* R) {
    int32_t l = clip.left;
    if (l < 0)
        l = 0;
    else if (l > t.width)
        return false;
    int32_t r = clip.right;
    if (r > t.width)
        r = t.width;
    else if (r < 0)
        return false;
    const int64_t e = int64_t(x) + w;
    if (x < l) {
        if (e > r)
            *cut = Cut::Both;
        else if (e > l)
            *cut = Cut::Left;
        else
            return false;
    } else {
        if (x >= r) return false;
        *cut = e > r ? Cut::Right : Cut::None;
    }
    *L = l;
    *R = r;
    return true;
}

// A whole draw: the classification, then the walk of the chosen case.
// Sprites narrower or lower than 1 pixel draw nothing.
template <class Scale, class Op>
void Draw(const Target& t, const Clip& clip, const Sprite* sprite, int32_t x, int32_t y, Op& op, Scale scale = Scale{}) {
    if (!sprite || sprite->width < 1 || sprite->height < 1 || !sprite->rows) return;
    Cut cut;
    int32_t L, R;
    if (!Classify(t, clip, x, scale.Shrunk(sprite->width), &cut, &L, &R)) return;
    switch (cut) {
        case Cut::None: WalkCut<Cut::None>(t, clip, sprite, scale, x, y, L, R, op); break;
        case Cut::Left: WalkCut<Cut::Left>(t, clip, sprite, scale, x, y, L, R, op); break;
        case Cut::Right: WalkCut<Cut::Right>(t, clip, sprite, scale, x, y, L, R, op); break;
        case Cut::Both: WalkCut<Cut::Both>(t, clip, sprite, scale, x, y, L, R, op); break;
    }
}

}  // namespace rle

#undef RLE_INLINE
#undef RLE_SANITIZED
#undef RLE_VEX_WALKS
