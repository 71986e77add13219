// Colour-filter files: whole filters and single levels of each type, areas
// too small, damaged headers and files, names and handles, and the sample
// data root's filter file.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/dataroot.h"
#include "core/files.h"
#include "map/filters.h"
#include "map_fixture.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "test_support.h"

using namespace maptest;

namespace {

// One filter to be written by FilterFileBytes. Type and levels go into the header as given and are
// not matched against the data's length, so a test can build a header that its data does not bear
// out.
struct FilterEntry {
    std::string name;
    int16_t type;
    int16_t levels;
    std::vector<uint8_t> data;
    int64_t offset = -1;   // -1: where the data lands
};

// The second term moves each block of 256 bytes on by 13, because j * 7 alone repeats every 256
// bytes. With seed 1, byte 0 is 1 and byte 256 is 14, so the four levels of "TWO" differ and a
// read from the wrong one shows.
std::vector<uint8_t> Pattern(size_t n, int seed) {
    std::vector<uint8_t> d(n);
    for (size_t j = 0; j < n; ++j) d[j] = uint8_t((j * 7 + (j >> 8) * 13 + size_t(seed)) & 0xFF);
    return d;
}

// Writes the low byte first and cuts v to the given width; -5 in four bytes becomes FB FF FF FF.
// The vector is not grown, so at + bytes must lie within it.
void PutField(std::vector<uint8_t>* b, size_t at, int64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) (*b)[at + size_t(i)] = uint8_t((v >> (8 * i)) & 0xFF);
}

// The file bytes: the count (count, or the number of entries), the headers,
// then each filter's data in order.
std::string FilterFileBytes(const std::vector<FilterEntry>& entries, int64_t count = -1) {
    std::vector<uint8_t> b(4 + 72 * entries.size(), 0);
    // Just -1 stands for the number of entries. Other negative counts are written as they are,
    // which the "negative count" case needs.
    PutField(&b, 0, count >= 0 || count < -1 ? count : int64_t(entries.size()), 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t h = 4 + 72 * i;
        // At most 64 bytes fit the name field. A shorter name is padded by the zeros the buffer
        // starts with; one of exactly 64 has no terminator in the file.
        std::memcpy(&b[h], entries[i].name.data(), std::min<size_t>(entries[i].name.size(), 64));
        PutField(&b, h + 64, entries[i].type, 2);
        PutField(&b, h + 66, entries[i].levels, 2);
        // The size is taken before this entry's data is appended, so it is where that data will
        // begin. Fixture's first filter lands at 4 + 4 * 72 = 292, the second at 292 + 1024 =
        // 1316.
        PutField(&b, h + 68, entries[i].offset == -1 ? int64_t(b.size()) : entries[i].offset, 4);
        // Appending may move the buffer, which is why each header is reached by index and no
        // pointer into it is kept across turns.
        b.insert(b.end(), entries[i].data.begin(), entries[i].data.end());
    }
    return std::string(b.begin(), b.end());
}

// Fills the name field to its last byte, so a lookup that relied on a terminator inside the header
// would run on into the type.
const std::string kLongName(64, 'N');

// The order matters: the cases below name a filter by its index here. A level of "TWO" or "ONE"
// takes 256 bytes, a level of "BLEND" 65536.
std::vector<FilterEntry> Fixture() {
    return {{"TWO", 2, 4, Pattern(1024, 1)},
            {"ONE", 1, 1, Pattern(256, 2)},
            {"BLEND", 3, 2, Pattern(131072, 3)},
            {kLongName, 1, 1, Pattern(256, 4)}};
}

class FilterFiles : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        testsupport::WriteFile("f.flt", FilterFileBytes(Fixture()));
        plat::ClearMessageBoxLog();
    }
    // An empty log gives an empty string, so a case that expects "" also checks that no message
    // was shown. The current folder is taken out so that the texts do not depend on where the test
    // runs.
    static std::string LastReport() {
        return plat::MessageBoxLog().empty() ? std::string()
                                             : testsupport::WithoutCurrentFolder(plat::MessageBoxLog().back().text);
    }
};

