/*
 * Turns the bytes of a MIDI file into channel messages stamped with output frames. ParseMidiFile
 * checks the header and gives each track chunk to ReadTrack, which appends events stamped in ticks
 * to one shared list. That list is sorted by tick, and a single walk then converts ticks to
 * frames, with each tempo event moving the base of the conversion. Merging has to come before
 * converting, because a tempo found in one track governs the messages of all the others.
 * LoadMidiFile only puts the reading of the file in front.
 */
#include "platform/midifile.h"

#include <algorithm>

#include "platform/files.h"

namespace plat {

namespace {

constexpr uint32_t kDefaultTempo = 500000;   // microseconds a quarter note: 120 beats a minute

// A cursor over borrowed bytes. Each read checks what is left before it moves, so p cannot pass
// the end, and a copy moves on its own.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool Byte(uint8_t* out) {
        if (!left) return false;
        *out = *p++;
        --left;
        return true;
    }
    bool Skip(size_t n) {
        if (n > left) return false;
        p += n;
        left -= n;
        return true;
    }
    // Big-endian, for at most four bytes. On failure *out is untouched, but the bytes already read
    // stay consumed.
    bool Be(int bytes, uint32_t* out) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            uint8_t b;
            if (!Byte(&b)) return false;
            v = v << 8 | b;
        }
        *out = v;
        return true;
    }
    // A variable-length quantity: at most four bytes, seven bits each.
    bool Vlq(uint32_t* out) {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!Byte(&b)) return false;
            // The bytes 81 48 give 1, then 1 * 128 + 72 = 200.
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) {
                *out = v;
                return true;
            }
        }
        // The fourth byte still announced another one.
        return false;
    }
};

// An event of a track before the tracks are merged: a channel message, or a
// tempo change (status 0).
struct TickEvent {
    uint64_t tick;
    uint32_t tempo;
    uint8_t status, data1, data2;
};

bool NotASong(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
}

// The reader is a copy, so the caller's position does not move. *endTick is only ever raised, and
// ends up as the end of the longest track.
bool ReadTrack(Reader r, std::vector<TickEvent>* out, uint64_t* endTick, std::string* why) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (r.left) {
        uint32_t delta;
        uint8_t status;
        if (!r.Vlq(&delta)) return NotASong(why, "a delta time is cut short or too long");
        tick += delta;
        if (!r.Byte(&status)) return NotASong(why, "an event is cut short");
        uint8_t first = 0;
        // A byte below 0x80 is already the first data byte: after 90 3C 40, the bytes 3E 40 behind
        // the next delta time are another 0x90 message.
        if (status < 0x80) {
            if (!running) return NotASong(why, "running status with no message before it");
            first = status;
            status = running;
        } else if (status < 0xF0) {
            running = status;
            if (!r.Byte(&first)) return NotASong(why, "an event is cut short");
        }
        if (status < 0xF0) {
            const uint8_t kind = status & 0xF0;
            uint8_t second = 0;
            // Kinds 0xC0 and 0xD0 carry one data byte, so second stays 0 for them.
            if (kind != 0xC0 && kind != 0xD0 && !r.Byte(&second)) return NotASong(why, "an event is cut short");
            if (first > 0x7F || second > 0x7F) return NotASong(why, "a data byte has its top bit set");
            out->push_back(TickEvent{tick, 0, status, first, second});
            continue;
        }
        // System exclusive and meta events end a running status.
        running = 0;
        uint8_t type = 0;
        if (status == 0xFF && !r.Byte(&type)) return NotASong(why, "a meta event is cut short");
        if (status != 0xFF && status != 0xF0 && status != 0xF7)
            return NotASong(why, "a system message that a file cannot hold");
        uint32_t length;
        if (!r.Vlq(&length)) return NotASong(why, "an event length is cut short or too long");
        const uint8_t* body = r.p;
        // Once this succeeds, the length bytes at body are known to lie inside the track.
        if (!r.Skip(length)) return NotASong(why, "an event is longer than its track");
        if (status != 0xFF) continue;
        if (type == 0x2F) break;   // end of track
        if (type == 0x51 && length == 3) {
            // The bytes 07 A1 20 give 500000. A tempo of 0 is dropped, since it would put all
            // later ticks on one frame.
            const uint32_t tempo = uint32_t(body[0]) << 16 | uint32_t(body[1]) << 8 | body[2];
            if (tempo) out->push_back(TickEvent{tick, tempo, 0, 0, 0});
        }
    }
    *endTick = std::max(*endTick, tick);
    return true;
}

}  // namespace

