// The fuzz targets' seeds that mkdata makes: the committed seed folders hold
// exactly its output, and each seed reaches its loader as its name says (a
// valid one is taken whole, a near-valid one is refused), read the way its
// target reads it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "anim/anim_internal.h"
#include "core/core.h"
#include "display/display.h"
#include "display/flc.h"
#include "display/font.h"
#include "display/rle_picture.h"
#include "mkdata/encoders.h"
#include "mkdata/mkdata.h"
#include "net/lobby.h"
#include "net/net.h"
#include "net/qndplay.h"
#include "net/qnlm.h"
#include "platform/net.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/midifile.h"
#include "sound/sound.h"
#include "sound/wave.h"
#include "sprite/sprite.h"
#include "startup/options.h"
#include "support/fixture.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using mkdata::Bytes;

// The map is keyed by "folder/seed" name. Its sorted order matters beyond lookup: the packet test
// finds a seed by prefix with lower_bound.
std::map<std::string, Bytes> MadeSeeds() {
    std::vector<mkdata::NamedFile> made;
    // EXPECT and not ASSERT, here and in the readers below: gtest's ASSERT macros return without a
    // value and so fit only void functions.
    EXPECT_TRUE(mkdata::MakeFuzzSeeds(&made));
    std::map<std::string, Bytes> seeds;
    // emplace keeps the first of two equal names and reports the second through its bool. The name
    // is copied, not moved, because the failure message still prints it.
    for (mkdata::NamedFile& f : made) EXPECT_TRUE(seeds.emplace(f.name, std::move(f.bytes)).second) << f.name << " twice";
    return seeds;
}

// A file that can't be opened gives an empty vector, not an error, so the caller checks for the
// file first. The stream buffer iterator skips no white space, which keeps every byte.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A bare name such as "seed.obj" has no parent and skips the folder step. The stream closes when
// the function returns, so the bytes are on file before a loader opens it.
void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Every seed of a target folder that mkdata writes is its output, byte for
// byte, and the folder holds no seed mkdata no longer makes; other folders
// keep seeds found by hand and are left alone.
TEST(FuzzSeeds, TheCommittedSeedsAreMkdatasOutput) {
    const std::map<std::string, Bytes> made = MadeSeeds();
    // An empty map would let both loops below pass without checking anything.
    ASSERT_FALSE(made.empty());
    const fs::path root = KEZ_FUZZ_SEEDS;
    std::set<std::string> targets;
    for (const auto& [name, bytes] : made) {
        // The target is the part before the slash: "fuzz_wave/pcm16_mono" gives "fuzz_wave". Only
        // folders gathered here are searched for leftovers below.
        targets.insert(name.substr(0, name.find('/')));
        EXPECT_LE(bytes.size(), 4096u) << name << " would raise the target's length limit";
        ASSERT_TRUE(fs::is_regular_file(root / name)) << name << " is not committed: run mkdata --fuzz-seeds";
        EXPECT_TRUE(ReadBytes(root / name) == bytes) << name << " differs from mkdata's output";
    }
    for (const std::string& t : targets)
        for (const auto& entry : fs::directory_iterator(root / t))
            EXPECT_TRUE(made.count(t + "/" + entry.path().filename().string())) << entry.path() << " is not mkdata's";
}

// ---- How each target hands its input to the loader ---------------------------------------
class SeedLoads : public testsupport::FreshTest {
protected:
    void SetUp() override {
        FreshTest::SetUp();
        g_StartDirectory = dir.path();
        plat::ClearMessageBoxLog();
    }
    void TearDown() override {
        plat::ClearMessageBoxLog();
        FreshTest::TearDown();
    }
};

