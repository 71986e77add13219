// UTF-8 into Latin-1 under each use's policy: names shown on screen, typed
// text, text edited in a field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/latin1.h"

namespace {

using plat::Latin1FromUtf8;
using plat::Latin1Policy;

struct Case {
    const char* what;
    std::string in, out;
};

void ExpectDecoded(Latin1Policy policy, const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Latin1FromUtf8(c.in, policy), c.out) << c.what;
}

// Every byte the input can hold that is not UTF-8 as the name policy sees it.
const char* const kNotUtf8[] = {
    "\xE9t\xE9",              // Latin-1 written under an 8-bit locale
    "\x80",                   // a continuation byte with no lead
    "a\xFF",                  // a byte no UTF-8 holds
    "\xF8\x88\x80\x80\x80",   // a five-byte form
    "\xF5\x80\x80\x80",       // a lead past U+10FFFF
    "\xC0\xAF",               // overlong '/'
    "\xC1\x81",               // overlong 'A'
    "\xE0\x80\xAF",           // overlong in three bytes
    "\xF0\x80\x80\xAF",       // overlong in four bytes
    "\xED\xA0\x80",           // a surrogate
    "\xED\xBF\xBF",           // the last surrogate
    "\xF4\x90\x80\x80",       // U+110000
    "ab\xC3",                 // cut short at the end
    "\xE2\x82",               // cut short after two of three
    "\xC3(",                  // a lead before a plain character
    "\xC3\xA9\xE9",           // a good letter, then a Latin-1 byte
};

TEST(Latin1FromUtf8, NamesShowLettersLatin1LacksAsQuestionMarksAndKeepOtherBytesWhole) {
    std::vector<Case> cases = {
        {"empty", "", ""},
        {"ASCII", "Sample.MAP", "Sample.MAP"},
        {"two-byte Latin-1", "Corn\xC3\xA9rs", "Corn\xE9rs"},
        {"the first above ASCII", "\xC2\x80", "\x80"},
        {"the last of Latin-1", "\xC3\xBF", "\xFF"},
        {"two bytes beyond Latin-1", "Ky\xD1\x97v", "Ky?v"},
        {"U+0100", "\xC4\x80", "?"},
        {"three bytes", "5\xE2\x82\xAC", "5?"},
        {"four bytes", "\xF0\x9F\x98\x80!", "?!"},
        {"the last code point", "\xF4\x8F\xBF\xBF", "?"},
        {"the last before the surrogates", "\xED\x9F\xBF", "?"},
        {"control characters stay", "a\tb\x01\x7F", "a\tb\x01\x7F"},
    };
    for (const char* raw : kNotUtf8) cases.push_back({raw, raw, raw});
    ExpectDecoded(Latin1Policy::Name, cases);
}

TEST(Latin1FromUtf8, TypedTextDropsControlsLettersLatin1LacksAndWhatIsNotUtf8) {
    ExpectDecoded(Latin1Policy::Typed, {
        {"ASCII", "az AZ 09 ~", "az AZ 09 ~"},
        {"two-byte Latin-1", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {"no-break space", "\xC2\xA0", "\xA0"},
        {"the last of Latin-1", "\xC3\xBF", "\xFF"},
        {"beyond Latin-1", "a\xE2\x82\xAC" "b\xC4\x80" "c\xF0\x9F\x98\x80", "abc"},
        {"control characters", "\r\n\t\b\x1B" "a\x01\x1F" "b\x7F", "ab"},
        {"overlong two bytes", "x\xC1\x81y\xC0\xAF", "xy"},
        {"overlong three and four", "\xE0\x80\xAF" "a\xF0\x80\x80\xAF", "a"},
        {"surrogates", "a\xED\xA0\x80" "b\xED\xBF\xBF", "ab"},
        {"past U+10FFFF", "a\xF4\x90\x80\x80" "b\xF5\x80\x80\x80", "ab"},
        {"cut short at the end", "ab\xC3", "ab"},
        {"cut short before a letter", "\xE2\x82" "b\xC3(", "b("},
        {"cut short before a sequence", "\xE2\x82\xC3\xA9", "\xE9"},
        {"bytes no UTF-8 holds", "\x80" "a\xFF" "b\xF8\x88\x80\x80\x80", "ab"},
        {"Latin-1 written as is", "\xE9t\xE9", "t"},
    });
}

TEST(Latin1FromUtf8, EditedTextKeepsItsControlsAndDropsTheRestAsTypedTextDoes) {
    ExpectDecoded(Latin1Policy::Edited, {
        {"ASCII", "Mission 1", "Mission 1"},
        {"two-byte Latin-1", "Sch\xC3\xBCtze", "Sch\xFCtze"},
        {"control characters stay", "a\tb\rc\x01\x7F", "a\tb\rc\x01\x7F"},
        {"beyond Latin-1", "a\xE2\x82\xAC" "b", "ab"},
        {"overlong", "x\xC1\x81y\xE0\x80\xAF", "xy"},
        {"surrogates", "a\xED\xA0\x80", "a"},
        {"cut short", "\xE2\x82\xC3\xA9" "a\xC3", "\xE9" "a"},
        {"bytes no UTF-8 holds", "\x80" "a\xFF", "a"},
    });
    // Every Latin-1 character comes back from its UTF-8 form.
    for (int b = 1; b < 0x100; ++b) {
        const std::string utf8 = b < 0x80 ? std::string(1, char(b))
                                           : std::string{char(0xC0 | (b >> 6)), char(0x80 | (b & 0x3F))};
        EXPECT_EQ(Latin1FromUtf8(utf8, Latin1Policy::Edited), std::string(1, char(b))) << b;
    }
}

}  // namespace
