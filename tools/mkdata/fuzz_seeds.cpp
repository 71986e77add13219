// The fuzz targets' seeds: a few small files of each format that has a
// header, a magic or a tag, written by the same writers as the sample data
// root where there is one, in the form each target reads its input (a mode
// byte in front where the target takes one). Each target's loader accepts
// its valid seeds; the near-valid ones differ from a valid one in one field
// or are cut short, so the first runs reach the refusals too. Seeds stay
// small (most a few hundred bytes, none above 4 KB): libFuzzer grows its
// length limit from the longest one, and every input then costs more.
#include <cstring>
#include <string>

#include "display/flc.h"
#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"
#include "sound/wave.h"
#include "startup/options.h"

namespace mkdata {
namespace {

void Put16(Bytes* b, uint32_t v) { AppendLE16(*b, v); }
void Put32(Bytes* b, uint32_t v) {
    AppendLE16(*b, v & 0xFFFF);
    AppendLE16(*b, v >> 16);
}
uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
Bytes Cut(Bytes b, size_t keep) {
    b.resize(std::min(b.size(), keep));
    return b;
}
Bytes Prefixed(uint8_t mode, const Bytes& rest) {
    Bytes out{mode};
    Append(out, rest);
    return out;
}

// A picture of clear space, runs, and pixels that change at every column,
// so every code of a run-length row appears.
Bytes Pattern(int width, int height, int salt) {
    Bytes px(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t& p = px[size_t(y) * size_t(width) + size_t(x)];
            const int band = (x + y + salt) % 11;
            if (band < 3) p = 0;                                       // clear
            else if (band < 7) p = Shade(Ramp::Olive, (y + salt) % 8);  // a run
            else p = Shade(Ramp::Sand, (x * 3 + y + salt) % 12);       // changes each pixel
        }
    return px;
}

// A picture of bands eight pixels wide: runs and little else, so that a
// large picture still encodes in few bytes.
Bytes Bands(int width, int height, int salt) {
    Bytes px(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int band = ((x + salt) / 8 + y / 5) % 6;
            px[size_t(y) * size_t(width) + size_t(x)] = band == 0 ? 0 : Shade(Ramp::Stone, band + salt % 3);
        }
    return px;
}

// ---- Sprite files ------------------------------------------------------------------------
Frame PatternFrame(int width, int height, int salt) {
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels = Pattern(width, height, salt);
    // The corners hold ink, so the cut box is the whole frame.
    f.pixels.front() = f.pixels.back() = Shade(Ramp::Fire, 3);
    return f;
}

// Sprite files whose count is even: the targets read an input whose first
// byte is odd as a recipe instead.
// The sprites are small: the targets draw every sprite they take a hundred
// times, so the seeds' sizes set what every input costs.
Bytes TwoSprites() { return SpriteFileFromFrames({PatternFrame(7, 5, 0), PatternFrame(4, 3, 4)}); }
Bytes FourSprites() {
    return SpriteFileFromFrames({PatternFrame(1, 1, 0), PatternFrame(9, 2, 1), PatternFrame(2, 7, 2), PatternFrame(5, 4, 5)});
}

void AddSpriteSeeds(std::vector<NamedFile>* out) {
    const Bytes two = TwoSprites();
    out->push_back({"fuzz_sprite_area/two_sprites", two});
    out->push_back({"fuzz_sprite_area/four_sprites", FourSprites()});
    // The sprite-file target reads each sprite it takes in four ways and draws
    // it twice over: whole files as seeds cost every input a fifth more
    // than these do, for the same code reached (a mutation of one byte of
    // either makes it whole).
    // The header and the first index entry alone: the index passes the file's end.
    out->push_back({"fuzz_sprite_file/index_beyond_file", Cut(two, 32 + 8)});
    // The second record's row bytes one short of its rows.
    Bytes rows = two;
    const size_t second = Get32(two, 12) + Get32(two, 32 + 8);
    PutLE32(rows, second + 12, Get32(two, second + 12) - 1);
    out->push_back({"fuzz_sprite_file/row_bytes_short", rows});
    // A recipe: 8 x 5, two sprites, no damage, then the pixels' bytes.
    Bytes recipe{1, 7, 4, 1, 0};
    for (int i = 0; i < 12; ++i) recipe.push_back(uint8_t(i * 7 % 5));
    out->push_back({"fuzz_sprite_file/recipe", recipe});
}

// ---- Text font ---------------------------------------------------------------------------
// Sixteen glyphs of 5 x 7 (the digits and A to F): rows with ink to the last
// column, rows that end in clear space, empty rows; every other code shares
// the blank.
Bytes SmallTextFont() {
    GlyphSet set;
    set.cellHeight = 7;
    set.baseline = 6;
    const std::string codes = "0123456789ABCDEF";
    for (size_t i = 0; i < codes.size(); ++i) {
        Glyph& g = set.glyphs[uint8_t(codes[i])];
        g.present = true;
        g.advance = 6;
        g.width = 5;
        g.mask.assign(5 * 7, 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) {
                const int bits = int((i * 37 + size_t(y) * 11) % 32) | (y == 0 || y == 6 ? 0x1F : 0);
                g.mask[size_t(y) * 5 + size_t(x)] = uint8_t((bits >> x) & 1);
            }
    }
    return TextFontFile(set);
}

void AddTextFontSeeds(std::vector<NamedFile>* out) {
    const Bytes font = SmallTextFont();
    out->push_back({"fuzz_text_font/sixteen_glyphs", font});
    // 'A' points past the end of the file.
    Bytes beyond = font;
    PutLE16(beyond, 2 * 'A', uint32_t(font.size() - 2));
    out->push_back({"fuzz_text_font/glyph_beyond_file", beyond});
    // The last glyph's rows cut short.
    out->push_back({"fuzz_text_font/rows_cut_short", Cut(font, font.size() - 3)});
}

// ---- Run-length picture ------------------------------------------------------------------
// A colour count and the colours, the width and height, then each row as
// codes: 0x80 n skips n pixels, n below 0x80 repeats the next byte n times,
// 0x80 + n copies the next n bytes.
Bytes RlePicture(int width, int height, const Bytes& px, int colours) {
    Bytes out;
    Put16(&out, uint32_t(colours));
    for (int c = 0; c < colours * 3; ++c) out.push_back(uint8_t(c * 17));
    Put16(&out, uint32_t(width));
    Put16(&out, uint32_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = px.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 127 && row[x + run] == row[x]) ++run;
            if (row[x] == 0) {
                out.push_back(0x80);
                out.push_back(uint8_t(run));
            } else if (run >= 3) {
                out.push_back(uint8_t(run));
                out.push_back(row[x]);
            } else {
                int n = 0;
                while (x + n < width && n < 127 && row[x + n] != 0 &&
                       !(x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]))
                    ++n;
                run = n;
                out.push_back(uint8_t(0x80 | n));
                out.insert(out.end(), row + x, row + x + n);
            }
            x += run;
        }
    }
    return out;
}

