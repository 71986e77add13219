// The run-length picture decoder and its loader (the loader reports a
// missing file through the fatal graphics report).
#pragma once
#include <cstddef>
#include <cstdint>

struct Port;

// Decodes a run-length picture file into the port; returns 0. A file that
// does not open ends the program with the fatal report.
int16_t LoadRlePicture(const char* path, Port* port);
// Decodes the bytes of a run-length picture into the port, reading nothing
// beyond size bytes and writing nothing outside the port. Returns the
// number of rows decoded whole.
int32_t DecodeRlePicture(const uint8_t* data, size_t size, Port* port);
