// Standard MIDI Files (formats 0 and 1) read into a song for the mixer: the
// channel messages of every track merged in time order, each at the output
// frame it sounds at, with the tempo changes applied. The engine's MIDI slots
// and the sound kit read songs this way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace plat {

// The largest file read (songs are a few kilobytes).
constexpr size_t kMidiFileMaxBytes = 4u << 20;

struct MidiSong {
    std::vector<MidiEvent> events;   // in frame order
    uint64_t endFrame = 0;                 // where the last track ends
};

// False with *why for a file that is not one: a missing or bad header, a
// chunk or event cut short, a data byte with the top bit set, running
// status with nothing to run on, a system message that a file cannot hold,
// format 2 (tracks that play one after another), a division of 0.
bool ParseMidiFile(const uint8_t* data, size_t size, uint32_t rate, MidiSong* out, std::string* why);

// The file at a system path, read whole and parsed: false with *why when it
// is not a regular file, is larger than kMidiFileMaxBytes or is not a song.
bool LoadMidiFile(const std::string& systemPath, uint32_t rate, MidiSong* out, std::string* why);

}  // namespace plat