void AddRlePictureSeeds(std::vector<NamedFile>* out) {
    // The target's small port is 40 x 24.
    const Bytes fits = RlePicture(24, 10, Pattern(24, 10, 0), 4);
    out->push_back({"fuzz_rle_picture/twentyfour_by_ten", fits});
    out->push_back({"fuzz_rle_picture/wider_and_higher_than_the_port", RlePicture(52, 30, Bands(52, 30, 3), 0)});
    out->push_back({"fuzz_rle_picture/rows_cut_short", Cut(fits, fits.size() / 2)});
    // Colours claimed beyond the file.
    Bytes colours = fits;
    PutLE16(colours, 0, 0x0400);
    out->push_back({"fuzz_rle_picture/colours_beyond_file", Cut(colours, 64)});
}

// ---- Sound bank --------------------------------------------------------------------------
// The target's packed form: a flags byte (bit 0 folds offsets and sizes into
// the data), the count, 16 entries of {size, offset, flags, name letter}
// (flags bit 0 a stream, the rest where the name ends), then the data after
// the bank's header.
constexpr uint32_t kBankHeader = 2048 * 140 + 8;
struct PackedSound {
    uint32_t size, offset;
    uint8_t flags;
    char letter;
};
// The target reads 16 entries before the data whenever the bytes last, so
// the entries not used are written too (empty, each name ending at once).
Bytes PackedBank(uint8_t flags, uint32_t count, std::vector<PackedSound> sounds, const Bytes& data) {
    Bytes out{flags};
    Put32(&out, count);
    sounds.resize(16, PackedSound{0, 0, 0, 'z'});
    for (const PackedSound& s : sounds) {
        Put32(&out, s.size);
        Put32(&out, s.offset);
        out.push_back(s.flags);
        out.push_back(uint8_t(s.letter));
    }
    Append(out, data);
    return out;
}

