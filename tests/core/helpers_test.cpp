// The key-binding table, GUID text and code-page conversions.
#include <gtest/gtest.h>

#include <string>

#include "core/bindings.h"
#include "core/guid.h"
#include "support/fixture.h"

namespace {

using BindingTest = testsupport::FreshTest;

// The first three arguments fill the top three bytes, the fourth is bit 7, the fifth bit 6 and the
// last the low six bits, so 1, 1 and 42 add 0x80, 0x40 and 0x2A to 0x12345600.
TEST_F(BindingTest, WordPacksEveryFieldInItsPlace) {
    EXPECT_EQ(0x12345600u | 0x80u | 0x40u | 0x2Au, BindingMakeWord(0x12, 0x34, 0x56, 1, 1, 42));
    // Out-of-range arguments stay inside their own fields.
    EXPECT_EQ(0xFF000000u, BindingMakeWord(-1, 0, 0, 0, 0, 0));
    EXPECT_EQ(0x0000003Fu, BindingMakeWord(0, 0, 0, 0, 0, 0x7FFF));
    // Only the lowest bit of the 3 is kept; shifted whole it would give 0x180 and change the third
    // key byte.
    EXPECT_EQ(0x00000080u, BindingMakeWord(0, 0, 0, 3, 0, 0));
}

// Both entries have the same key and a lookup answers with the first match, so the second one,
// value 9 and flag 1, shows only after the first is removed.
TEST_F(BindingTest, DuplicateKeysAreKeptAndTheFirstAnswers) {
    ASSERT_EQ(1, BindingAdd(1, 2, 3, 0, 0, 5));
    ASSERT_EQ(1, BindingAdd(1, 2, 3, 0, 1, 9));
    EXPECT_EQ(2, g_BindingCount);
    EXPECT_EQ(0, BindingFind(BindingMakeWord(1, 2, 3, 0, 1, 63)));   // data bits are not part of the key
    EXPECT_EQ(-1, BindingFind(BindingMakeWord(1, 2, 3, 1, 0, 0)));   // the selector is
    EXPECT_EQ(5, BindingGetValue(1, 2, 3, 0));
    EXPECT_EQ(0, BindingGetFlag(1, 2, 3, 0));
    ASSERT_EQ(1, BindingRemove(1, 2, 3, 0));
    EXPECT_EQ(9, BindingGetValue(1, 2, 3, 0));
    EXPECT_EQ(1, BindingGetFlag(1, 2, 3, 0));
    ASSERT_EQ(1, BindingRemove(1, 2, 3, 0));
    EXPECT_EQ(0, BindingRemove(1, 2, 3, 0));
    // Reads of an absent key answer -1, since 0 is a valid value and a valid flag; the removal and
    // the setters answer 0 for it.
    EXPECT_EQ(-1, BindingGetValue(1, 2, 3, 0));
    EXPECT_EQ(-1, BindingGetFlag(1, 2, 3, 0));
    EXPECT_EQ(0, BindingSetFlag(1, 2, 3, 0, 1));
    EXPECT_EQ(0, BindingSetValue(1, 2, 3, 0, 1));
}

// Each key equals its index at first. Taking out index 2 closes the gap, so keys 3 and 4 are found
// at 2 and 3, still in order.
TEST_F(BindingTest, RemoveMovesLaterEntriesDown) {
    for (int16_t i = 0; i < 5; ++i) BindingAdd(i, 0, 0, 0, 0, i);
    ASSERT_EQ(1, BindingRemove(2, 0, 0, 0));
    ASSERT_EQ(4, g_BindingCount);
    EXPECT_EQ(2, BindingFind(BindingMakeWord(3, 0, 0, 0, 0, 0)));
    EXPECT_EQ(3, BindingFind(BindingMakeWord(4, 0, 0, 0, 0, 0)));
}

TEST_F(BindingTest, SetValueReplacesAllSixValueBitsAndKeepsTheFlag) {
    BindingAdd(7, 8, 9, 1, 1, 0x3F);
    // The old value is 0x3F, so a setter that only ORed bits in would still read 0x3F here.
    ASSERT_EQ(1, BindingSetValue(7, 8, 9, 1, 0x10));
    EXPECT_EQ(0x10, BindingGetValue(7, 8, 9, 1));
    EXPECT_EQ(1, BindingGetFlag(7, 8, 9, 1));
    ASSERT_EQ(1, BindingSetValue(7, 8, 9, 1, 0x7F));   // too wide: cannot reach the flag or the key
    EXPECT_EQ(0x3F, BindingGetValue(7, 8, 9, 1));
    EXPECT_EQ(0, BindingFind(BindingMakeWord(7, 8, 9, 1, 0, 0)));
    ASSERT_EQ(1, BindingSetFlag(7, 8, 9, 1, 0));
    EXPECT_EQ(0, BindingGetFlag(7, 8, 9, 1));
    EXPECT_EQ(0x3F, BindingGetValue(7, 8, 9, 1));
}

TEST_F(BindingTest, TheTableHoldsAtMost255Entries) {
    for (int i = 0; i < kMaxBindings; ++i) ASSERT_EQ(1, BindingAdd(int16_t(i & 0xFF), 0, 0, 0, 0, 0)) << i;
    EXPECT_EQ(0, BindingAdd(1, 1, 1, 1, 1, 1));
    EXPECT_EQ(kMaxBindings, g_BindingCount);
    BindingClear();
    EXPECT_EQ(0, g_BindingCount);
}

// Widens byte by byte with no code page, so it suits only plain ASCII texts.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

Guid Counting() {
    // Bytes 0x00 to 0x0F in memory order.
    return Guid{0x03020100u, 0x0504, 0x0706, {8, 9, 10, 11, 12, 13, 14, 15}};
}

// 32 digits, four hyphens and two braces make 38 characters, and the terminator needs a 39th
// place. The first three fields print as numbers, the last eight bytes in array order.
TEST(GuidTest, TextFormAndBack) {
    char16_t text[39];
    ASSERT_EQ(38, GuidToText(Counting(), text, 39));
    EXPECT_EQ(U("{03020100-0504-0706-0809-0A0B0C0D0E0F}"), std::u16string(text));
    Guid back;
    ASSERT_EQ(0, GuidFromText(text, &back));
    EXPECT_EQ(1, GuidEqual(Counting(), back));
    EXPECT_EQ(0, GuidToText(Counting(), text, 38)) << "too small a buffer is refused";

    Guid lower;
    ASSERT_EQ(0, GuidFromText(U("{03020100-0504-0706-0809-0a0b0c0d0e0f}").c_str(), &lower));
    EXPECT_EQ(1, GuidEqual(Counting(), lower));
}

// A text that does not start with a brace leaves the GUID as it was; one that does and then goes
// wrong leaves it zeroed.
TEST(GuidTest, BadTexts) {
    struct Case {
        const char* text;
        bool cleared;   // the GUID is zeroed (else left alone)
    } cases[] = {
        {"03020100-0504-0706-0809-0A0B0C0D0E0F", false},    // no braces
        {"", false},
        {"{03020100-0504-0706-0809-0A0B0C0D0E0F", true},    // no closing brace
        {"{03020100-0504-0706-0809-0A0B0C0D0E0F0}", true},  // one digit too many
        {"{0302", true},                                     // short: never read past its end
    };
    for (const Case& c : cases) {
        Guid g = Counting();
        EXPECT_EQ(E_FAIL, GuidFromText(U(c.text).c_str(), &g)) << c.text;
        EXPECT_EQ(c.cleared ? 0 : 1, GuidEqual(g, Counting())) << c.text;
        if (c.cleared) {
            EXPECT_EQ(1, GuidEqual(g, Guid{})) << c.text;
        }
    }
}

TEST(GuidTest, HexDigitsAndParse) {
    EXPECT_EQ(0, HexDigitValue('0'));
    EXPECT_EQ(9, HexDigitValue('9'));
    EXPECT_EQ(10, HexDigitValue('a'));
    EXPECT_EQ(15, HexDigitValue('F'));
    // A character that is no hex digit gives 0 too, so the result alone cannot tell it from '0'.
    EXPECT_EQ(0, HexDigitValue('g'));
    const char* text = "-A1B2-c3";
    const char* p = text;
    uint8_t bytes[3];
    // The bytes are filled from last to first: A1 lands in bytes[2] and c3 in bytes[0]. The
    // pointer ends past both hyphens and all six digits, eight characters on.
    ParseHexBytes(bytes, &p, 3, 1);
    EXPECT_EQ(0xC3, bytes[0]);
    EXPECT_EQ(0xB2, bytes[1]);
    EXPECT_EQ(0xA1, bytes[2]);
    EXPECT_EQ(text + 8, p);
}

TEST(TextConversion, CodePageBothWays) {
    // Euro sign, left double quote, e acute, a CJK character, a surrogate pair.
    const char16_t wide[] = {u'A', 0x20AC, 0x201C, 0x00E9, 0x4E2D, 0xD83D, 0xDE00, u'z', 0};
    char ansi[16];
    // Eight code units give seven characters, because the surrogate pair becomes a single '-', as
    // the CJK character does.
    ASSERT_EQ(7, WideToAnsi(ansi, wide, 16));
    EXPECT_EQ(std::string("A\x80\x93\xE9--z"), std::string(ansi));

    char16_t back[16];
    ASSERT_EQ(4, AnsiToWide(back, "A\x80\x93\xE9", 16));
    EXPECT_EQ(std::u16string({u'A', 0x20AC, 0x201C, 0x00E9}), std::u16string(back));

    // Always terminated, never beyond the buffer.
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(3, WideToAnsi(small, u"abcdef", 4));
    EXPECT_EQ(std::string("abc"), std::string(small));
    char16_t smallWide[3];
    EXPECT_EQ(2, AnsiToWide(smallWide, "abcdef", 3));
    EXPECT_EQ(std::u16string(u"ab"), std::u16string(smallWide));
    EXPECT_EQ(0, WideToAnsi(small, u"abc", 0));
}

}  // namespace
