// The localisation text table, the text formatter and the configuration-line
// reader. Text files are 8-bit text in a Windows code page: their bytes are
// kept as they are; CRLF and LF both end a line and byte 26 ends the file.
#include "core/texts.h"

#include <algorithm>
#include <vector>

#include "core/dataroot.h"
#include "core/files.h"
#include "core/log.h"
#include "core/reports.h"
#include "platform/platform.h"

namespace {

std::vector<std::string> g_texts;   // the loaded texts, at most kTextSlots

constexpr int kEndOfText = 26;

void Trace(const std::string& text) { LogMsg(text.c_str(), __FILE__, __LINE__); }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// One conversion of a format: its text (flags, width, precision, letter) and
// the kind of argument it takes.
struct Conversion {
    std::string flags;
    char letter = 0;
};

// Parses the conversion after a "%" at format[i]; false for one that is not
// allowed.
bool ParseConversion(const char* format, size_t* i, Conversion* c) {
    size_t p = *i;
    while (format[p] && std::string("-+ #0").find(format[p]) != std::string::npos) c->flags += format[p++];
    int digits = 0;
    while (format[p] >= '0' && format[p] <= '9') {
        c->flags += format[p++];
        if (++digits > 3) return false;   // widths beyond 999 are no text's business
    }
    if (format[p] == '.') {
        c->flags += format[p++];
        digits = 0;
        while (format[p] >= '0' && format[p] <= '9') {
            c->flags += format[p++];
            if (++digits > 3) return false;
        }
    }
    // Length modifiers mean nothing here: every number is passed as long long.
    while (format[p] == 'l' || format[p] == 'h') ++p;
    char letter = format[p];
    if (std::string("diuxXocs").find(letter) == std::string::npos || letter == '\0') return false;
    c->letter = letter;
    *i = p + 1;
    return true;
}

}  // namespace

bool ReadTextLine(std::FILE* file, std::string* line, size_t limit, bool* cut, bool* lineEnd) {
    line->clear();
    *cut = false;
    *lineEnd = false;
    bool any = false;
    for (;;) {
        int c = std::fgetc(file);
        if (c == EOF) break;
        if (c == kEndOfText) {
            std::ungetc(c, file);   // every later read ends here too
            break;
        }
        any = true;
        if (c == '\n') {
            *lineEnd = true;
            break;
        }
        if (c == '\r') {
            int next = std::fgetc(file);
            if (next == '\n') {
                *lineEnd = true;
                break;
            }
            if (next != EOF) std::ungetc(next, file);
        }
        if (line->size() < limit) *line += char(c);
        else *cut = true;
    }
    return any;
}

namespace {
// Reads the table from an open file; ended tells whether a "~" line ended it.
void ReadTextTable(std::FILE* f, const std::string& path, bool* ended) {
    g_texts.clear();
    *ended = false;
    std::string line;
    bool cut, lineEnd;
    while (ReadTextLine(f, &line, kTextSlotSize - 2, &cut, &lineEnd)) {
        if (!line.empty() && line[0] == '*') continue;
        if (!line.empty() && line[0] == '~') {
            *ended = true;
            break;
        }
        if (int(g_texts.size()) >= kTextSlots) {
            Trace("Too many texts in " + path + ": only the first 500 are kept");
            *ended = true;
            break;
        }
        if (cut) Trace("Text " + std::to_string(g_texts.size()) + " of " + path + " is too long and was cut");
        if (lineEnd) line += '\n';
        g_texts.push_back(line);
    }
}

// Set when the localisation file could not be used and that was said: the
// requests for its texts then say nothing more.
bool g_textsRefused = false;
}  // namespace

int16_t LoadTextList(const std::string& path) {
    std::FILE* f = CoreOpenTextFile(path);
    if (!f) {
        CoreMessageBoxTyped("Could not open file", "", kBoxError);
        return 0;
    }
    bool ended;
    ReadTextTable(f, path, &ended);
    std::fclose(f);
    return 1;
}

int16_t LoadLocalisationTexts(const char* words) {
    g_textsRefused = false;
    DataFile data("kez.txt", 3);
    if (data.found()) {
        if (std::FILE* f = CoreOpenTextFile(data.path())) {
            bool ended;
            ReadTextTable(f, data.path(), &ended);
            std::fclose(f);
            if (ended && !g_texts.empty()) return 1;
            // A table cut short is no table: its numbers would name other
            // texts than the program asks for.
            g_texts.clear();
            data.Refuse(ended ? "it holds no text" : "the table ends without its line \"~\"");
        } else {
            data.Refuse(CoreOpenFailure());
        }
    }
    g_textsRefused = true;
    const std::string text = std::string(words) + "\n" + data.Refusal() + ".\nThe program goes on without its texts.";
    LogErr(text.c_str(), __FILE__, __LINE__);
    return 0;
}