// Taken means the file opens and every record from 0 to count - 1 reads into one block. The slot
// is closed whether or not the read succeeds.
bool SpriteFileTaken(const Bytes& b) {
    const std::string path = "seed.obj";
    WriteBytes(path, b.data(), b.size());
    InitSpriteTables();
    int16_t slot = -1;
    int32_t count = 0;
    if (!SpriteFileOpen(path.c_str(), &slot, &count)) return false;
    const SpriteFileHeader* header = nullptr;
    SpriteFileGetHeader(slot, &header);
    const int64_t size = SpriteSetBlockSize(count, header->totalSize);
    // The block holds count pointers first and the records straight after, so the reader gets the
    // size less the table: four sprites with 8-byte pointers leave size - 32. Words of 64 bits
    // keep the table aligned, and size / 8 + 1 covers a remainder: 100 bytes take 13 words, 104
    // bytes.
    std::vector<uint64_t> block(size_t(size / 8 + 1));
    Sprite** table = reinterpret_cast<Sprite**>(block.data());
    uint8_t* records = reinterpret_cast<uint8_t*>(block.data()) + size_t(count) * sizeof(Sprite*);
    // The count is tested first because an empty file would ask for the range 0 to -1; such a file
    // counts as refused.
    const bool read = count > 0 && SpriteFileReadRange(slot, 0, count - 1, records,
                                                       size - int64_t(size_t(count) * sizeof(Sprite*)), table, nullptr);
    SpriteFileClose(slot);
    return read;
}

bool TextFontTaken(const Bytes& b) { return TextFontProblem(b.data(), b.size()) == nullptr; }

// Every row of the header's height decoded, into a port of the picture's size.
bool RlePictureTaken(const Bytes& b) {
    if (b.size() < 2) return false;
    // A little-endian colour count leads, then three bytes a colour, then width and height of two
    // bytes each. With 16 colours the size stands at 2 + 48 = 50, and the file needs at least 54
    // bytes to get past the next check.
    const size_t at = 2 + 3 * size_t(b[0] | b[1] << 8);
    if (at + 4 > b.size()) return false;
    const int w = b[at] | b[at + 1] << 8, h = b[at + 2] | b[at + 3] << 8;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    Port port;
    // The port only points at the vector's memory, so the vector has to outlive the decode.
    port.pixels = pixels.data();
    port.width = port.pitch = int16_t(w);
    port.height = port.rows = int16_t(h);
    return DecodeRlePicture(b.data(), b.size(), &port) == h;
}

// The bank the target writes from its packed form (offsets as they stand).
bool SoundBankTaken(const Bytes& b) {
    // The bank's fixed part is 2048 entries of 140 bytes and 8 bytes more, 286728 in all. Entries
    // the seed doesn't fill stay zero.
    constexpr size_t kHeader = 2048 * 140 + 8;
    EXPECT_EQ(b[0] & 1, 0) << "folded offsets are the target's own";
    Bytes bank(kHeader, 0);
    size_t at = 5, entries = 0;
    // After the flag byte and the four bytes copied at the end, each packed entry takes 10 bytes,
    // up to 16 of them. What remains is sound data: a seed of 170 bytes gives 16 entries, ending
    // at byte 165, and 5 bytes of data.
    for (; entries < 16 && b.size() - at >= 10; ++entries, at += 10) {
        uint8_t* e = bank.data() + entries * 140;
        std::memcpy(e, &b[at], 8);
        // The 128-byte text is one repeated letter, 'a' when the seed's byte is zero, so that the
        // fill itself doesn't end it. The byte at + 8 serves twice: 11 puts the closing zero after
        // 11 >> 1 = 5 letters, and its low bit, 1, goes into byte 136.
        std::memset(e + 8, b[at + 9] ? b[at + 9] : 'a', 128);
        if ((b[at + 8] >> 1) % 130 < 128) e[8 + (b[at + 8] >> 1) % 130] = 0;
        e[136] = b[at + 8] & 1;
    }
    std::memcpy(bank.data() + 2048 * 140, &b[1], 4);
    bank.insert(bank.end(), b.begin() + long(at), b.end());
    WriteBytes("tarrow/Sounds/KezSnd.ds", bank.data(), bank.size());
    fs::create_directories("tarrow/Wav");
    plat::SetAudioManualForTests(true);
    // The answer is kept before the engine is closed, and the close runs after a refusal too,
    // ahead of the next case.
    const bool taken = CS_InitSoundEngine("KezSnd.ds", 8000, 3, 4, 64, 4, plat::kMainWindow, 0) != 0;
    CS_CloseSoundEngine();
    return taken;
}

