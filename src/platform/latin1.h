// Texts from the system come in UTF-8 (file names, typed text, the builder's
// text fields); the programs' fonts, lists and records hold Latin-1. One
// decoder turns the one into the other, with what each use needs done with
// what Latin-1 cannot hold.
#pragma once
#include <string>
#include <string_view>

namespace plat {

enum class Latin1Policy {
    // A name shown on screen: a letter Latin-1 lacks shows as '?'. Input
    // that is not UTF-8 (a name written under an 8-bit locale) comes back
    // whole, byte for byte, so what is shown still names the file.
    Name,
    // Text typed at the keyboard: bytes that are not UTF-8, letters Latin-1
    // lacks and control characters (below space, and DEL) are dropped, so no
    // typed character acts as a key.
    Typed,
    // Text edited in a field that held a record's text: as Typed, but the
    // control characters it holds stay, so an edit changes nothing else.
    Edited,
};

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and
// sequences cut short are not UTF-8. Where such a sequence is dropped, its
// lead byte goes with the continuation bytes that were valid up to the
// fault, and decoding goes on at the byte that broke it.
std::string Latin1FromUtf8(std::string_view utf8, Latin1Policy policy);

// Latin-1 text (the programs' own) as UTF-8.
std::string Utf8FromLatin1(std::string_view latin1);

// A name from the system (a path) for a place that shows UTF-8 (a window's
// title): as it is when it is UTF-8, as the system spells names; a name
// that is not (written under an 8-bit locale) is read as Latin-1.
std::string Utf8FromName(std::string_view name);

}  // namespace plat