void AddSoundBankSeeds(std::vector<NamedFile>* out) {
    const Bytes a = Tone(440, 80), b = Tone(880, 48);
    Bytes data = a;
    Append(data, b);
    const uint32_t sa = uint32_t(a.size()), sb = uint32_t(b.size());
    out->push_back({"fuzz_sound_bank/two_sounds_and_a_stream",
                    PackedBank(0, 3, {{sa, kBankHeader, 10 << 1, 'a'}, {sb, kBankHeader + sa, 12 << 1, 'b'}, {0, 0, (8 << 1) | 1, 'm'}},
                               data)});
    // Offsets and sizes anywhere: folded into the data.
    out->push_back({"fuzz_sound_bank/folded_offsets",
                    PackedBank(1, 2, {{0xFFFF, 7, 4 << 1, 's'}, {100, 0x12345, 6 << 1, 't'}}, data)});
    // A sound whose data passes the end of the file.
    out->push_back({"fuzz_sound_bank/data_beyond_file", PackedBank(0, 1, {{sa + sb + 2, kBankHeader, 5 << 1, 'x'}}, data)});
    // One entry more than the header's table holds.
    out->push_back({"fuzz_sound_bank/count_beyond_table", PackedBank(0, 2049, {{sa, kBankHeader, 3 << 1, 'y'}}, a)});
}

// ---- Animation index ---------------------------------------------------------------------
// Five group headers {entries offset, count, first sprite}, one entry array
// of {a, w, d, m, set offset, delta count} that every group shares, then the
// sets {first, idle, spare, loop factor, three overlays} with their deltas.
// The target's frame file holds 24 sprites, and it looks up entry k's key
// in group k.
Bytes AnimIndex(int16_t firstOfLast) {
    struct Key {
        uint8_t a, w, d, m;
        int moving;
    };
    const Key keys[] = {{1, 0, 1, 0, 3}, {2, 0, 2, 1, 2}, {13, 1, 3, 1, 4}, {5, 0, 4, 0, 1}, {10, 0, 5, 2, 3}, {7, 0, 1, 0, 2}};
    constexpr int kGroups = 5, kKeys = 6;
    Bytes idx;
    for (int g = 0; g < kGroups; ++g) {
        Put32(&idx, kGroups * 12);
        Put32(&idx, kKeys);
        Put32(&idx, uint32_t(g * 2));
    }
    uint32_t at = kGroups * 12 + kKeys * 12;
    for (const Key& k : keys) {
        idx.insert(idx.end(), {k.a, k.w, k.d, k.m});
        Put32(&idx, at);
        Put32(&idx, uint32_t(k.moving + 1));
        at += 20 + uint32_t(k.moving + 1) * 6;
    }
    for (int i = 0; i < kKeys; ++i) {
        const int16_t first = i == kKeys - 1 ? firstOfLast : int16_t(i * 2);
        Put16(&idx, uint16_t(first));
        Put16(&idx, uint16_t(first + keys[i].moving));
        Put16(&idx, 0);
        Put16(&idx, uint32_t(1 + i % 2));
        for (int k = 0; k < 3; ++k) Put32(&idx, 0);
        for (int d = 0; d <= keys[i].moving; ++d) {
            const int16_t step = d < keys[i].moving ? int16_t(4 - i) : 0;
            Put16(&idx, uint16_t(step));
            Put16(&idx, uint16_t(step / 2));
            Put16(&idx, 0);
        }
    }
    return idx;
}

void AddAnimIndexSeeds(std::vector<NamedFile>* out) {
    const Bytes idx = AnimIndex(3);
    out->push_back({"fuzz_anim_idx/five_groups", idx});
    out->push_back({"fuzz_anim_idx/last_set_cut_short", Cut(idx, idx.size() - 10)});
    out->push_back({"fuzz_anim_idx/frames_beyond_the_sprites", AnimIndex(30)});
}

