// The MIDI file reader on any bytes: a file it takes is a song the mixer
// takes (events in frame order, none past the end, every one a channel
// message with its data bytes below 0x80).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/midifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    plat::MidiSong song;
    std::string why;
    if (!plat::ParseMidiFile(data, size, 22050, &song, &why)) {
        if (why.empty() || !song.events.empty()) __builtin_trap();
        return 0;
    }
    uint64_t last = 0;
    for (const plat::MidiEvent& e : song.events) {
        const uint8_t kind = e.status & 0xF0;
        if (e.frame < last || e.frame > song.endFrame || e.status < 0x80 || e.status > 0xEF || e.data1 > 0x7F ||
            e.data2 > 0x7F || ((kind == 0xC0 || kind == 0xD0) && e.data2 != 0))
            __builtin_trap();
        last = e.frame;
    }
    return 0;
}
