// Slot previews: the file beside each saved game with the slot's
// description, a date stamp and a picture of the screen at the moment of
// saving, and the slot numbers the save folder holds.
//
// A slot is named by the number in its preview's file name
// ("save_g/KEZS<n>.SAP", saved game "save_g/A<n as 7 digits>.SAV"); the
// list is sorted by that number, never by the order of a folder listing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "sprite/sprite.h"

struct Port;

constexpr int32_t kPreviewMarker = 3;
constexpr int32_t kPreviewTextBytes = 256;
constexpr int32_t kPreviewHeaderBytes = 8 + 2 * kPreviewTextBytes;   // 520
constexpr int32_t kPreviewMaxWidth = 1024;
constexpr int32_t kPreviewMaxHeight = 768;
constexpr int32_t kPreviewDescriptionChars = 20;
// Slot numbers are 16-bit in the screens' state.
constexpr int32_t kMaxSlotNumber = 32767;

// The 520-byte header as in the file.
struct SlotPreviewHeader {
    uint32_t pictureSize = 0;   // the picture block, its 24-byte sprite header included
    int32_t marker = 0;
    char description[kPreviewTextBytes] = {};
    char dateStamp[kPreviewTextBytes] = {};
};

// The most bytes a picture block of the largest screen can take.
int64_t PreviewPictureBound(int32_t width, int32_t height);

void EncodePreviewHeader(const SlotPreviewHeader& header, uint8_t out[kPreviewHeaderBytes]);
// Decodes and checks: marker 3, picture size within 24 .. the bound of the
// largest screen; both texts come back terminated. False when refused.
bool DecodePreviewHeader(const uint8_t in[kPreviewHeaderBytes], SlotPreviewHeader* header);
// Checks a picture block (its sprite header and every row against its width
// and height) and points *sprite at it. False when refused.
bool DecodePreviewPicture(const uint8_t* block, int64_t size, Sprite* sprite);

// "save_g/KEZS<n>.SAP" and "save_g/A<n as 7 digits>.SAV".
std::string SlotPreviewPath(int32_t slot);
std::string SavedGamePath(int32_t slot);
// The slot number of a preview's file name ("KEZS<digits>.SAP" in any
// letter case, no leading zero, 1 .. kMaxSlotNumber); 0 when it is none.
int32_t ParseSlotFileName(const std::string& name);

struct SlotInfo {
    int32_t slot = 0;
    std::string description;
};
// Every preview of the save folder that passes its checks, by slot number.
// Finishes or undoes saves that were interrupted (see RecoverFileSet), then
// lists the slots.
std::vector<SlotInfo> ListSavedSlots();
// A slot's saved game's text, its preview and its saved game: the files
// that change together, the saved game last.
std::vector<std::string> SlotFiles(int32_t slot);
// The smallest slot number for which neither the preview nor the saved game
// exists; 0 when every number is taken.
int32_t NextFreeSlot();

// ---- The screens' preview (one instance) -------------------------------------------
// The buffer a capture of the current screen needs (RleEncodeBound of the
// screen port and the sprite header); 0 when the allocation failed.
int16_t AllocPreviewBuffer();
// A block for a picture read from a file; 0 when the allocation failed.
int16_t AllocPreviewBlock(int32_t size);
void FreePreviewBuffer();
// Save mode: the capture stamps the date into the picture first.
void SetPreviewSaveMode(int16_t on);
// Formats the date stamp of the local time into the header and draws it
// with menu font 1 in colour 246 in a strip at the bottom of rect.
void DrawDateStamp(Port* port, const Rect16& rect);
// Encodes the rectangle of the port into the preview buffer; the block size,
// 0 when there is no buffer, the rectangle is not inside the port or
// beyond 1024 x 768, or nothing was encoded.
int32_t CaptureSlotPreview(Port* port, const Rect16& rect);
// Reads and checks the whole file; with withPicture the picture becomes the
// shown one. 1, or 0 when the file cannot be opened or fails a check (then
// with withPicture nothing is shown).
int16_t ReadSlotPreview(const char* path, int16_t withPicture);
// Writes the header and the captured picture as the preview of `slot`
// (through a temporary file); 1, or 0 on any failure (the old file stays).
int16_t WriteSlotPreview(int32_t slot);
// The same under another name (a staged one).
int16_t WriteSlotPreviewFile(int32_t slot, const std::string& path);
// Draws the shown picture at one third of its size centred in menu 4
// item 1 of the screen port and copies that block to the display.
void DrawSlotPreview();

SlotPreviewHeader& PreviewHeader();
// The shown or captured picture, null when there is none.
const Sprite* PreviewSprite();
int32_t PreviewPictureSize();
int64_t PreviewBufferBytes();
void PreviewResetForTests();