// ---- Options file ------------------------------------------------------------------------
// The version and the 64-byte block: the stream's content.
Bytes OptionsContent(int16_t version, const GameOptionsBlock& block) {
    Bytes out;
    Put16(&out, uint16_t(version));
    uint8_t raw[kOptionsBlockSize];
    EncodeOptionsBlock(block, raw);
    out.insert(out.end(), raw, raw + kOptionsBlockSize);
    return out;
}

void AddOptionsSeeds(std::vector<NamedFile>* out) {
    // An even first byte: the target writes the rest as a gzip stream's
    // content; an odd one: the rest is the file.
    const Bytes defaults = OptionsContent(kOptionsVersion, GameOptionsBlock{});
    GameOptionsBlock changed;
    changed.soundEffects = 0;
    changed.music = 0;
    changed.toggle7 = 0x101;
    changed.movies = 0;
    changed.effectsVolume = 0;
    changed.speechVolume = 100;
    changed.musicVolume = 55;
    changed.toggle1 = 0;
    changed.toggle4 = 1;
    changed.toggle8 = 1;
    changed.indicators = 7;
    changed.difficulty = 2;
    // Every seed keeps the first screen mode: a taken block with another one
    // changes the display mode, which costs each input a new set of screen
    // buffers; a mutation of one byte still reaches it.
    out->push_back({"fuzz_options/default_block", Prefixed(0, defaults)});
    out->push_back({"fuzz_options/every_field_changed", Prefixed(0, OptionsContent(kOptionsVersion, changed))});
    out->push_back({"fuzz_options/gzip_file", Prefixed(1, Gzip(defaults))});
    out->push_back({"fuzz_options/older_version", Prefixed(0, OptionsContent(kOptionsVersion - 1, changed))});
    out->push_back({"fuzz_options/block_cut_short", Prefixed(1, Gzip(Cut(defaults, 40)))});
    // The stream's check sum no longer matches its content.
    Bytes damaged = Gzip(defaults);
    damaged[damaged.size() - 8] ^= 0x5A;
    out->push_back({"fuzz_options/check_sum_damaged", Prefixed(1, damaged)});
}

// ---- WAVE --------------------------------------------------------------------------------
Bytes Chunk(const char* id, const Bytes& body) {
    Bytes out(id, id + 4);
    Put32(&out, uint32_t(body.size()));
    Append(out, body);
    if (body.size() & 1) out.push_back(0);
    return out;
}
Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const Bytes& c : chunks) Append(body, c);
    return Chunk("RIFF", body);
}
Bytes FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, uint16_t bits, const Bytes& extra) {
    Bytes b;
    Put16(&b, tag);
    Put16(&b, channels);
    Put32(&b, rate);
    Put32(&b, rate * align);
    Put16(&b, align);
    Put16(&b, bits);
    if (tag != kWaveFormatPcm) {
        Put16(&b, uint32_t(extra.size()));
        Append(b, extra);
    }
    return b;
}

