// The localisation text table ("kez.txt"), the safe formatter for texts that
// hold conversions, the configuration-line reader of the text data files and
// the loaders' plain error box.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

constexpr int kTextSlots = 500;
constexpr int kTextSlotSize = 256;   // a text holds at most 255 characters, its line feed included

// Loads the table: one text a line (its line feed kept), "*" lines skipped,
// a "~" line or the end of the file ends it, at most 500 texts. 0 (after a
// report) when the file does not open; the table then keeps what it held.
int16_t LoadTextList(const std::string& path);
// The start-up's load of the localisation file "kez.txt" from the data
// folder: 1 when the whole table (up to its "~" line) was read. A file that
// cannot be used is said once, in the caller's words with the file and why,
// and the program goes on without its texts: the requests for them then
// stay quiet, the one box having said it all.
int16_t LoadLocalisationTexts(const char* words);
// Copies text n into out (at most outSize - 1 characters and a terminator);
// 0 and a report when n is out of range, the buffer untouched.
int16_t GetTextString(int16_t n, char* out, size_t outSize);
int16_t GetTextString(int16_t n, std::string* out);
// Text n as shown in a caption, title or box: without its line end; "" when
// the table has no text n.
std::string TextLine(int16_t n);
int32_t TextCount();

// One argument of FormatText: a number or a text.
struct TextArg {
    enum class Kind { Number, Text } kind;
    long long number = 0;
    const char* text = nullptr;
    TextArg(int v) : kind(Kind::Number), number(v) {}
    TextArg(long v) : kind(Kind::Number), number(v) {}
    TextArg(long long v) : kind(Kind::Number), number(v) {}
    TextArg(unsigned v) : kind(Kind::Number), number(v) {}
    TextArg(const char* s) : kind(Kind::Text), text(s ? s : "") {}
    TextArg(const std::string& s) : kind(Kind::Text), text(s.c_str()) {}
};
// Formats a text that comes from a data file with the caller's arguments:
// numbers go only into %d %i %u %x %X %o %c, texts only into %s, in order and
// one each; flags, width and precision are allowed, "*" and every other
// conversion are not. Anything else is refused: 0, out holds the text as it
// stands, and the refusal is logged.
int16_t FormatText(std::string* out, const char* format, std::initializer_list<TextArg> args);

// Reads the next meaningful line of a text data file into out (room for len
// characters, at most 1536): the line end ("\n" or "\r\n") removed, leading
// blanks and tabs skipped, "#" or ";" and what follows cut, each run of blanks
// and tabs reduced to its first character, one trailing blank or tab dropped;
// empty lines are passed over. A line longer than len - 1 characters is cut
// and logged. Byte 26 ends the file. Null at the end of the file.
constexpr int32_t kMaxConfigLine = 1536;
char* ReadConfigLine(char* out, int32_t len, std::FILE* file);
// The cleaning of ReadConfigLine on one line already read (without its line
// end; at most len - 1 characters of it are looked at): the number of
// characters left in out, 0 for a line that ends up empty.
int32_t CleanConfigLine(const char* line, size_t length, char* out, int32_t len);

// The plain error box of the data-file loaders.
int32_t ShowErrorBox(const char* caption, const char* text);

// Reads one line of at most limit characters without its line end; the rest
// of a longer line is read and dropped (*cut set). False at the end of the
// file. *lineEnd tells whether the line had its line end.
bool ReadTextLine(std::FILE* file, std::string* line, size_t limit, bool* cut, bool* lineEnd);

void ResetTextsForTests();