int32_t TextCount() { return int32_t(g_texts.size()); }

int16_t GetTextString(int16_t n, char* out, size_t outSize) {
    if (outSize == 0) return 0;
    if (n < 0 || n >= int32_t(g_texts.size())) {
        char text[64];
        std::snprintf(text, sizeof(text), "Index out of range index = %d", int(n));
        if (g_textsRefused) Trace(text);
        else LogErr(text, __FILE__, __LINE__);
        return 0;
    }
    const std::string& t = g_texts[size_t(n)];
    size_t count = std::min(t.size(), outSize - 1);
    t.copy(out, count);
    out[count] = '\0';
    return 1;
}

int16_t GetTextString(int16_t n, std::string* out) {
    char buffer[kTextSlotSize];
    if (!GetTextString(n, buffer, sizeof(buffer))) return 0;
    *out = buffer;
    return 1;
}

std::string TextLine(int16_t n) {
    std::string s;
    if (!GetTextString(n, &s)) return "";
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

int16_t FormatText(std::string* out, const char* format, std::initializer_list<TextArg> args) {
    const char* f = format ? format : "";
    std::string result;
    auto arg = args.begin();
    bool ok = true;
    for (size_t i = 0; f[i] && ok;) {
        if (f[i] != '%') {
            result += f[i++];
            continue;
        }
        ++i;
        if (f[i] == '%') {
            result += '%';
            ++i;
            continue;
        }
        Conversion c;
        if (!ParseConversion(f, &i, &c) || arg == args.end()) {
            ok = false;
            break;
        }
        bool wantsText = c.letter == 's';
        if (wantsText != (arg->kind == TextArg::Kind::Text)) {
            ok = false;
            break;
        }
        char piece[1200];
        std::string conversion = "%" + c.flags + (wantsText ? "s" : std::string("ll") + c.letter);
        if (c.letter == 'c') conversion = "%" + c.flags + "c";
        if (wantsText) {
            // A long text goes in whole; only the width and precision take the buffer.
            if (c.flags.empty()) {
                result += arg->text;
            } else {
                std::snprintf(piece, sizeof(piece), conversion.c_str(), arg->text);
                result += piece;
            }
        } else if (c.letter == 'c') {
            std::snprintf(piece, sizeof(piece), conversion.c_str(), int(static_cast<unsigned char>(arg->number)));
            result += piece;
        } else {
            std::snprintf(piece, sizeof(piece), conversion.c_str(), arg->number);
            result += piece;
        }
        ++arg;
    }
    if (ok && arg != args.end()) ok = false;   // the text lacks a conversion the caller expects
    if (!ok) {
        Trace(std::string("Text format refused: ") + f);
        *out = f;
        return 0;
    }
    *out = result;
    return 1;
}

char* ReadConfigLine(char* out, int32_t len, std::FILE* file) {
    if (!out || !file || len < 1) return nullptr;
    if (len > kMaxConfigLine) len = kMaxConfigLine;
    std::string line;
    bool cut, lineEnd;
    for (;;) {
        if (!ReadTextLine(file, &line, size_t(len - 1), &cut, &lineEnd)) return nullptr;
        if (cut) Trace("Line longer than " + std::to_string(len - 1) + " characters was cut: " + line);
        if (CleanConfigLine(line.data(), line.size(), out, len) > 0) return out;
    }
}

int32_t CleanConfigLine(const char* line, size_t length, char* out, int32_t len) {
    if (!out || len < 1) return 0;
    if (length > size_t(len - 1)) length = size_t(len - 1);
    size_t p = 0;
    while (p < length && IsBlankOrTab(line[p])) ++p;
    int32_t n = 0;
    for (; p < length; ++p) {
        char c = line[p];
        if (c == '#' || c == ';' || c == '\0') break;   // a zero byte ends the text as well
        if (IsBlankOrTab(c) && n > 0 && IsBlankOrTab(out[n - 1])) continue;
        out[n++] = c;
    }
    if (n > 0 && IsBlankOrTab(out[n - 1])) --n;
    out[n] = '\0';
    return n;
}

int32_t ShowErrorBox(const char* caption, const char* text) {
    return plat::MessageBox(text ? text : "", caption ? caption : "", plat::MB_OK | plat::MB_ICONERROR);
}

void ResetTextsForTests() {
    g_texts.clear();
    g_textsRefused = false;
}
KEZ_REGISTER_TEST_RESET(g_textsResetRegistered, Core, &ResetTextsForTests);
