// The map-file body and the saved-game engine block: the one format both
// programs write and read. A map body carries selected fields of the map's
// tables (1,214,549 bytes); the saved-game block whole record images
// (1,781,631 bytes). Either is read into memory in one go, decoded into a
// copy of the tables, checked whole, and only then applied: a short,
// damaged or hostile input changes nothing and is reported once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ArchStream;

constexpr size_t kMapBodySize = 1214549;
constexpr size_t kEngineBlockSize = 1781631;

// Engine state that only these files carry beside the tables of other parts.
constexpr int kSparePointBytes = 64;
extern uint8_t g_SparePoints[kSparePointBytes];   // saved and loaded, used for nothing else

// In memory. The decoders answer 1 when the input was applied, 0 when it
// was refused (why names the first fault; nothing changed).
void EncodeMapBody(std::vector<uint8_t>* out);
int16_t DecodeMapBody(const uint8_t* data, size_t size, std::string* why);
void EncodeEngineBlock(std::vector<uint8_t>* out);
int16_t DecodeEngineBlock(const uint8_t* data, size_t size, std::string* why);
// The encoders above appending to what out holds (a file's header).
void AppendMapBody(std::vector<uint8_t>* out);
void AppendEngineBlock(std::vector<uint8_t>* out);
// The map body with what only shows the map (the cursor block and its
// brush, the view block, the display layers, the edit tool, the current
// cell) at fixed values: two maps encode alike when a save would write them
// alike but for where and how they were being looked at.
void EncodeMapBodyContent(std::vector<uint8_t>* out);
// The same checks without applying: 1 when the decoder would take the input.
int16_t CheckMapBody(const uint8_t* data, size_t size, std::string* why);
int16_t CheckEngineBlock(const uint8_t* data, size_t size, std::string* why);

// On an open gzip stream after its header. 1 done; 0 when the stream failed
// (reported by the stream) or the input was refused (reported here once).
// The loaders then load the map's object sets, draw the overview picture,
// rebuild the block index (and the saved game restarts the ambient sound);
// the saved game keeps the difficulty level the player has now.
int16_t SaveMapTables(ArchStream* stream);
int16_t LoadMapTables(ArchStream* stream);
int16_t LoadMapTablesEntry(ArchStream* stream);   // the older version: the same body
int16_t SaveEngineState(ArchStream* stream);
// The loaders above on a body already read into memory.
int16_t LoadMapBodyFromMemory(const uint8_t* data, size_t size);
int16_t LoadEngineBlockFromMemory(const uint8_t* data, size_t size);
int16_t LoadEngineState(ArchStream* stream);

void ResetMapBodyForTests();

// The stored forms of the cursor and view blocks.
constexpr size_t kCursorBlockBytes = 48;
constexpr size_t kViewBlockBytes = 24;
struct CursorBlock;
struct ViewBlock;
void EncodeCursorBlock(const CursorBlock& c, uint8_t* out);
void EncodeViewBlock(const ViewBlock& v, uint8_t* out);