void AddWaveSeeds(std::vector<NamedFile>* out) {
    // The target reads an input whose last byte is odd as the data behind a
    // header of its own: every whole file here ends in an even byte.
    out->push_back({"fuzz_wave/pcm16_mono", WaveBytes(PcmWaveFormat(8000, 16, 1), Tone(440, 64))});
    Bytes pcm8;
    for (int i = 0; i < 41; ++i) pcm8.push_back(uint8_t(128 + (i % 9) * 8));
    const Bytes info = {'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 5, 0, 0, 0, 'T', 'o', 'n', 'e', 0, 0};
    const Bytes disp = {1, 0, 0, 0, 'b', 'e', 'l', 'l', 0};
    out->push_back({"fuzz_wave/pcm8_stereo_with_list_and_disp",
                    Riff({Chunk("fmt ", FmtBody(kWaveFormatPcm, 2, 11025, 2, 8, {})), Chunk("LIST", info),
                          Chunk("DISP", disp), Chunk("data", pcm8)})});
    Bytes coefficients;
    Put16(&coefficients, 64);   // samples a block
    Put16(&coefficients, 7);    // coefficient pairs
    const int16_t pairs[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& p : pairs) {
        Put16(&coefficients, uint16_t(p[0]));
        Put16(&coefficients, uint16_t(p[1]));
    }
    Bytes adpcm(2 * 38, 0x22);   // two blocks of 7 header bytes and 62 samples
    adpcm.back() = 0x10;
    Bytes fact;
    Put32(&fact, 128);
    out->push_back({"fuzz_wave/adpcm_with_extra_bytes",
                    Riff({Chunk("fmt ", FmtBody(2, 1, 8000, 38, 4, coefficients)), Chunk("fact", fact), Chunk("data", adpcm)})});
    // ffmpeg's extensible record of PCM samples (above 48 kHz it writes no
    // other), and IEEE float samples whose format chunk is 16 bytes, with no
    // extra count: both open, and the sound kit plays the first.
    Bytes extension;
    Put16(&extension, 16);   // valid bits
    Put32(&extension, 4);    // the front centre speaker
    const Bytes pcmGuid = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    Append(extension, pcmGuid);
    const Bytes lavf = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 4, 0, 0, 0, 'L', 'a', 'v', 'f'};
    out->push_back({"fuzz_wave/extensible_pcm16_96000",
                    Riff({Chunk("fmt ", FmtBody(0xFFFE, 1, 96000, 2, 16, extension)), Chunk("LIST", lavf),
                          Chunk("data", Tone(880, 48))})});
    out->push_back({"fuzz_wave/float_without_extra_count",
                    Riff({Chunk("fmt ", Cut(FmtBody(3, 1, 22050, 4, 32, {}), 16)), Chunk("data", Bytes(64, 0))})});
    // The fmt chunk shorter than a format record.
    out->push_back({"fuzz_wave/fmt_cut_short", Riff({Chunk("fmt ", Cut(FmtBody(kWaveFormatPcm, 1, 8000, 1, 8, {}), 12)),
                                                     Chunk("data", Bytes(16, 0x80))})});
    // For the target's own header: a data chunk and an odd last byte.
    Bytes wrapped = Chunk("data", Tone(660, 20));
    Append(wrapped, Chunk("plst", {1, 0, 0, 0, 2, 0, 0, 0}));
    wrapped.push_back(1);
    out->push_back({"fuzz_wave/data_for_the_header", wrapped});
}

// ---- MIDI files -----------------------------------------------------------------------------
void AddMidiSeeds(std::vector<NamedFile>* out) {
    const Bytes song = SampleSong();
    out->push_back({"fuzz_midi_file/sample_song", song});
    // A tempo change, running status, a system exclusive message and time
    // code in frames: 25 a second of 40 ticks.
    SmfTrack t = {{0, {0xF0, 3, 0x7E, 0x09, 0xF7}}, TempoEvent(10, 400000), {20, {0x90, 60, 100}}, {30, {62, 90}},
                  {40, {0xE0, 0, 64}}, {50, {0xB0, 7, 100}}, {60, {0xD0, 5}}};
    out->push_back({"fuzz_midi_file/time_code_and_running_status", MidiFile(0, 0xE728, {t}, 100)});
    out->push_back({"fuzz_midi_file/second_track_cut_short", Cut(song, song.size() - 40)});
    Bytes format2 = song;
    format2[9] = 2;
    out->push_back({"fuzz_midi_file/format_2", format2});
}

// ---- FLC ---------------------------------------------------------------------------------
Bytes SixteenColours(int scale) {
    Bytes rgb(256 * 3, 0);
    for (int c = 0; c < 16 * 3; ++c) rgb[size_t(c)] = uint8_t((c * 29) % scale);
    return rgb;
}

