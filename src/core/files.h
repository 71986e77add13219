// The file wrappers the loaders use instead of calling the system directly.
#pragma once
#include <cstdint>

// Opens a file; mode 1 reads an existing file. Result 1 when the handle is
// valid.
int16_t CoreFileOpen(const char* path, int32_t* handle, int32_t mode);
// Reads up to *count bytes; *count becomes what was read. Result 0 only when
// the system reports a failure.
int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count);
int16_t CoreFileClose(int32_t handle);
