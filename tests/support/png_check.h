// Reading back the pictures tests write: a test that makes a picture checks
// that the file holds it, not only that the writer said yes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Reads an 8-bit RGB PNG (no interlace): the signature, every chunk's CRC,
// the header, the pixel data inflated and unfiltered. False with the reason
// in why when the file is not such a picture.
bool ReadPngRgb(const std::string& path, std::vector<uint8_t>* rgb, int* width, int* height, std::string* why);

// Whether a shot may be one flat colour: a capture of a drawn picture that
// comes out blank is broken; a faded-out screen must be blank.
enum class Blank { Refused, Expected };

// Writes rgb (width x height) as a PNG at path, then reads the file back:
// success only when it holds exactly those pixels, and they are one flat
// colour exactly when blank says so.
::testing::AssertionResult WriteCheckedShot(const std::string& path, const std::vector<uint8_t>& rgb, int width,
                                            int height, Blank blank = Blank::Refused);

}  // namespace testsupport
