// File wrappers: the CoreFile family over descriptors, the WinFile family
// with 64-bit positions, path helpers and the byte-order routines. Every name
// goes through the platform's resolver (any letter case, "\" or "/"); a read
// open never creates a file, and a file written from scratch replaces the old
// one only when every write and the close succeeded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
int16_t CoreFileTell(int32_t handle, int32_t* position);
// Leaves the file at its start; 1 when the size is not 0.
int16_t CoreFileSize(int32_t handle, int32_t* size);
// The whole size of any file (also beyond 2 GB), the position back at the
// start; -1 when it cannot be had.
int64_t CoreFileSize64(int32_t handle);
// count: in the bytes wanted, out the bytes moved (a short read succeeds).
int16_t CoreFileRead(int32_t handle, void* buffer, int32_t* count);
int16_t CoreFileWrite(int32_t handle, const void* buffer, int32_t* count);
// 0 when a replaced file could not take the old one's place.
int16_t CoreFileClose(int32_t handle);
int16_t CoreFileDelete(const std::string& path);

// ---- Path helpers -------------------------------------------------------------
// A path beginning with "#" is left alone (0); otherwise its extension
// becomes ext (case-sensitive comparison) and the result is 1.
int16_t ForceExtension(std::string* path, const char* ext);
int32_t GetFileSizeByName(const std::string& path);
// drive: "X:" or empty; folder: up to the last separator ("\" or "/"),
// included; name: to the last dot of the last component; ext: the rest with
// its dot. Always 1.
int16_t SplitFilePath(const std::string& path, std::string* drive, std::string* folder, std::string* name,
                      std::string* ext);

// ---- Byte order ---------------------------------------------------------------
// Called on every 16-bit and 32-bit field of the program's own file formats;
// they swap only on a big-endian machine.
void FixByteOrder16(uint16_t* value);
void FixByteOrder16(int16_t* value);
void FixByteOrder32(uint32_t* value);
void FixByteOrder32(int32_t* value);

// ---- WinFile ------------------------------------------------------------------
constexpr int32_t kInvalidHandle = -1;
// Modes (two low bits): 1 read an existing file; 2 write (created when
// missing; with bit 4 its content is replaced); 3 read and write (created
// when missing).
int32_t WinFileOpen(const std::string& path, int32_t mode);
// Origin 1 from the start, 2 from the end, 3 from the current position; with
// high the position is high:distance and high receives the new high part.
int16_t WinFileSeek(int32_t handle, int32_t distance, int32_t* high, int32_t origin);
int16_t WinFileTell(int32_t handle, uint32_t* position, int32_t* high);
int16_t WinFileSize(int32_t handle, uint32_t* size, uint32_t* high);
int16_t WinFileRead(int32_t handle, void* buffer, uint32_t* count);
int16_t WinFileWrite(int32_t handle, const void* buffer, uint32_t* count);
int16_t WinFileClose(int32_t handle);

// ---- Members without a caller ------------------------------------------------------
int16_t ReadFileBytesAt(const std::string& path, void* buffer, int32_t offset, int32_t count);
int16_t WriteBufferToFile(const std::string& path, const void* buffer, int32_t count);
// A sized file: a word that is not used, a 32-bit length n, then n bytes,
// loaded into the module's load area (at most kLoadAreaSize bytes).
constexpr uint32_t kLoadAreaSize = 16u << 20;
int16_t LoadSizedFile(const std::string& path);
int16_t LoadVlaFile(const char* name);
const std::vector<uint8_t>& LoadedFileData();
int16_t LocateFileOnAnyDrive(std::string* path);
// Reads one line: a carriage return (its line feed consumed), a line feed or
// byte 26 ends it. length: in the most characters to store (the buffer holds
// one more), out the characters stored. 0 at the end of the file or on a
// failed read.
int16_t WinFileReadLine(int32_t handle, char* buffer, int32_t* length);
int32_t WinFileDeleteConfirm(const std::string& path, int16_t ask);

// Opens a text file for reading (never creates it); null when it does not
// open (CoreOpenFailure says why). No text data file comes near this size; a
// larger one is refused rather than read for minutes.
constexpr long kMaxTextFileBytes = 16L << 20;
std::FILE* CoreOpenTextFile(const std::string& path);
// Why the last CoreOpenTextFile of this thread returned null, in words.
const std::string& CoreOpenFailure();
// Whether an open file holds text (CoreOpenTextFile asks it of every text
// file it opens); the file is back at its start. False and why when not.
bool TextFileIsText(std::FILE* f, std::string* why);
// The same of a text file read whole into memory.
bool TextBytesAreText(const char* bytes, size_t size, std::string* why);
void FilesResetForTests();   // drops the last loaded file
