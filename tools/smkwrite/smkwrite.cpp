// Smacker version 2 encoder. The file is a 104-byte header, the frame sizes
// and frame types, the four block trees, then the frames; each frame is an
// optional palette chunk, the sound chunks of its tracks and the video bit
// stream. Bit streams are read least significant bit first.
#include "smkwrite/smkwrite.h"

#include <algorithm>
#include <map>
#include <queue>
#include <tuple>

namespace smkwrite {
namespace {

// ---- Bits -------------------------------------------------------------------
class BitWriter {
public:
    void Put(uint64_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if ((bit_ & 7) == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= uint8_t(1u << (bit_ & 7));
            ++bit_;
        }
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bit_ = 0;
};

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

void SetU32(std::vector<uint8_t>* out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// ---- Huffman trees ------------------------------------------------------------
using Freq = std::map<uint32_t, uint64_t>;

struct Code {
    uint64_t bits = 0;   // bit k: the branch taken at depth k (0 first, 1 second)
    int length = 0;
};

struct Tree {
    struct Node {
        int32_t child[2] = {-1, -1};
        uint32_t symbol = 0;
        bool leaf() const { return child[0] < 0; }
    };
    std::vector<Node> nodes;
    int32_t root = -1;
    std::map<uint32_t, Code> codes;

    bool Empty() const { return root < 0; }
    void Emit(BitWriter* w, uint32_t symbol) const {
        const Code& c = codes.at(symbol);
        w->Put(c.bits, c.length);
    }
};

int Depth(const Tree& t, int32_t node) {
    const Tree::Node& n = t.nodes[size_t(node)];
    if (n.leaf()) return 0;
    return 1 + std::max(Depth(t, n.child[0]), Depth(t, n.child[1]));
}

void AssignCodes(Tree* t, int32_t node, uint64_t bits, int length) {
    const Tree::Node n = t->nodes[size_t(node)];
    if (n.leaf()) {
        t->codes[n.symbol] = Code{bits, length};
        return;
    }
    AssignCodes(t, n.child[0], bits, length + 1);
    AssignCodes(t, n.child[1], bits | (uint64_t(1) << length), length + 1);
}

Tree BuildOnce(const Freq& freq) {
    Tree t;
    // (weight, order, node): ties break on creation order, so the tree is the
    // same on every run.
    using Item = std::tuple<uint64_t, uint32_t, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    uint32_t order = 0;
    for (const auto& [symbol, weight] : freq) {
        Tree::Node n;
        n.symbol = symbol;
        t.nodes.push_back(n);
        queue.emplace(weight, order++, int32_t(t.nodes.size() - 1));
    }
    if (queue.empty()) return t;
    while (queue.size() > 1) {
        auto [wa, oa, a] = queue.top();
        queue.pop();
        auto [wb, ob, b] = queue.top();
        queue.pop();
        (void)oa;
        (void)ob;
        Tree::Node n;
        n.child[0] = a;
        n.child[1] = b;
        t.nodes.push_back(n);
        queue.emplace(wa + wb, order++, int32_t(t.nodes.size() - 1));
    }
    t.root = std::get<2>(queue.top());
    AssignCodes(&t, t.root, 0, 0);
    return t;
}

// A Huffman tree no deeper than maxDepth: flatter weights until it fits.
Tree BuildTree(Freq freq, int maxDepth) {
    for (;;) {
        Tree t = BuildOnce(freq);
        if (t.Empty() || Depth(t, t.root) <= maxDepth) return t;
        for (auto& entry : freq) entry.second = (entry.second >> 1) | 1;
    }
}

// The decoders limit 8-bit trees to 27 levels; big trees to a few hundred.
constexpr int kSmallTreeDepth = 24;
constexpr int kBigTreeDepth = 48;

// 8-bit tree: node 1, first branch, second branch; leaf 0 then the byte.
void PutSmallTree(BitWriter* w, const Tree& t, int32_t node) {
    const Tree::Node& n = t.nodes[size_t(node)];
    if (n.leaf()) {
        w->Put(0, 1);
        w->Put(n.symbol, 8);
        return;
    }
    w->Put(1, 1);
    PutSmallTree(w, t, n.child[0]);
    PutSmallTree(w, t, n.child[1]);
}

// One 16-bit "big" tree: two 8-bit trees for the low and high bytes of its
// leaves, three cache values, the tree itself (leaves coded through the two
// byte trees) and an end bit. The cache values are chosen outside the tree's
// symbols, so the decoder's recent-value cache never touches a real leaf.
struct BigTree {
    Tree tree, low, high;
    uint16_t escapes[3] = {0, 0, 0};

    explicit BigTree(const Freq& freq) {
        tree = BuildTree(freq, kBigTreeDepth);
        Freq lowFreq, highFreq;
        for (const auto& entry : freq) {
            ++lowFreq[entry.first & 0xFF];
            ++highFreq[entry.first >> 8];
        }
        low = BuildTree(lowFreq, kSmallTreeDepth);
        high = BuildTree(highFreq, kSmallTreeDepth);
        int found = 0;
        for (uint32_t v = 0xFFFF; found < 3; --v)
            if (!freq.count(v)) escapes[found++] = uint16_t(v);
    }

    // Entries of the decoder's table: nodes and leaves, plus the cache.
    uint32_t TableBytes() const { return uint32_t(tree.nodes.size() + 3) * 4; }

    void PutLeaves(BitWriter* w, int32_t node) const {
        const Tree::Node& n = tree.nodes[size_t(node)];
        if (n.leaf()) {
            w->Put(0, 1);
            low.Emit(w, n.symbol & 0xFF);
            high.Emit(w, n.symbol >> 8);
            return;
        }
        w->Put(1, 1);
        PutLeaves(w, n.child[0]);
        PutLeaves(w, n.child[1]);
    }

    void Put(BitWriter* w) const {
        w->Put(1, 1);   // low-byte tree present
        PutSmallTree(w, low, low.root);
        w->Put(0, 1);
        w->Put(1, 1);   // high-byte tree present
        PutSmallTree(w, high, high.root);
        w->Put(0, 1);
        for (uint16_t e : escapes) w->Put(e, 16);
        PutLeaves(w, tree.root);
        w->Put(0, 1);
    }
};

// ---- Video blocks ----------------------------------------------------------------
enum TreeId { kMmap = 0, kMclr = 1, kFull = 2, kType = 3, kTreeCount = 4 };
enum BlockKind : uint8_t { kMono = 0, kFullBlock = 1, kSkip = 2, kFill = 3 };

const uint16_t kBlockRuns[64] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12,  13,  14,   15,   16,
                                 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,  28,  29,  30,   31,   32,
                                 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,  44,  45,  46,   47,   48,
                                 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 128, 256, 512, 1024, 2048};

struct Block {
    BlockKind kind = kSkip;
    uint16_t colour = 0;   // fill colour; two-colour block: high << 8 | low
    uint16_t map = 0;      // two-colour block: bit 4 * row + column set = high colour
    uint16_t pairs[8] = {};   // full block: two words a row, right pair first
};

Block Classify(const Movie& m, const Frame& f, const Frame* prev, uint32_t bx, uint32_t by) {
    uint8_t px[4][4];
    bool same = prev != nullptr;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c) {
            size_t at = size_t(by * 4 + r) * m.width + bx * 4 + c;
            px[r][c] = f.pixels[at];
            if (same && prev->pixels[at] != px[r][c]) same = false;
        }
    Block b;
    if (same) return b;
    uint8_t lo = px[0][0], hi = px[0][0];
    bool two = true;
    for (auto& row : px)
        for (uint8_t v : row) {
            if (v == lo || v == hi) continue;
            if (lo == hi) {
                hi = v;
            } else {
                two = false;
            }
        }
    if (lo == hi) {
        b.kind = kFill;
        b.colour = lo;
    } else if (two) {
        if (lo > hi) std::swap(lo, hi);
        b.kind = kMono;
        b.colour = uint16_t(hi << 8 | lo);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (px[r][c] == hi) b.map |= uint16_t(1u << (4 * r + c));
    } else {
        b.kind = kFullBlock;
        for (int r = 0; r < 4; ++r) {
            b.pairs[2 * r] = uint16_t(px[r][2] | px[r][3] << 8);
            b.pairs[2 * r + 1] = uint16_t(px[r][0] | px[r][1] << 8);
        }
    }
    return b;
}

bool SameRun(const Block& a, const Block& b) {
    if (a.kind != b.kind) return false;
    return a.kind != kFill || a.colour == b.colour;
}

int RunIndex(size_t remaining) {
    int best = 0;
    for (int i = 0; i < 64; ++i)
        if (kBlockRuns[i] <= remaining) best = i;
    return best;
}

// Walks one frame's blocks in order and hands every coded value to emit(tree,
// value). Returns whether a block was skipped (the frame is then no key frame).
template <class Emit>
bool EncodeVideo(const Movie& m, const Frame& f, const Frame* prev, Emit emit) {
    const uint32_t bw = m.width / 4, bh = m.height / 4;
    std::vector<Block> blocks;
    blocks.reserve(size_t(bw) * bh);
    for (uint32_t by = 0; by < bh; ++by)
        for (uint32_t bx = 0; bx < bw; ++bx) blocks.push_back(Classify(m, f, prev, bx, by));
    bool skipped = false;
    size_t i = 0;
    while (i < blocks.size()) {
        size_t end = i + 1;
        while (end < blocks.size() && SameRun(blocks[i], blocks[end])) ++end;
        while (i < end) {
            int index = RunIndex(end - i);
            size_t run = kBlockRuns[index];
            const Block& first = blocks[i];
            uint32_t type = uint32_t(first.kind) | uint32_t(index) << 2;
            if (first.kind == kFill) type |= uint32_t(first.colour) << 8;
            emit(kType, type);
            for (size_t k = i; k < i + run; ++k) {
                const Block& b = blocks[k];
                if (b.kind == kMono) {
                    emit(kMclr, b.colour);
                    emit(kMmap, b.map);
                } else if (b.kind == kFullBlock) {
                    for (uint16_t p : b.pairs) emit(kFull, p);
                }
            }
            if (first.kind == kSkip) skipped = true;
            i += run;
        }
    }
    return skipped;
}

// ---- Palette chunk ----------------------------------------------------------------
// Size byte (4-byte units, itself included), then entries: 0x80 | (n - 1)
// keeps n entries, otherwise three 6-bit values make one new entry.
std::vector<uint8_t> PaletteChunk(const std::array<uint8_t, 768>& rgb, std::array<uint8_t, 768>* shown, bool full) {
    std::array<uint8_t, 768> next;
    for (size_t i = 0; i < 768; ++i) next[i] = uint8_t(rgb[i] >> 2);
    std::vector<uint8_t> out{0};
    int entry = 0;
    while (entry < 256) {
        int keep = 0;
        while (!full && entry + keep < 256 && keep < 128 &&
               std::equal(&next[size_t(entry + keep) * 3], &next[size_t(entry + keep) * 3 + 3],
                          &(*shown)[size_t(entry + keep) * 3]))
            ++keep;
        if (keep > 0) {
            out.push_back(uint8_t(0x80 | (keep - 1)));
            entry += keep;
            continue;
        }
        for (int c = 0; c < 3; ++c) out.push_back(next[size_t(entry) * 3 + size_t(c)]);
        ++entry;
    }
    while (out.size() % 4) out.push_back(0);
    out[0] = uint8_t(out.size() / 4);
    *shown = next;
    return out;
}

// ---- Sound chunk ----------------------------------------------------------------
// Unpacked size, then bits: data present, stereo, 16-bit; one byte tree per
// channel (two for 16-bit: low, high); the first sample of each channel as it
// is; then the difference of each further sample from the previous sample of
// its channel, coded through the trees.
bool SoundChunk(const AudioTrack& t, const std::vector<uint8_t>& pcm, std::vector<uint8_t>* out) {
    const size_t sampleBytes = size_t(t.bits / 8);
    const size_t channels = size_t(t.channels);
    if (pcm.empty() || pcm.size() % (sampleBytes * channels) != 0) return false;
    const bool stereo = channels == 2, wide = t.bits == 16;
    const uint32_t mask = wide ? 0xFFFF : 0xFF;
    std::vector<uint32_t> s(pcm.size() / sampleBytes);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = wide ? uint32_t(pcm[2 * i] | pcm[2 * i + 1] << 8) : pcm[i];
    auto delta = [&](size_t i) { return (s[i] - s[i - channels]) & mask; };

    const int treeCount = 1 << (int(wide) + int(stereo));
    std::vector<Freq> freq(static_cast<size_t>(treeCount));
    for (size_t i = channels; i < s.size(); ++i) {
        size_t ch = i & (stereo ? 1 : 0);
        uint32_t d = delta(i);
        if (wide) {
            ++freq[2 * ch][d & 0xFF];
            ++freq[2 * ch + 1][d >> 8];
        } else {
            ++freq[ch][d];
        }
    }
    std::vector<Tree> trees;
    for (Freq& f : freq) {
        if (f.empty()) f[0] = 1;
        trees.push_back(BuildTree(f, kSmallTreeDepth));
    }
    BitWriter w;
    w.Put(1, 1);
    w.Put(stereo, 1);
    w.Put(wide, 1);
    for (const Tree& tree : trees) {
        w.Put(1, 1);
        PutSmallTree(&w, tree, tree.root);
        w.Put(0, 1);
    }
    for (int ch = int(stereo); ch >= 0; --ch) {
        uint32_t first = s[size_t(ch)];
        if (wide) {
            w.Put(((first & 0xFF) << 8) | (first >> 8), 16);   // stored high byte first
        } else {
            w.Put(first, 8);
        }
    }
    for (size_t i = channels; i < s.size(); ++i) {
        size_t ch = i & (stereo ? 1 : 0);
        uint32_t d = delta(i);
        if (wide) {
            trees[2 * ch].Emit(&w, d & 0xFF);
            trees[2 * ch + 1].Emit(&w, d >> 8);
        } else {
            trees[ch].Emit(&w, d);
        }
    }
    const std::vector<uint8_t>& bits = w.Bytes();
    PutU32(out, uint32_t(8 + bits.size()));
    PutU32(out, uint32_t(pcm.size()));
    out->insert(out->end(), bits.begin(), bits.end());
    return true;
}

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

int32_t RateForFps(uint32_t fps) {
    if (fps == 0) return 0;
    return -int32_t((100000u + fps / 2) / fps);
}

bool Write(const Movie& m, std::vector<uint8_t>* out, std::string* error) {
    out->clear();
    if (m.tracks.size() > size_t(kMaxTracks)) return Fail(error, "more than 7 sound tracks");
    for (const AudioTrack& t : m.tracks)
        if ((t.bits != 8 && t.bits != 16) || (t.channels != 1 && t.channels != 2) || t.rate == 0 ||
            t.rate > 0xFFFFFF)
            return Fail(error, "unsupported sound format");
    const size_t framePixels = size_t(m.width) * m.height;
    for (const Frame& f : m.frames)
        if (f.pixels.size() != framePixels) return Fail(error, "frame of the wrong size");

    // The stored frames: the movie's own, then the ring frame (the first
    // frame again, reached from the last).
    std::vector<const Frame*> frames;
    for (const Frame& f : m.frames) frames.push_back(&f);
    const bool ring = (m.flags & kRingFrame) != 0 && !m.frames.empty();
    if (ring) frames.push_back(&m.frames[0]);
    auto prevOf = [&](size_t i) -> const Frame* {
        if (i == 0 || (ring && i + 1 == frames.size())) return nullptr;
        return frames[i - 1];
    };

    // Pass 1: the symbols of every frame make the four trees.
    Freq freq[kTreeCount];
    for (size_t i = 0; i < frames.size(); ++i)
        EncodeVideo(m, *frames[i], prevOf(i), [&](int tree, uint32_t v) { ++freq[tree][v]; });
    if (freq[kType].empty()) freq[kType][kSkip] = 1;   // a movie without blocks still has a type tree
    std::vector<BigTree> trees;
    for (const Freq& f : freq) trees.emplace_back(f);
    BitWriter treeBits;
    for (int i = 0; i < kTreeCount; ++i) {
        if (trees[size_t(i)].tree.Empty()) {
            treeBits.Put(0, 1);
            continue;
        }
        treeBits.Put(1, 1);
        trees[size_t(i)].Put(&treeBits);
    }

    // Pass 2: the frames.
    std::vector<std::vector<uint8_t>> data;
    std::vector<uint8_t> types;
    std::vector<bool> key;   // every block coded
    std::vector<uint32_t> largestSound(kMaxTracks, 0);
    std::vector<bool> soundPresent(kMaxTracks, false);
    std::array<uint8_t, 768> shown{};
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = *frames[i];
        std::vector<uint8_t> d;
        uint8_t type = 0;
        if (i == 0 || f.newPalette || prevOf(i) == nullptr) {
            std::vector<uint8_t> chunk = PaletteChunk(f.palette, &shown, i == 0);
            d.insert(d.end(), chunk.begin(), chunk.end());
            type |= 1;
        }
        for (size_t t = 0; t < m.tracks.size(); ++t) {
            if (f.audio[t].empty()) continue;
            if (!SoundChunk(m.tracks[t], f.audio[t], &d)) return Fail(error, "sound that is not whole samples");
            type |= uint8_t(2u << t);
            soundPresent[t] = true;
            largestSound[t] = std::max(largestSound[t], uint32_t(f.audio[t].size()));
        }
        BitWriter video;
        bool skipped = EncodeVideo(m, f, prevOf(i), [&](int tree, uint32_t v) { trees[size_t(tree)].tree.Emit(&video, v); });
        d.insert(d.end(), video.Bytes().begin(), video.Bytes().end());
        if (video.Bytes().empty()) d.push_back(0);   // decoders refuse a frame without video bytes
        while (d.size() % 4) d.push_back(0);
        types.push_back(type);
        key.push_back(!skipped);
        data.push_back(std::move(d));
    }