// The keys the target asks for (entry k's key in group k, then the
// creation key in group 0) are found and their sets read with their deltas.
bool AnimIndexTaken(const Bytes& b) {
    IdxImage idx;
    idx.bytes = b;
    for (int32_t k = 0; k < 6; ++k) {
        // Entries of 12 bytes start at byte 60, so entry 3 has its key at byte 96. The sixth pass
        // takes the fixed key 7, 0, 1, 0 in group 5 % 5 = 0, but still needs bytes 120 to 123 to
        // be there.
        const size_t at = 60 + size_t(k) * 12;
        if (at + 4 > b.size()) return false;
        const uint8_t key[4] = {k == 5 ? uint8_t(7) : b[at], k == 5 ? uint8_t(0) : b[at + 1], k == 5 ? uint8_t(1) : b[at + 2],
                                k == 5 ? uint8_t(0) : b[at + 3]};
        IDXENTRY e;
        int32_t index = -1;
        if (!FindIdxEntry(&idx, k % 5, key[0], key[1], key[2], key[3], &e, &index)) return false;
        SETENTRY set;
        // At least one element is made, so an entry without deltas still passes a real buffer.
        std::vector<MovDelta> deltas(size_t(std::max(e.deltaCount, 1)));
        if (!IdxReadSetEntry(&idx, e.setOffset, &set, e.deltaCount, deltas.data(), 0)) return false;
    }
    return true;
}

bool OptionsTaken(const Bytes& b) {
    fs::create_directories("DATA");
    // The low bit of the first byte picks the form on disk: odd writes the rest as it is, even
    // packs it with gzip. The file is then asked for by bare name in capitals, which leaves the
    // folder and the letter case to the loader.
    if (b[0] & 1) {
        WriteBytes("DATA/kez.OPT", b.data() + 1, b.size() - 1);
    } else {
        gzFile g = gzopen("DATA/kez.OPT", "wb");
        EXPECT_NE(g, nullptr);
        gzwrite(g, b.data() + 1, unsigned(b.size() - 1));
        // gzclose writes out what zlib still buffers, so it has to come before LoadOptions.
        gzclose(g);
    }
    return LoadOptions("KEZ.OPT") == 1;
}

// The whole file read through its samples.
bool WaveTaken(const Bytes& b) {
    EXPECT_EQ(b.back() & 1, 0) << "an odd last byte puts the target's header in front";
    WriteBytes("seed.wav", b.data(), b.size());
    WaveFile* f = nullptr;
    WaveFormat* format = nullptr;
    WaveChunk riff, data;
    if (OpenWaveForRead("seed.wav", &f, &format, &riff) != 0) return false;
    bool read = BeginWaveData(f, &data, riff) == 0 && data.size > 0;
    std::vector<uint8_t> samples(data.size);
    uint32_t got = 0;
    // A short read counts as refused even when the call reports success, because the bytes
    // received must equal the chunk's size. The file is closed on either outcome.
    read = read && ReadWaveData(f, data.size, samples.data(), &data, &got) == 0 && got == samples.size();
    CloseWaveRead(&f, &format);
    return read;
}

bool MidiFileTaken(const Bytes& b) {
    plat::MidiSong song;
    // A file that parses but yields no events counts as refused.
    return plat::ParseMidiFile(b.data(), b.size(), 22050, &song, nullptr) && !song.events.empty();
}

