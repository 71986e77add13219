// The sound bank "Sounds/KezSnd.ds" and the stream files of the screen and
// outfitting music. Every id is a tone of its own pitch, so a listener or a
// test can tell which sound played; the same bytes on every run.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "mkdata/mkdata.h"

namespace mkdata {

namespace {

// The directory has 2048 slots of 140 bytes, then the entry count at offset 286720 and four bytes
// left zero, so sample data starts at 286728.
constexpr uint32_t kHeaderBytes = 2048 * 140 + 8;

// Overwrites four bytes in place, low byte first whatever the machine's own order. The buffer must
// already reach at + 4, since nothing here grows it.
void Put32(Bytes* b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

bool Contains(const int* ids, size_t n, int id) { return std::find(ids, ids + n, id) != ids + n; }

// Ids that play for seconds: the ambient loops and the loading loop.
constexpr int kLoopIds[] = {110, 111, 112, 116, 118, 146, 147, 148, 151, 621, 702};
// The screen music: streams played until stopped.
constexpr int kMusicIds[] = {617, 620, 622, 624};
// Effects and interface sounds the game plays by number.
constexpr int kEffectIds[] = {5,  6,  28, 61,  69,  70,  72,  75,  78,  79,  82,  84,  92,  93,
                              107, 108, 109, 134, 135, 136, 137, 138, 159, 178, 706};

std::string MusicName(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "Music%d.wav", id);
    return name;
}

// The voices: each prefix speaks every line of the speech categories as a
// short bark of two tones in a pitch of its own.
struct VoiceOfTypes {
    const char* prefix;
    uint32_t hz;
    // Names separated by single spaces; VoiceAssignmentsFile relies on that to match whole words.
    const char* types;
};
constexpr VoiceOfTypes kVoices[] = {
    {"AmA", 260, "American1 American2 American3 American4 American5 American6 American7 American8 AmericanMedic "
                 "AmericanPOW"},
    {"AmB", 300, "American1 American2 American3 American4 American5 American6 American7 American8 AmericanMedic"},
    {"GeA", 220, "GermanInfantry GermanGrenadier GermanOfficer SSInfantry SSOfficer GermanMedic GermanGeneral "
                 "ItalianInfantry"},
    {"GeB", 240, "GermanInfantry GermanGrenadier SSInfantry ItalianInfantry"},
    {"Civ", 340, "FrenchResistance CivilianMale"},
    {"Fem", 420, "CivilianFemale"},
};
// Every line a voice speaks: the ending and how many variants.
struct VoiceLine {
    const char* stem;
    int variants;   // 0: the stem is the whole ending
};
constexpr VoiceLine kVoiceLines[] = {{"Charg1", 0}, {"Die", 0},   {"Enemy", 2}, {"Flame1", 0}, {"Frend", 2},
                                     {"Grena", 2},  {"Hit", 2},   {"Injur", 4}, {"Item", 2},   {"Mishn", 3},
                                     {"Motiv", 3},  {"Neg", 2},   {"Tank", 1}};

// Appends 26 barks for each voice. step counts the lines within one voice, so each bark starts 15
// Hz above the one before: GeA runs from 220 Hz for "GeACharg1.wav" to 595 Hz for "GeATank1.wav".
void AddVoices(std::vector<BankSound>* sounds, uint32_t rate) {
    for (const VoiceOfTypes& v : kVoices) {
        uint32_t step = 0;
        for (const VoiceLine& line : kVoiceLines) {
            // With variants 0 the loop runs once, with n = 0, and the name gets no number; with 2
            // it runs for n = 1 and 2.
            for (int n = line.variants ? 1 : 0; n <= line.variants; ++n) {
                char name[48];
                if (line.variants)
                    std::snprintf(name, sizeof name, "%s%s%d.wav", v.prefix, line.stem, n);
                else
                    std::snprintf(name, sizeof name, "%s%s.wav", v.prefix, line.stem);
                Bytes bark = Tone(v.hz + 15 * step, rate / 8);
                const Bytes second = Tone(v.hz + 15 * step + 90, rate / 6);
                // Tone fades to zero at both ends, so the two parts join without a jump in level.
                bark.insert(bark.end(), second.begin(), second.end());
                sounds->push_back({name, false, std::move(bark)});
                ++step;
            }
        }
    }
}

}  // namespace

// Derives the text from kVoices, so the prefixes match the names AddVoices puts in the bank.
// American1 gives "SPRITE American1, AmA, AmB".
Bytes VoiceAssignmentsFile() {
    std::string text = "# Voices by sprite type: the file-name prefixes of their speech in the sound bank\n";
    constexpr const char* kTypes[] = {"American1",       "American2",       "American3",     "American4",
                                      "American5",       "American6",       "American7",     "American8",
                                      "GermanInfantry",  "GermanGrenadier", "GermanOfficer", "SSInfantry",
                                      "SSOfficer",       "ItalianInfantry", "FrenchResistance", "CivilianMale",
                                      "CivilianFemale",  "AmericanMedic",   "GermanMedic",   "GermanGeneral",
                                      "AmericanPOW"};
    for (const char* type : kTypes) {
        std::string line = std::string("SPRITE ") + type;
        for (const VoiceOfTypes& v : kVoices) {
            // The added spaces let the first and last names of the list match as whole words too.
            const std::string types = std::string(" ") + v.types + " ";
            if (types.find(std::string(" ") + type + " ") != std::string::npos) line += std::string(", ") + v.prefix;
        }
        text += line + "\n";
    }
    text += "EOF\n";
    return Bytes(text.begin(), text.end());
}

uint32_t BankToneFrequency(int id) { return uint32_t(200 + 10 * id); }

// An entry holds the data size at +0, the file offset at +4, the name at +8 and the stream flag at
// +136. The slot is the position in the vector, so the caller's order is part of the format.
Bytes SoundBankFile(const std::vector<BankSound>& sounds) {
    Bytes b(kHeaderBytes, 0);
    // Sounds past the 2048th are dropped without an error, because the directory has no slot for
    // them.
    const size_t count = std::min<size_t>(sounds.size(), 2048);
    for (size_t i = 0; i < count; ++i) {
        const BankSound& s = sounds[i];
        const size_t at = i * 140;
        if (!s.stream) {
            Put32(&b, at, uint32_t(s.data.size()));
            // The offset is the end of the buffer before the append, so it must be taken before
            // the insert. A stream skips this block and keeps size and offset zero.
            Put32(&b, at + 4, uint32_t(b.size()));
            b.insert(b.end(), s.data.begin(), s.data.end());
        }
        // A cut at 127 bytes leaves at least one zero byte before the flag at +136, so the name is
        // always terminated.
        const size_t n = std::min<size_t>(s.name.size(), 127);
        // Call b.data() only after the insert above, which may move the buffer.
        std::memcpy(b.data() + at + 8, s.name.data(), n);
        Put32(&b, at + 136, s.stream ? 1 : 0);
    }
    Put32(&b, 2048 * 140, uint32_t(count));
    return b;
}

// On failure it returns false, but stream files already added stay in out; the caller must not
// take out as complete.
bool MakeSoundBank(std::vector<NamedFile>* out) {
    const uint32_t rate = kThemeRate;
    std::vector<BankSound> sounds;
    const WaveFormat format = PcmWaveFormat(rate, 16, 1);
    // Each id adds exactly one entry, streams included, so id n lands in slot n - 1; skipping one
    // would shift all later sounds.
    for (int id = 1; id <= kBankSoundCount; ++id) {
        BankSound s;
        char name[32];
        std::snprintf(name, sizeof name, "Snd%03d.wav", id);
        s.name = name;
        const uint32_t hz = BankToneFrequency(id);
        if (Contains(kMusicIds, std::size(kMusicIds), id)) {
            s.name = MusicName(id);
            s.stream = true;
            // Streams get a complete WAVE file of four seconds, while the bank's own sounds are
            // bare samples with no header.
            Bytes wave = WaveBytes(format, Tone(hz, rate * 4));
            if (wave.empty()) return false;
            out->push_back({"Wav/" + s.name, std::move(wave)});
        } else if (Contains(kLoopIds, std::size(kLoopIds), id)) {
            s.data = Tone(hz, rate * 3 / 2);
        } else if (Contains(kEffectIds, std::size(kEffectIds), id)) {
            s.data = Tone(hz, rate / 4);
        } else {
            s.data = Tone(hz, rate / 10);
        }
        sounds.push_back(std::move(s));
    }
    // The mission themes (their files come with the "sounds" family) and the
    // outfitting music.
    for (int n = 1; n <= kThemeCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Tarrow%dst.wav", n);
        // The name must equal the one MakeSounds writes under "Wav/", as the entry carries no
        // data.
        sounds.push_back({name, true, {}});
    }
    for (int n = 1; n <= 3; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Outfit%dst.wav", n);
        sounds.push_back({name, true, {}});
        // The three pitches are 370, 440 and 510 Hz.
        Bytes wave = WaveBytes(format, Tone(uint32_t(300 + 70 * n), rate * 4));
        if (wave.empty()) return false;
        out->push_back({std::string("Wav/") + name, std::move(wave)});
    }
    // The voices come last, so adding a line or a voice leaves the slots of the numbered sounds
    // and the music unchanged.
    AddVoices(&sounds, rate);
    out->push_back({"Sounds/KezSnd.ds", SoundBankFile(sounds)});
    out->push_back({"Data/VoiceAsn.Dat", VoiceAssignmentsFile()});
    return true;
}

}  // namespace mkdata
