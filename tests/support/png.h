// A small PNG writer for screen shots taken by tests (8-bit RGB, no filter).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
}