TEST_F(FilterFiles, WholeFiltersAndLevels) {
    const struct {
        const char* filter;
        int level;        // -1: the whole filter
        int32_t size;     // the area given
        int16_t result;
        // The size after the call. It rises to the need when the area is too small (1000 becomes
        // 1024) and otherwise stays as given, even when 4096 was offered for a filter of 256.
        int32_t sizeOut;
        // -1 marks a case that must fail; its area contents are not compared.
        int entry;        // the filter whose data is expected
        // Level n of "TWO" starts at n * 256, so level 3 is expected from 768.
        size_t from;      // where in its data
        const char* report;
    } cases[] = {
        {"TWO", -1, 1024, 1, 1024, 0, 0, ""},
        {"TWO", -1, 1000, 0, 1024, -1, 0,
         "GetFilter() - Area too small - filter TWO - file \"f.flt\", Given 1000, Need 1024"},
        {"TWO", 0, 256, 1, 256, 0, 0, ""},
        {"TWO", 3, 256, 1, 256, 0, 768, ""},
        {"TWO", 4, 256, 0, 256, -1, 0, "GetFilterLevel() - Invalid level - Request 4 - TRUE 4"},
        {"TWO", -2, 256, 0, 256, -1, 0, "GetFilterLevel() - Invalid level - Request -2 - TRUE 4"},
        {"TWO", 1, 255, 0, 256, -1, 0, "GetFilter() - Area too small - filter TWO - file \"f.flt\", Given 255, Need 256"},
        {"ONE", -1, 100, 0, 256, -1, 0, "GetFilter() - Area too small - filter ONE - file \"f.flt\", Given 100, Need 256"},
        {"ONE", -1, 4096, 1, 4096, 1, 0, ""},
        {"ONE", 0, 256, 1, 256, 1, 0, ""},
        {"ONE", 1, 256, 0, 256, -1, 0, "GetFilterLevel() - Invalid level - Request 1 - TRUE 1"},
        {"BLEND", 1, 65536, 1, 65536, 2, 65536, ""},
        {"BLEND", -1, 131072, 1, 131072, 2, 0, ""},
        {"BLEND", 0, 256, 0, 65536, -1, 0,
         "GetFilter() - Area too small - filter BLEND - file \"f.flt\", Given 256, Need 65536"},
        {kLongName.c_str(), -1, 256, 1, 256, 3, 0, ""},
        {"MISSING", -1, 4096, 0, 4096, -1, 0, "GetFilter() - Failed to get hdr for filter MISSING - file \"f.flt\""},
        {"TW", 0, 4096, 0, 4096, -1, 0, "GetFilter() - Failed to get hdr for filter TW - file \"f.flt\""},
    };
    const std::vector<FilterEntry> entries = Fixture();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.filter) + " level " + std::to_string(c.level));
        // Cleared for each case, or the report of the case before would be taken for this one's.
        plat::ClearMessageBoxLog();
        // The area is followed by guard bytes nothing may touch.
        std::vector<uint8_t> area(size_t(c.size) + 16, 0xEE);
        FilterHeader header{};
        int32_t size = c.size;
        // Level -1 is the table's own mark for a whole filter and is not passed on. -2 does reach
        // GetFilterLevel and must be refused there.
        const int16_t got = c.level == -1
                                ? GetFilter("f.flt", 0, c.filter, &header, area.data(), &size)
                                : GetFilterLevel("f.flt", 0, c.filter, &header, area.data(), &size, int16_t(c.level));
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(size, c.sizeOut);
        EXPECT_EQ(LastReport(), c.report);
        for (size_t i = size_t(c.size); i < area.size(); ++i) ASSERT_EQ(area[i], 0xEE) << i;
        if (c.entry >= 0) {
            const std::vector<uint8_t>& d = entries[size_t(c.entry)].data;
            // The area may be larger than the filter: "ONE" into 4096 bytes compares its 256.
            const size_t n = std::min(size_t(c.size), d.size() - c.from);
            EXPECT_EQ(std::memcmp(area.data(), d.data() + c.from, n), 0);
        }
    }
    EXPECT_EQ(GetNumFilters("f.flt", 0), 4);
    FilterHeader header{};
    ASSERT_EQ(GetFilterFileHeader("f.flt", 0, "BLEND", &header), 1);
    EXPECT_EQ(header.type, 3);
    EXPECT_EQ(header.levels, 2);
    // Offsets count from the start of the file, not from the end of the headers: 4 + 288 + 1024 +
    // 256 = 1572.
    EXPECT_EQ(header.offset, 4 + 4 * 72 + 1024 + 256);
}

