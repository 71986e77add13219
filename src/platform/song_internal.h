// The mixer's songs: what a song holds and how the mixer renders it. Only
// the mixer (audio.cpp) and the songs (song.cpp) include this.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/fluidsynth_api.h"

namespace plat {

// The synthesizer renders in blocks of this many frames, and takes the
// events sent before a block at the block's start.
constexpr int kSynthBlock = 64;

// A synthesizer with its sound font loaded: the costly part of a song,
// which the mixer keeps for the next song when one is released.
struct SongSynth {
    ~SongSynth();
    const FluidApi* fluid = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    std::string font;
};

struct AudioSongState {
    std::unique_ptr<AudioSong> handle;
    std::unique_ptr<SongSynth> synth;
    std::vector<MidiEvent> events;
    size_t next = 0;        // the first event not yet sent
    uint64_t pos = 0;       // the next frame to mix
    uint64_t end = 0;
    bool playing = false;
    bool ended = false;
    int32_t gain = 32768;   // Q15 of the volume
    EventSet* endEvents = nullptr;
    int endIndex = 0;
    uint32_t endTag = 0;
    // The synthesizer's block being mixed (mono, 16-bit) and how much of it
    // is mixed already: whole blocks are rendered, so the synthesizer keeps
    // nothing back between calls and a rewind leaves nothing behind.
    int16_t block[kSynthBlock] = {};
    int blockUsed = kSynthBlock;
};

// Mixes up to frames of a playing song into acc, sending its events on the
// way; at its end frame the song stops and signals its end. Called with the
// mixer's lock held.
void MixSongLocked(AudioSongState& song, int32_t* acc, int frames);

}  // namespace plat
