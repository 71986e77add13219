// The display layer's fatal report and the file name it names.
#pragma once
#include <cstdint>
#include <string>

constexpr int kErrorFileNameSize = 128;
// The last file name recorded: every file open records its path here.
extern char g_ErrorFileName[kErrorFileNameSize];
// Records the name, cut to 127 characters.
int16_t SetErrorFileName(const char* name);

// Builds the report text: "(E", code, ") - " and the text of the kind.
// Returns its length; the text is cut to the buffer.
int FormatGraphicsFatal(char* out, int outSize, int16_t kind, int16_t detail, int16_t code);
// Shows the report with LogErr and ends the program (exit code kExitFatal).
[[noreturn]] void GraphicsFatal(int16_t kind, int16_t detail, int16_t code);
// The report of a file (kind 1 cannot be found, 2 cannot be read) that names
// it as it lies on this machine and says why, then the end of the program.
[[noreturn]] void GraphicsFatalFile(int16_t kind, int16_t code, const std::string& path, const std::string& why);

void FatalReportResetForTests();