    // Header.
    out->insert(out->end(), {'S', 'M', 'K', '2'});
    PutU32(out, m.width);
    PutU32(out, m.height);
    PutU32(out, uint32_t(m.frames.size()));
    PutU32(out, uint32_t(m.rate));
    PutU32(out, ring ? m.flags : (m.flags & ~kRingFrame));
    for (int t = 0; t < kMaxTracks; ++t) PutU32(out, largestSound[size_t(t)]);
    PutU32(out, uint32_t(treeBits.Bytes().size()));
    for (const BigTree& t : trees) PutU32(out, t.tree.Empty() ? 0 : t.TableBytes());
    for (int t = 0; t < kMaxTracks; ++t) {
        uint32_t word = 0;
        if (size_t(t) < m.tracks.size()) {
            const AudioTrack& a = m.tracks[size_t(t)];
            word = a.rate | 0x80000000u;   // packed
            if (soundPresent[size_t(t)]) word |= 0x40000000u;
            if (a.bits == 16) word |= 0x20000000u;
            if (a.channels == 2) word |= 0x10000000u;
        }
        PutU32(out, word);
    }
    PutU32(out, 0);
    const size_t sizesAt = out->size();
    for (size_t i = 0; i < data.size(); ++i) PutU32(out, 0);
    out->insert(out->end(), types.begin(), types.end());
    out->insert(out->end(), treeBits.Bytes().begin(), treeBits.Bytes().end());
    for (size_t i = 0; i < data.size(); ++i) {
        uint32_t word = uint32_t(data[i].size());
        if (key[i]) word |= 1;
        SetU32(out, sizesAt + 4 * i, word);
        out->insert(out->end(), data[i].begin(), data[i].end());
    }
    return true;
}

}  // namespace smkwrite