void AddFlcSeeds(std::vector<NamedFile>* out) {
    // Three frames of 16 x 12: colours and a byte run, a delta, then new
    // colours in the 64-level form and the pixels as they are.
    const int w = 16, h = 12;
    const Bytes f0 = Pattern(w, h, 0), f1 = Pattern(w, h, 2), f2 = Pattern(w, h, 5);
    std::vector<Bytes> frames = {
        FlcFrame({FlcChunk(kFlcColor256, FlcColorData(SixteenColours(256), 0, 16)), FlcChunk(kFlcByteRun, FlcByteRunData(f0.data(), w, h))}),
        FlcFrame({FlcChunk(kFlcDeltaFlc, FlcDeltaData(f0.data(), f1.data(), w, h))}),
        FlcFrame({FlcChunk(kFlcColor64, FlcColorData(SixteenColours(64), 4, 8)), FlcChunk(kFlcLiteral, FlcLiteralData(f2.data(), w, h)),
                  FlcChunk(kFlcBlack, {})}),
    };
    size_t total = 128;
    for (const Bytes& f : frames) total += f.size();
    Bytes file = FlcHeader(w, h, int(frames.size()), 70, uint32_t(total), uint32_t(128 + frames[0].size()));
    for (const Bytes& f : frames) Append(file, f);
    out->push_back({"fuzz_flc/three_frames", Prefixed(0, file)});
    out->push_back({"fuzz_flc/second_frame_cut_short", Prefixed(0, Cut(file, 128 + frames[0].size() + 20))});
    // A mode from 16 on: the target writes a header of (byte + 1) x (byte + 1)
    // pixels and the last byte's frames; here 15 x 11 and two frames.
    const int ow = 15, oh = 11;
    const Bytes g0 = Pattern(ow, oh, 1), g1 = Pattern(ow, oh, 6);
    Bytes own{16, ow - 1, oh - 1, 2};
    Append(own, FlcFrame({FlcChunk(kFlcByteRun, FlcByteRunData(g0.data(), ow, oh))}));
    Append(own, FlcFrame({FlcChunk(kFlcDeltaFlc, FlcDeltaData(g0.data(), g1.data(), ow, oh))}));
    out->push_back({"fuzz_flc/frames_behind_the_targets_header", own});
    // The same pictures with the later frames in the older format's byte
    // deltas, as an FLC encoder writes them.
    Bytes bytes{16, ow - 1, oh - 1, 3};
    const Bytes g2 = Pattern(ow, oh, 3);
    Append(bytes, FlcFrame({FlcChunk(kFlcByteRun, FlcByteRunData(g0.data(), ow, oh))}));
    Append(bytes, FlcFrame({FlcChunk(kFlcDeltaFli, FlcDeltaFliData(g0.data(), g1.data(), ow, oh))}));
    Append(bytes, FlcFrame({FlcChunk(kFlcDeltaFli, FlcDeltaFliData(g1.data(), g2.data(), ow, oh))}));
    out->push_back({"fuzz_flc/byte_delta_frames", bytes});
    // Modes from 128 on: one chunk's data for an animation of 61 x 45; the
    // mode modulo 7 picks the type from {256 colours, delta, 64 colours,
    // byte run, literal, black, byte delta}.
    const int cw = 61, chh = 45;
    const Bytes c0 = Bands(cw, chh, 0);
    Bytes c1 = c0;   // a block and the odd last column changed
    for (int y = 10; y < 20; ++y) {
        for (int x = 20; x < 42; ++x) c1[size_t(y) * cw + size_t(x)] = uint8_t(x % 4 ? 0x40 : 0x41);
        c1[size_t(y) * cw + cw - 1] = 0x42;
    }
    out->push_back({"fuzz_flc/chunk_colour_256", Prefixed(133, FlcColorData(SixteenColours(256), 240, 16))});
    out->push_back({"fuzz_flc/chunk_colour_64", Prefixed(128, FlcColorData(SixteenColours(64), 0, 16))});
    out->push_back({"fuzz_flc/chunk_byte_run", Prefixed(129, FlcByteRunData(c0.data(), cw, chh))});
    out->push_back({"fuzz_flc/chunk_delta_odd_width", Prefixed(134, FlcDeltaData(c0.data(), c1.data(), cw, chh))});
    out->push_back({"fuzz_flc/chunk_byte_delta", Prefixed(132, FlcDeltaFliData(c0.data(), c1.data(), cw, chh))});
}

}  // namespace

bool MakeFuzzSeeds(std::vector<NamedFile>* out) {
    const size_t first = out->size();
    AddSpriteSeeds(out);
    AddTextFontSeeds(out);
    AddRlePictureSeeds(out);
    AddSoundBankSeeds(out);
    AddAnimIndexSeeds(out);
    AddOptionsSeeds(out);
    AddWaveSeeds(out);
    AddMidiSeeds(out);
    AddFlcSeeds(out);
    AddNetPacketSeeds(out);
    AddLobbySeeds(out);
    for (size_t i = first; i < out->size(); ++i)
        if ((*out)[i].bytes.empty()) return false;
    return true;
}

}  // namespace mkdata
