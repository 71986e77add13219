// RIFF WAVE files, read and written chunk by chunk through a buffered file
// of our own: the stream player reads samples a quarter at a time, whole
// files load into memory, and the writer makes new files through the
// platform's replace-on-close path, so a failed write never costs the old
// file.
//
// Sizes read from a file are never trusted: the RIFF and data chunks are cut
// to the bytes really in the file, and nothing is allocated beyond them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

// Result codes: 0 success, else one of these.
constexpr uint32_t kWaveErrOutOfMemory = 0xE000;
constexpr uint32_t kWaveErrCannotOpen = 0xE100;
constexpr uint32_t kWaveErrNotWave = 0xE101;      // not RIFF WAVE, short format chunk, extra bytes missing
constexpr uint32_t kWaveErrShortRead = 0xE102;    // a read came short or a seek failed
constexpr uint32_t kWaveErrDataEnded = 0xE103;    // the file ended inside the data chunk
constexpr uint32_t kWaveErrCannotWrite = 0xE104;  // cannot create or write
// The chunk layer's own results, passed through as they come.
constexpr uint32_t kWaveErrChunkNotFound = 0x0101;
constexpr uint32_t kWaveErrChunkRead = 0x0102;
constexpr uint32_t kWaveErrChunkWrite = 0x0103;
constexpr uint32_t kWaveErrChunkSeek = 0x0104;

constexpr uint16_t kWaveFormatPcm = 1;

// A chunk: its id, size (of the data after the 8-byte header), form type
// (RIFF chunks), the file offset of its data and a flag that its size is to
// be written when it is left.
struct WaveChunk {
    uint32_t id = 0;
    uint32_t size = 0;
    uint32_t formType = 0;
    uint32_t dataOffset = 0;
    uint32_t flags = 0;
};

// The wave format record; extra holds the extraSize format bytes that
// follow it in files of formats other than PCM.
struct WaveFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 1;
    uint32_t samplesPerSec = 22050;
    uint32_t avgBytesPerSec = 44100;
    uint16_t blockAlign = 2;
    uint16_t bitsPerSample = 16;
    uint16_t extraSize = 0;
    std::vector<uint8_t> extra;
};

// An open WAVE file (buffered).
struct WaveFile;

constexpr uint32_t WaveFourCC(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

// ---- Reader ---------------------------------------------------------------
// Opens the file, checks the RIFF header and reads the format. On success
// *file and *format are the caller's until CloseWaveRead; on failure both
// are null and nothing stays open.
uint32_t OpenWaveForRead(const std::string& path, WaveFile** file, WaveFormat** format, WaveChunk* riff);
// Positions the file at the first sample (also the rewind of a stream);
// *data counts the sample bytes, cut to what the file holds.
uint32_t BeginWaveData(WaveFile* file, WaveChunk* data, const WaveChunk& riff);
// Reads up to count bytes, never past the data chunk, whose size counts
// down. *got is the bytes copied, also when the file ends early
// (kWaveErrDataEnded).
uint32_t ReadWaveData(WaveFile* file, uint32_t count, uint8_t* buffer, WaveChunk* data, uint32_t* got);
// Frees the format, closes the file and clears both. Always 0.
uint32_t CloseWaveRead(WaveFile** file, WaveFormat** format);
// A whole file's samples in a new block.
uint32_t LoadWaveFile(const std::string& path, uint32_t* bytes, WaveFormat** format,
                      std::unique_ptr<uint8_t[]>* samples);

// ---- Writer ---------------------------------------------------------------
// Creates the file up to its "fact" chunk (a placeholder count). The file
// takes the name's place only when CloseWaveWrite succeeds.
uint32_t CreateWaveFile(const std::string& path, WaveFile** file, const WaveFormat& format, WaveChunk* fmt,
                        WaveChunk* riff);
// Starts the "data" chunk.
uint32_t BeginWaveWrite(WaveFile* file, WaveChunk* data);
uint32_t WriteWaveData(WaveFile* file, uint32_t count, const uint8_t* bytes, uint32_t* written);
// Fixes the chunk sizes, writes the sample count into "fact" and closes; on
// any failure the file is dropped and the old one stays. *file is cleared.
uint32_t CloseWaveWrite(WaveFile** file, WaveChunk* data, WaveChunk* riff, uint32_t sampleCount);
// Copies the input's "DISP" and "plst" chunks to the output. 0, or
// kWaveErrShortRead when the input cannot be positioned.
uint32_t CopyWaveChunks(WaveFile* in, const WaveChunk& riff, WaveFile* out);
// Copies one chunk the input is positioned in; 1 when every step succeeded.
int32_t CopyWaveChunk(WaveFile* in, WaveFile* out, const WaveChunk& chunk);
// A whole file in one call; the first error.
uint32_t SaveWaveFile(const std::string& path, uint32_t bytes, uint32_t sampleCount, const WaveFormat& format,
                      const uint8_t* samples);

// True for PCM samples: the PCM format, or the extensible format record
// whose sub-format is PCM.
bool WaveFormatIsPcm(const WaveFormat& format);
// The mixer's format of a file's samples: true for PCM samples of 8 or 16
// bits, one or two channels, a rate a buffer takes and a block of one
// sample a channel; else false and why (the file is sound the back ends
// cannot play, not a damaged file).
bool WaveSampleFormat(const WaveFormat& format, plat::AudioFormat* out, std::string* why);
// The PCM format record of a rate, bit depth and channel count.
WaveFormat PcmWaveFormat(uint32_t rate, uint16_t bits, uint16_t channels);