// A whole animation played to its last frame, or one chunk decoded into the
// target's animation of 61 x 45.
bool FlcTaken(const Bytes& b) {
    static const uint16_t kTypes[] = {kFlcColor256, kFlcDeltaFlc, kFlcColor64, kFlcByteRun,
                                      kFlcLiteral,  kFlcBlack,    kFlcDeltaFli};
    EXPECT_EQ(DisplayOpenForTests(640, 480), 1);
    int32_t file = -1;
    // The first byte picks one of three forms: from 128 up a single chunk, 16 to 127 frames behind
    // a header built here, below 16 a whole file.
    if (b[0] >= 128) {
        const Bytes header = mkdata::FlcHeader(61, 45, 0, 100, 128, 128);
        WriteBytes("template.flc", header.data(), header.size());
        if (!FlcOpen("template.flc", &file)) return false;
        // The decode call takes no file handle, so the template must be open around it. The type
        // is the first byte modulo 7: 129 gives 3, kFlcByteRun, and 133 gives 0, kFlcColor256.
        const bool decoded = FlcDecodeChunk(kTypes[b[0] % 7], b.data() + 1, int32_t(b.size() - 1)) == 1;
        FlcClose(file);
        return decoded;
    }
    Bytes bytes(b.begin() + 1, b.end());
    if (b[0] >= 16) {
        // The remainders keep the picture at 1 to 80 by 1 to 60: a width byte of 23 gives 24, and
        // 80 wraps to 1. The frame data starts at byte 4.
        bytes = mkdata::FlcHeader(b[1] % 80 + 1, b[2] % 60 + 1, b[3] % 6, 600, 0, 0);
        bytes.insert(bytes.end(), b.begin() + 4, b.end());
    }
    WriteBytes("seed.flc", bytes.data(), bytes.size());
    if (!FlcOpen("seed.flc", &file)) return false;
    const int32_t frames = g_Flc.frameCount;
    // Playing must both report success and leave nextFrame at the count, so a stop partway is a
    // refusal, as is a file of no frames. The state is read before FlcClose.
    const bool played = frames > 0 && FlcPlayFrames(file, frames) == 1 && g_Flc.nextFrame == frames;
    FlcClose(file);
    return played;
}

// One expectation: a key of the MadeSeeds map, the reader that imitates its target, and whether
// that reader should accept the bytes.
struct SeedCase {
    const char* name;
    bool (*taken)(const Bytes&);
    bool valid;
};

// The table is kept by hand. A seed of these folders without a row is compared with its committed
// copy but never loaded, so a new one needs its row here.
const SeedCase kCases[] = {
    {"fuzz_sprite_file/index_beyond_file", SpriteFileTaken, false},
    {"fuzz_sprite_file/row_bytes_short", SpriteFileTaken, false},
    {"fuzz_sprite_area/two_sprites", SpriteFileTaken, true},
    {"fuzz_sprite_area/four_sprites", SpriteFileTaken, true},
    {"fuzz_text_font/sixteen_glyphs", TextFontTaken, true},
    {"fuzz_text_font/glyph_beyond_file", TextFontTaken, false},
    {"fuzz_text_font/rows_cut_short", TextFontTaken, false},
    {"fuzz_rle_picture/twentyfour_by_ten", RlePictureTaken, true},
    {"fuzz_rle_picture/wider_and_higher_than_the_port", RlePictureTaken, true},
    {"fuzz_rle_picture/rows_cut_short", RlePictureTaken, false},
    {"fuzz_rle_picture/colours_beyond_file", RlePictureTaken, false},
    {"fuzz_sound_bank/two_sounds_and_a_stream", SoundBankTaken, true},
    {"fuzz_sound_bank/data_beyond_file", SoundBankTaken, false},
    {"fuzz_sound_bank/count_beyond_table", SoundBankTaken, false},
    {"fuzz_anim_idx/five_groups", AnimIndexTaken, true},
    {"fuzz_anim_idx/frames_beyond_the_sprites", AnimIndexTaken, true},   // refused when its frames load
    {"fuzz_anim_idx/last_set_cut_short", AnimIndexTaken, false},
    {"fuzz_options/default_block", OptionsTaken, true},
    {"fuzz_options/every_field_changed", OptionsTaken, true},
    {"fuzz_options/gzip_file", OptionsTaken, true},
    {"fuzz_options/older_version", OptionsTaken, false},
    {"fuzz_options/block_cut_short", OptionsTaken, false},
    {"fuzz_options/check_sum_damaged", OptionsTaken, false},
    {"fuzz_wave/pcm16_mono", WaveTaken, true},
    {"fuzz_wave/pcm8_stereo_with_list_and_disp", WaveTaken, true},
    {"fuzz_wave/adpcm_with_extra_bytes", WaveTaken, true},
    {"fuzz_wave/extensible_pcm16_96000", WaveTaken, true},
    {"fuzz_wave/float_without_extra_count", WaveTaken, true},
    {"fuzz_wave/fmt_cut_short", WaveTaken, false},
    {"fuzz_midi_file/sample_song", MidiFileTaken, true},
    {"fuzz_midi_file/time_code_and_running_status", MidiFileTaken, true},
    {"fuzz_midi_file/second_track_cut_short", MidiFileTaken, false},
    {"fuzz_midi_file/format_2", MidiFileTaken, false},
    {"fuzz_flc/three_frames", FlcTaken, true},
    {"fuzz_flc/second_frame_cut_short", FlcTaken, false},
    {"fuzz_flc/frames_behind_the_targets_header", FlcTaken, true},
    {"fuzz_flc/chunk_colour_256", FlcTaken, true},
    {"fuzz_flc/chunk_colour_64", FlcTaken, true},
    {"fuzz_flc/chunk_byte_run", FlcTaken, true},
    {"fuzz_flc/chunk_delta_odd_width", FlcTaken, true},
    {"fuzz_flc/byte_delta_frames", FlcTaken, true},
    {"fuzz_flc/chunk_byte_delta", FlcTaken, true},
};

