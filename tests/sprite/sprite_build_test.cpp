// The builder over ports and files: encoding port rectangles, joining
// sprite files, and builds that fail without leaving a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "display/ports.h"
#include "sprite/rle_encode.h"
#include "sprite/sprite_build.h"
#include "sprite_fixture.h"
#include "support/fixture.h"

using namespace spritetest;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file. Binary mode keeps
// the bytes as stored, so two reads can be compared exactly.
Bytes ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A sprite file of n generated sprites; returns the pictures.
std::vector<Picture> MakeFile(const std::string& path, int n, unsigned seed) {
    // The pictures depend on the seed alone, so a test passes different seeds to get inputs that
    // can be told apart.
    std::mt19937 rng(seed);
    SpriteFileImage image;
    std::vector<Picture> pics;
    for (int k = 0; k < n; ++k) {
        // The sizes run from 1 x 1 to 30 x 20, so no sprite is empty, and k % 3 takes the three
        // kinds in turn.
        Picture pic = RandomPicture(rng, 1 + int(rng() % 30), 1 + int(rng() % 20), Kind(k % 3));
        Bytes px(pic.px.size());
        // Clear pixels are stored as 0, the value the encoder is told to leave out. An opaque 0
        // would read back as clear and no longer match its picture.
        for (size_t i = 0; i < px.size(); ++i) px[i] = pic.px[i] == kClear ? 0 : uint8_t(pic.px[i]);
        // The view only points into px, which is gone after this pass, so AddBox must have taken
        // the pixels by the time it returns.
        PixelView view{px.data(), pic.w, pic.w, pic.h};
        EXPECT_EQ(image.AddBox(view, Rect16{0, 0, int16_t(pic.w), int16_t(pic.h)}, 0, int16_t(k), 0), 1);
        pics.push_back(pic);
    }
    EXPECT_EQ(WriteSpriteFile(path.c_str(), image.Finish()), 1);
    return pics;
}

// Every sprite of a file, decoded.
std::vector<Picture> ReadFile(const std::string& path) {
    // Any failure to open or read returns an empty list, which the caller sees as a wrong count.
    std::vector<Picture> out;
    int16_t slot = -1;
    int32_t n = 0;
    if (!SpriteFileOpen(path.c_str(), &slot, &n)) return out;
    const SpriteFileHeader* h = nullptr;
    SpriteFileGetHeader(slot, &h);
    // Whole 8-byte words keep the records aligned, and the + 1 covers the remainder: 20 bytes need
    // 20 / 8 + 1 = 3 words.
    std::vector<uint64_t> block(size_t(SpriteSetBlockSize(n, h->totalSize) / 8 + 1));
    std::vector<Sprite*> table(static_cast<size_t>(n));
    if (SpriteFileReadRange(slot, 0, n - 1, block.data(), int64_t(block.size() * 8), table.data(), nullptr)) {
        for (Sprite* s : table) {
            Picture p;
            DecodeRows(s->rows, size_t(s->rowBytes), s->width, s->height, &p);
            out.push_back(p);
        }
    }
    SpriteFileClose(slot);
    return out;
}

class SpriteBuild : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        InitSpriteTables();
    }
};

}  // namespace

TEST_F(SpriteBuild, MergeJoinsFilesInOrder) {
    const std::string a = dir.path() + "/a.obj", b = dir.path() + "/b.obj", out = dir.path() + "/ab.obj";
    std::vector<Picture> pics = MakeFile(a, 5, 1);
    std::vector<Picture> more = MakeFile(b, 3, 2);
    pics.insert(pics.end(), more.begin(), more.end());
    const char* inputs[] = {a.c_str(), b.c_str()};
    ASSERT_EQ(SpriteFileMerge(out.c_str(), inputs, 2), 1);
    std::vector<Picture> back = ReadFile(out);
    // Stops here on a wrong count, since the loop below indexes back by the positions in pics.
    ASSERT_EQ(back.size(), pics.size());
    for (size_t i = 0; i < pics.size(); ++i) EXPECT_EQ(back[i].px, pics[i].px) << i;
}

TEST_F(SpriteBuild, FailedBuildsLeaveNoFileAndKeepTheOldOne) {
    const std::string a = dir.path() + "/a.obj", out = dir.path() + "/out.obj";
    MakeFile(a, 2, 3);
    const std::string missing = dir.path() + "/missing.obj";
    // The good input comes first, so the merge has already got a valid sprite file when it meets
    // the missing one.
    const char* inputs[] = {a.c_str(), missing.c_str()};
    EXPECT_EQ(SpriteFileMerge(out.c_str(), inputs, 2), 0);
    EXPECT_FALSE(fs::exists(out));
    // A broken input: the merge fails, and the file already there stays.
    const std::string broken = dir.path() + "/broken.obj";
    Bytes bytes = ReadAll(a);
    // Losing its last 3 bytes leaves the file shorter than its contents need.
    bytes.resize(bytes.size() - 3);
    std::ofstream(broken, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    MakeFile(out, 1, 4);
    const Bytes before = ReadAll(out);
    const char* withBroken[] = {a.c_str(), broken.c_str()};
    EXPECT_EQ(SpriteFileMerge(out.c_str(), withBroken, 2), 0);
    EXPECT_EQ(ReadAll(out), before);
    // No animation to read: nothing written.
    const std::string flcOut = dir.path() + "/flc.obj";
    EXPECT_EQ(FlcToSpriteFile((dir.path() + "/none.flc").c_str(), flcOut.c_str(), 0, 3, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(FlcToSpriteFileInPlace((dir.path() + "/none.flc").c_str(), flcOut.c_str(), 0, 3, 0, 254), 0);
    EXPECT_FALSE(fs::exists(flcOut));
    // A temporary file left by any of the failed builds above would show up here.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST_F(SpriteBuild, PortRectanglesEncodeAndColoursReplace) {
    TestPort p(33, 21);
    std::mt19937 rng(8);
    for (auto& b : p.px) b = uint8_t(rng() % 3 == 0 ? 0 : rng() % 200);
    Rect16 box;
    ASSERT_EQ(FindContentBox(&p.port, &box, 0), 1);
    // Room for the worst case of a box this size, so the encoding cannot fail for lack of space.
    Bytes out(size_t(RleEncodeBound(box.right - box.left, box.bottom - box.top)));
    const int64_t n = RleEncodeRect(&p.port, box, 0, out.data(), int64_t(out.size()));
    ASSERT_GT(n, 0);
    Picture back;
    ASSERT_TRUE(DecodeRows(out.data(), size_t(n), box.right - box.left, box.bottom - box.top, &back));
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            // The port has 33 bytes a row, while the decoded picture starts at the box corner,
            // hence the subtraction below.
            const uint8_t v = p.px[size_t(y) * 33 + size_t(x)];
            ASSERT_EQ(back.at(x - box.left, y - box.top), v == 0 ? kClear : v);
        }
    // Right edge 34 on a port 33 wide: the rectangle is refused with 0, not cut to fit.
    EXPECT_EQ(RleEncodeRect(&p.port, Rect16{30, 0, 34, 2}, 0, out.data(), int64_t(out.size())), 0);   // beyond the port

    ReplaceColorRange(&p.port, 10, 20, 255);
    // Both ends belong to the range: 10 and 20 must be gone too, and the new value 255 lies above
    // it.
    for (uint8_t v : p.px) EXPECT_TRUE(v < 10 || v > 20);
}