bool ParseMidiFile(const uint8_t* data, size_t size, uint32_t rate, MidiSong* out, std::string* why) {
    *out = MidiSong{};
    if (!data || size > kMidiFileMaxBytes) return NotASong(why, "not a MIDI file of a size this program reads");
    if (rate == 0) return NotASong(why, "no output rate");
    Reader r{data, size};
    uint32_t magic, headerLength, format, tracks, division;
    if (!r.Be(4, &magic) || magic != 0x4D546864 || !r.Be(4, &headerLength) || headerLength < 6 ||
        !r.Be(2, &format) || !r.Be(2, &tracks) || !r.Be(2, &division) || !r.Skip(headerLength - 6))
        return NotASong(why, "no MIDI file header");
    if (format > 1) return NotASong(why, "a MIDI file of format 2 (tracks one after another) is not played");
    const bool smpte = division & 0x8000;
    // The high byte is a negative frame rate: 0xE728 means 25 frames a second with 40 ticks each,
    // so 1000 ticks a second.
    const uint32_t framesPerSecond = smpte ? uint32_t(-int8_t(division >> 8)) : 0;
    if (division == 0 || (smpte && ((division & 0xFF) == 0 || framesPerSecond == 0 || framesPerSecond > 30)))
        return NotASong(why, "a MIDI file without a usable time division");

    std::vector<TickEvent> events;
    uint64_t endTick = 0;
    uint32_t found = 0;
    // Chunks of other kinds are passed over, as the format asks.
    while (found < tracks && r.left) {
        uint32_t kind, length;
        // With the length checked here, the Skip at the end of the loop cannot fail.
        if (!r.Be(4, &kind) || !r.Be(4, &length) || length > r.left) return NotASong(why, "a chunk is cut short");
        if (kind == 0x4D54726B) {
            if (!ReadTrack(Reader{r.p, length}, &events, &endTick, why)) return false;
            ++found;
        }
        r.Skip(length);
    }
    if (found == 0) return NotASong(why, "a MIDI file without a track");
    // In time order; at one tick the earlier track first, so the tempo track
    // leads, and each track's own order is kept.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });

    // Ticks to frames, in whole numbers: a tempo change starts a new segment
    // at the frame its tick falls on.
    using u128 = unsigned __int128;
    uint64_t segTick = 0, segFrame = 0;
    uint32_t tempo = kDefaultTempo;
    auto frameOf = [&](uint64_t tick) -> uint64_t {
        // 960 ticks at division 480, the default tempo and a rate of 44100 make 44100 frames. The
        // product can outgrow 64 bits, hence u128.
        const u128 d = u128(tick - segTick);
        u128 f;
        if (smpte) {
            // 29 frames a second stands for 29.97 (drop-frame).
            const u128 hundredthFrames = framesPerSecond == 29 ? 2997 : u128(framesPerSecond) * 100;
            f = d * rate * 100 / (hundredthFrames * (division & 0xFF));
        } else {
            f = d * tempo * rate / (u128(division) * 1000000u);
        }
        const u128 total = u128(segFrame) + f;
        return total > u128(UINT64_MAX) ? UINT64_MAX : uint64_t(total);
    };
    out->events.reserve(events.size());
    for (const TickEvent& e : events) {
        const uint64_t frame = frameOf(e.tick);
        if (e.status == 0) {
            // The frame was worked out with the old tempo and base, which may be replaced only
            // now.
            segFrame = frame;
            segTick = e.tick;
            tempo = e.tempo;
            continue;
        }
        out->events.push_back(MidiEvent{frame, e.status, e.data1, e.data2});
    }
    // No event lies after endTick, so the last segment's base is never ahead of it.
    out->endFrame = frameOf(endTick);
    return true;
}

bool LoadMidiFile(const std::string& systemPath, uint32_t rate, MidiSong* out, std::string* why) {
    *out = MidiSong{};
    std::vector<uint8_t> bytes;
    if (!ReadPlainFile(systemPath, int64_t(kMidiFileMaxBytes), &bytes))
        return NotASong(why, "not a MIDI file of a size this program reads");
    return ParseMidiFile(bytes.data(), bytes.size(), rate, out, why);
}

}  // namespace plat
