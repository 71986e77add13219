// Standard MIDI Files made by code: a small writer of tracks, and the sample
// data root's song "Midi/Sample.MID", which the sound engine's MIDI slots
// play from the Midi folder.
#include <algorithm>

#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"

namespace mkdata {

namespace {

// Writes the low `bytes` bytes of v, highest first; anything above them is dropped, so a two-byte
// field holds at most 65535.
void PutBe(Bytes* b, uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b->push_back(uint8_t(v >> (8 * i)));
}

// Seven bits a byte, high group first, with the top bit set on all but the last. The groups come
// out of v lowest first, hence the buffer; five hold all 32 bits. 192 gives groups 0x40 and 1,
// written 0x81 0x40, and 0 still gives one byte.
void PutVlq(Bytes* b, uint32_t v) {
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = uint8_t(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n > 1) b->push_back(uint8_t(groups[--n] | 0x80));
    b->push_back(groups[0]);
}

SmfEvent Meta(uint32_t tick, uint8_t type, const Bytes& data) {
    SmfEvent e{tick, {0xFF, type}};
    PutVlq(&e.bytes, uint32_t(data.size()));
    Append(e.bytes, data);
    return e;
}

}  // namespace

// The release is pushed right behind the press, out of time order if notes overlap; MidiFile
// sorts, so notes may be added in any order. The channel must be 0 to 15, or it spills into the
// status bits.
void AddNote(SmfTrack* track, uint32_t tick, uint32_t length, uint8_t channel, uint8_t key, uint8_t velocity) {
    track->push_back({tick, {uint8_t(0x90 | channel), key, velocity}});
    track->push_back({tick + length, {uint8_t(0x80 | channel), key, 64}});
}

// Only the low 24 bits of the microseconds a quarter note are kept.
SmfEvent TempoEvent(uint32_t tick, uint32_t microseconds) {
    return Meta(tick, 0x51, {uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)});
}

Bytes MidiFile(uint16_t format, uint16_t division, const std::vector<SmfTrack>& tracks, uint32_t endTick) {
    Bytes out = {'M', 'T', 'h', 'd'};
    PutBe(&out, 6, 4);
    PutBe(&out, format, 2);
    PutBe(&out, uint32_t(tracks.size()), 2);
    PutBe(&out, division, 2);
    // Taken by value, so the sort leaves the caller's track as it was.
    for (SmfTrack track : tracks) {
        // Times are stored as differences, so ticks must ascend or the unsigned subtraction wraps.
        // Stability keeps the instrument and volume events of tick 0 ahead of the first note.
        std::stable_sort(track.begin(), track.end(),
                         [](const SmfEvent& a, const SmfEvent& b) { return a.tick < b.tick; });
        Bytes body;
        uint32_t at = 0;
        for (const SmfEvent& e : track) {
            PutVlq(&body, e.tick - at);
            at = e.tick;
            Append(body, e.bytes);
        }
        // A track running past endTick ends at its own last event.
        PutVlq(&body, std::max(endTick, at) - at);
        Append(body, {0xFF, 0x2F, 0x00});
        Append(out, {'M', 'T', 'r', 'k'});
        PutBe(&out, uint32_t(body.size()), 4);
        Append(out, body);
    }
    return out;
}

Bytes SampleSong() {
    constexpr uint32_t q = 96;   // ticks a quarter note
    constexpr uint8_t kBugle = 0, kBass = 1, kDrums = 9;
    SmfTrack tempo = {Meta(0, 0x03, {'S', 'a', 'm', 'p', 'l', 'e'}), Meta(0, 0x58, {4, 2, 24, 8}),
                      TempoEvent(0, kSampleSongTempo)};
    SmfTrack bugle = {{0, {0xC0 | kBugle, 56}}, {0, {0xB0 | kBugle, 7, 110}}};
    // The tune: {key, length in eighths}, 0 a rest; four bars of 4/4.
    const uint8_t tune[][2] = {{72, 2}, {76, 1}, {79, 1}, {76, 2}, {72, 2},   //
                               {67, 2}, {72, 2}, {76, 4},                      //
                               {76, 2}, {79, 1}, {76, 1}, {72, 2}, {76, 2},   //
                               {79, 6}, {0, 2}};
    uint32_t t = 0;
    for (const auto& n : tune) {
        const uint32_t length = n[1] * q / 2;
        // Stopping 12 ticks early separates repeated keys: an eighth lasts 48 ticks and sounds for
        // 36.
        if (n[0]) AddNote(&bugle, t, length - q / 8, kBugle, n[0], 100);
        t += length;
    }
    SmfTrack bass = {{0, {0xC0 | kBass, 58}}, {0, {0xB0 | kBass, 7, 90}}};
    const uint8_t roots[] = {48, 43, 48, 43, 48, 43, 48, 48};   // two a bar
    for (uint32_t h = 0; h < 8; ++h) AddNote(&bass, h * 2 * q, 2 * q - q / 4, kBass, roots[h], 90);
    SmfTrack drums = {{0, {0xB0 | kDrums, 7, 100}}};
    for (uint32_t beat = 0; beat < kSampleSongBeats; ++beat) {
        AddNote(&drums, beat * q, q / 4, kDrums, beat % 2 ? 38 : 36, beat % 4 ? 80 : 110);   // bass drum, snare
        if (beat % 2) AddNote(&drums, beat * q + q / 2, q / 4, kDrums, 38, 60);
    }
    // Every track ends with the last bar.
    return MidiFile(1, q, {tempo, bugle, bass, drums}, kSampleSongBeats * q);
}

bool MakeSongs(std::vector<NamedFile>* out) {
    out->push_back({"Midi/Sample.MID", SampleSong()});
    return true;
}

}  // namespace mkdata