// Headers and files a reader must refuse without reading outside the file
// or writing beyond the area.
TEST_F(FilterFiles, DamagedFiles) {
    const struct {
        const char* what;
        std::string bytes;
        const char* report;
        // "data cut short" asks for level 1, since level 0 would still fit. Level 1 needs bytes
        // 256 to 511 and the data ends after 300.
        int16_t level = 0;   // the level asked for alone
    } cases[] = {
        {"type 0", FilterFileBytes({{"X", 0, 1, Pattern(256, 0)}}), "GetFilter() - Unknow filter type - filter X - file \"d.flt\""},
        {"type 4", FilterFileBytes({{"X", 4, 1, Pattern(256, 0)}}), "GetFilter() - Unknow filter type - filter X - file \"d.flt\""},
        {"no levels", FilterFileBytes({{"X", 2, 0, Pattern(256, 0)}}), "GetFilter() - Invalid levels - filter X - file \"d.flt\""},
        {"negative levels", FilterFileBytes({{"X", 3, -3, Pattern(256, 0)}}),
         "GetFilter() - Invalid levels - filter X - file \"d.flt\""},
        {"offset before the file", FilterFileBytes({{"X", 1, 1, Pattern(256, 0), -100}}), "GetFilter() - Failed to read"},
        {"offset beyond the file", FilterFileBytes({{"X", 1, 1, Pattern(256, 0), 5000}}), "GetFilter() - Failed to read"},
        {"data cut short", FilterFileBytes({{"X", 2, 4, Pattern(300, 0)}}), "GetFilter() - Failed to read", 1},
        {"negative count", FilterFileBytes({{"X", 1, 1, Pattern(256, 0)}}, -5),
         "GetFilter() - Failed to get hdr for filter X - file \"d.flt\""},
        {"count beyond the headers", FilterFileBytes({{"Y", 1, 1, Pattern(256, 0)}}, 1000000000),
         "GetFilter() - Failed to get hdr for filter X - file \"d.flt\""},
        {"two bytes", std::string("\x01\x00", 2), "GetFilter() - Failed to get hdr for filter X - file \"d.flt\""},
        {"empty", std::string(), "GetFilter() - Failed to get hdr for filter X - file \"d.flt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile("d.flt", c.bytes);
        // Both readers must refuse each file with the same text, so GetFilterLevel too reports
        // these faults under GetFilter's name.
        for (bool whole : {true, false}) {
            plat::ClearMessageBoxLog();
            // 262144 bytes are more than any filter here could need, so a refusal cannot come from
            // the area's size.
            std::vector<uint8_t> area((1 << 18) + 16, 0xEE);
            int32_t size = 1 << 18;
            FilterHeader header{};
            const int16_t got = whole ? GetFilter("d.flt", 0, "X", &header, area.data(), &size)
                                      : GetFilterLevel("d.flt", 0, "X", &header, area.data(), &size, c.level);
            EXPECT_EQ(got, 0);
            EXPECT_EQ(LastReport(), c.report);
            for (size_t i = size_t(1 << 18); i < area.size(); ++i) ASSERT_EQ(area[i], 0xEE);
        }
    }
}

// A missing name creates no file; a folder or a pipe is refused; a handle
// stays the caller's.
TEST_F(FilterFiles, NamesAndHandles) {
    EXPECT_EQ(GetNumFilters("nothing.flt", 0), 0);
    EXPECT_EQ(LastReport(), "GetNumFilters() - Failed to open file \"nothing.flt\"");
    FilterHeader header{};
    EXPECT_EQ(GetFilterFileHeader("nothing.flt", 0, "ONE", &header), 0);
    EXPECT_EQ(LastReport(), "GetFilterFileHeader() - Failed to open file \"nothing.flt\"");
    std::vector<uint8_t> area(256);
    int32_t size = 256;
    EXPECT_EQ(GetFilter("nothing.flt", 0, "ONE", &header, area.data(), &size), 0);
    EXPECT_EQ(LastReport(), "GetFilter() - Failed to open file \"nothing.flt\"");
    // GetFilterLevel stays silent about a missing file, unlike the three calls before it, so the
    // log has to be empty before it runs.
    plat::ClearMessageBoxLog();
    EXPECT_EQ(GetFilterLevel("nothing.flt", 0, "ONE", &header, area.data(), &size, 0), 0);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
    EXPECT_FALSE(std::filesystem::exists("nothing.flt"));

    plat::MakeDirectory("folder.flt");
    EXPECT_EQ(GetNumFilters("folder.flt", 0), 0);
    // Opening a pipe for reading normally waits for a writer, and none exists here. A reader that
    // opened it like a plain file would hang the test.
    ASSERT_EQ(mkfifo("pipe.flt", 0600), 0);
    EXPECT_EQ(GetNumFilters("pipe.flt", 0), 0);
    EXPECT_EQ(LastReport(), "GetNumFilters() - Failed to open file \"pipe.flt\"");

    EXPECT_EQ(GetNumFilters(nullptr, 0), 0);
    EXPECT_EQ(LastReport(), "GetNumFilters() - Invalid params!");
    EXPECT_EQ(GetFilter(nullptr, 0, "ONE", &header, area.data(), &size), 0);
    EXPECT_EQ(LastReport(), "GetFilter() - Invalid params!");
    // The file and filter are good, so the null size pointer alone causes the refusal.
    EXPECT_EQ(GetFilterLevel("f.flt", 0, "ONE", &header, area.data(), nullptr, 0), 0);
    EXPECT_EQ(LastReport(), "GetFilter() - Invalid params!");

    const int32_t handle = WinFileOpen("F.FLT", 1);   // any letter case
    ASSERT_GT(handle, 0);
    EXPECT_EQ(GetNumFilters(nullptr, handle), 4);
    // The size is read as well as written by the calls, so it is set afresh.
    size = 256;
    EXPECT_EQ(GetFilterLevel(nullptr, handle, "TWO", &header, area.data(), &size, 2), 1);
    // Level 2 starts at 2 * 256 = 512, where the pattern holds 27.
    EXPECT_EQ(area[0], Pattern(1024, 1)[512]);
    uint32_t position = 0;
    EXPECT_EQ(WinFileTell(handle, &position, nullptr), 1);   // still open
    WinFileClose(handle);
}

// The sample data root's "Test.flt": each level one shade darker along
// every ramp, black and the colours outside the ramps unchanged.
TEST_F(FilterFiles, SampleDataRootFilters) {
    plat::ProcessInit(0, nullptr);
    g_StartDirectory = plat::ProgramFolder();
    std::string path = "test.FLT";
    // MakeDataPath changes the path in place; the calls below use the result.
    ASSERT_EQ(MakeDataPath(&path, 14), 1);
    EXPECT_EQ(GetNumFilters(path.c_str(), 0), 2);
    std::vector<uint8_t> one(256), three(256);
    int32_t size = 256;
    FilterHeader header{};
    ASSERT_EQ(GetFilter(path.c_str(), 0, "DARKER", &header, one.data(), &size), 1);
    // Level 2 is the third level, counted from 0, and must be at least as dark as the single level
    // of "DARKER".
    ASSERT_EQ(GetFilterLevel(path.c_str(), 0, "SHADOW", &header, three.data(), &size, 2), 1);
    EXPECT_EQ(header.levels, 4);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(one[255], 255);
    int darker = 0;
    for (int i = 0; i < 256; ++i) {
        EXPECT_LE(one[size_t(i)], i);
        EXPECT_LE(three[size_t(i)], one[size_t(i)]);
        darker += one[size_t(i)] < i;
    }
    // A table that changed nothing would pass the comparisons in the loop, so more than 150 of the
    // 256 entries must really be lower.
    EXPECT_GT(darker, 150);
    EXPECT_TRUE(plat::MessageBoxLog().empty());
}

}  // namespace
