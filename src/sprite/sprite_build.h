// The sprite-file builder over ports and files: encoding a port rectangle,
// finding a frame's content, building sprite files from FLC animations or
// sheets, joining sprite files. A build is assembled in memory and written
// only when it succeeded whole, so a failed build leaves no file behind
// (an older file of that name stays as it was).
#pragma once
#include <cstdint>
#include <vector>

#include "core/types.h"
#include "sprite/sprite.h"

struct Port;

// Encodes `box` of the port (inside it, at least 1 x 1) into dest, which
// holds destSize bytes (RleEncodeBound of the box always suffices); the
// bytes written, 0 when the port has no pixels or the box or room is wrong.
int64_t RleEncodeRect(Port* port, const Rect16& box, uint8_t transparent, uint8_t* dest, int64_t destSize);
// 1 and the box of every pixel that differs from key; 0 when there is none.
int16_t FindContentBox(Port* port, Rect16* box, uint8_t key);
// One sprite per frame from first to last of an FLC animation, cut to each
// frame's content (one pixel less on each side with `shrink`); valuesA and
// valuesB, when given, hold one value per frame.
int16_t FlcToSpriteFile(const char* flc, const char* out, int32_t first, int32_t last, uint8_t transparent,
                        int16_t shrink, const int16_t* valuesA, const int16_t* valuesB);
// `count` sprites cut out of one frame laid out as a sheet.
int16_t FlcToSpriteFileInPlace(const char* flc, const char* out, int32_t frame, int32_t count, uint8_t bandKey,
                               uint8_t cellKey);
// Joins `count` sprite files into one, in order.
int16_t SpriteFileMerge(const char* out, const char* const* inputs, int32_t count);
// Every pixel from low to high (inclusive) becomes colour.
void ReplaceColorRange(Port* port, uint8_t low, uint8_t high, uint8_t colour);

// Writes a whole sprite file; 1 when every byte reached the file.
int16_t WriteSpriteFile(const char* path, const std::vector<uint8_t>& bytes);