TEST_F(SeedLoads, EachSeedIsTakenOrRefusedAsItsNameSays) {
    const std::map<std::string, Bytes> made = MadeSeeds();
    for (const SeedCase& c : kCases) {
        // The trace puts the seed's name on failures raised inside the readers as well. The cases
        // share one set-up, so each reader rewrites its file and closes what it opened.
        SCOPED_TRACE(c.name);
        const auto found = made.find(c.name);
        ASSERT_NE(found, made.end());
        EXPECT_EQ(c.taken(found->second), c.valid);
    }
}

// The packet target's seeds: each packet, from its seat and in its phase,
// is taken by the receive dispatch (its type comes back, nobody is
// dropped), and every kind of packet the receive rules hold has a seed.
bool NetPacketsTaken(const Bytes& b) {
    EXPECT_EQ(QNLMQueueInit(), 1);
    const int32_t own = mkdata::NetPacketInputOwnSlot(b[0]);
    // Slot s holds player 2 + s, the numbering the sender bytes below are turned into.
    for (int32_t s = 0; s < kNetSlots; ++s) {
        g_NetPlayerSlot[s].playerId = 2 + s;
        g_NetPlayerSlot[s].state = kSlotOccupied;
    }
    g_NetOwnSlot = own;
    g_NetGameState.netGame = g_NetGameState.netMission = 1;
    NetSetMissionPhase(mkdata::NetPacketInputPhase(b[0]));
    NetSetHandTurn(mkdata::NetPacketInputHandTurn(b[0]));
    mkdata::NetPacketWorld();
    std::vector<int32_t> types;
    // Each packet is a two-byte little-endian length, a sender byte and the packet itself. Sender
    // 1 is player 2 in slot 0, sender 2 is player 3, and 0 stands for the id 77.
    for (size_t at = 1; at + 3 <= b.size();) {
        const size_t n = size_t(b[at] | b[at + 1] << 8);
        const int32_t from = b[at + 2] == 0 ? 77 : 2 + b[at + 2] - 1;
        at += 3;
        // A length past the end, or a packet sent from the player's own seat, spoils the seed:
        // with own slot 1, sender byte 2 gives player 3, which is 2 + own.
        if (n > b.size() - at || from == 2 + own) return false;
        types.push_back(NetGetS32(&b[at]));
        EXPECT_EQ(QNLMPostReceived(&b[at], int32_t(n), from, 2 + own), 0);
        at += n;
    }
    bool taken = !types.empty();
    // All packets are queued before the first is received, so the types must come back in the
    // order posted. After the first mismatch no more are received.
    for (int32_t type : types) taken = taken && NetReceivePacket() == type;
    taken = taken && NetDroppedPeerCount() == 0;
    return taken;
}

