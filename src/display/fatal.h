// The display layer's fatal report, the file name it names, and the
// run-length picture loader that reports through it.
#pragma once
#include <cstddef>
#include <cstdint>

struct Port;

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

// Decodes a run-length picture file into the port; returns 0. A file that
// does not open ends the program with the fatal report.
int16_t LoadRlePicture(const char* path, Port* port);
// Decodes the bytes of a run-length picture into the port, reading nothing
// beyond size bytes and writing nothing outside the port. Returns the
// number of rows decoded whole.
int32_t DecodeRlePicture(const uint8_t* data, size_t size, Port* port);

void FatalReportResetForTests();
