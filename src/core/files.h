// File wrappers: the CoreFile family. Every file the system opens goes
// through these.
#pragma once
#include <cstdint>
#include <string>

// ---- CoreFile ---------------------------------------------------------------
// A handle is a descriptor: 0 or more is valid.
constexpr int32_t kCoreFileNone = -1;
// Modes: 8 tests that the file exists; otherwise the two low bits give the
// access (1 read an existing file, 2 or 3 write an existing file) and bit 4
// (value 4) with writing creates the file or replaces its content (mode 6).
constexpr int32_t kFileRead = 1;
constexpr int32_t kFileWrite = 2;
constexpr int32_t kFileCreate = 4;
constexpr int32_t kFileExists = 8;
int16_t CoreFileOpen(const std::string& path, int32_t* handle, int32_t mode);
// Origin 1 from the start, 2 from the end, 3 from the current position.
int16_t CoreFileSeek(int32_t handle, int32_t offset, int32_t origin);
// Leaves the file at its start; 1 when the size is not 0.
int16_t CoreFileSize(int32_t handle, int32_t* size);
// count: in the bytes wanted, out the bytes moved (a short read succeeds).
int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count);
int16_t CoreFileWrite(int32_t handle, const void* buffer, int32_t* count);
// 0 when a replaced file could not take the old one's place.
int16_t CoreFileClose(int32_t handle);
