// An independent decoder for pictures and animations: Debian's ffmpeg,
// run as a program. Tests that use it skip when it is not installed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

bool FfmpegAvailable();
// Decodes every frame of the file to RGB triples, frame after frame, in
// out. False (with ffmpeg's complaint in error) when ffmpeg refuses it.
bool FfmpegDecodeRgb(const std::string& path, std::vector<uint8_t>* out, std::string* error);

}  // namespace testsupport