TEST_F(SeedLoads, EveryPacketSeedIsTakenAndEveryKindOfPacketHasOne) {
    const std::map<std::string, Bytes> made = MadeSeeds();
    const std::string folder = "fuzz_net_packets/";
    size_t seeds = 0;
    for (const auto& [name, bytes] : made) {
        if (name.rfind(folder, 0) != 0) continue;
        ++seeds;
        StartAgain();   // each seed from a fresh start, as the fuzz target takes it
        EXPECT_TRUE(NetPacketsTaken(bytes)) << name;
    }
    EXPECT_GT(seeds, 0u);
    // The rule table ends at the first null. The prefix ends in an underscore so that sub 1 isn't
    // satisfied by a seed for sub 12.
    for (size_t i = 0; const NetPacketRule* r = NetPacketRuleAt(i); ++i) {
        const std::string prefix = folder + "type_" + std::to_string(r->type) + "_sub_" + std::to_string(r->sub) + "_";
        // Names that share a prefix sort together from the prefix on, so the first key not below
        // it either carries the prefix or shows that none does.
        const auto found = made.lower_bound(prefix);
        EXPECT_TRUE(found != made.end() && found->first.rfind(prefix, 0) == 0) << "no seed for " << prefix;
    }
}

// The lobby target's seeds reach the seating of a player: on a guest whose
// session knows the other guest the host's record seats him; one it does
// not know yet is kept until his link comes.
TEST_F(SeedLoads, TheLobbySeedsSeatAKnownPlayerAndKeepAnUnknownOneWaiting) {
    const std::map<std::string, Bytes> made = MadeSeeds();
    struct Row {
        const char* seed;
        int32_t slot3;   // the player slot 3 holds after it, 0 none
    } const rows[] = {{"the_host_seats_a_player_the_guest_knows", 4},
                      {"the_host_seats_a_player_the_guest_does_not_know_yet", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seed);
        StartAgain();
        const auto found = made.find(std::string("fuzz_lobby_records/") + r.seed);
        ASSERT_NE(found, made.end());
        const Bytes& b = found->second;
        ASSERT_EQ(b[0] & 1, 1);   // a guest
        QNDPlayCreate();
        QNDPlaySession()->OpenSocketlessForTests(false);
        NetLobbyEnterForTests(false, 2);
        for (int32_t s = 0; s < 3; ++s) {
            g_NetPlayerSlot[s].playerId = 2 + s;
            g_NetPlayerSlot[s].state = kSlotOccupied;
        }
        // Slot 3 starts open, so the checks below can tell a seated player from one kept waiting,
        // for whom the slot must stay open with player 0.
        g_NetPlayerSlot[3].state = kSlotOpen;
        g_NetOwnSlot = 1;
        g_NetGameState.netGame = 1;
        // Three leading bytes and exactly one record; the dispatch gets the record alone, as sent
        // by player 2, who sits in slot 0.
        ASSERT_EQ(b.size(), 3 + kLobbyRecordSize);
        EXPECT_EQ(NetLobbyDispatch(&b[3], int32_t(kLobbyRecordSize), 2), 2);
        EXPECT_EQ(g_NetPlayerSlot[3].state, r.slot3 ? kSlotOccupied : kSlotOpen);
        EXPECT_EQ(g_NetPlayerSlot[3].playerId, r.slot3);
        // The lobby is reset before the session beneath it, the reverse of the order they were set
        // up, so the next row starts without either.
        NetLobbyResetForTests();
        QNDPlayResetForTests();
    }
}

}  // namespace
