// The sound kit that the sound engine's second back end plays through:
// digital sounds and MIDI songs over our own mixer and song player, reached
// through the kit's calls (dws_...). A call returns non-zero in its low 16
// bits on success; on failure it returns 0 and dws_ErrNo gives the kit's
// error number of the last failure.
//
// A sound is handed over as its bytes: raw samples in the format the set-up's
// quality code names, or a whole WAVE file (PCM, 8 or 16 bits, mono or
// stereo, any rate the mixer takes), which plays converted to the output. The
// kit copies the bytes when it is asked to play them, so the caller may reuse
// its block at once. Every sound that plays, is paused or waits its turn has
// a sound number (1 to 65535) until it ends or is discarded.
//
// Volumes are linear, 0 (silent) to 256 (as recorded); a sound plays at the
// mean of its left and right volumes (the output is mono) times the mean of
// the two overall volumes. Pitch is in 256ths of the sound's own rate.
//
// Threads: any thread may call; one lock guards the kit. The kit's own thread
// answers the mixer's notifications: a sound's last frame, a song's end.
#pragma once
#include <cstdint>
#include <functional>

namespace plat {

class AudioMixer;

// ---- Error numbers ------------------------------------------------------------
constexpr int32_t kDwsErrNone = 0;
constexpr int32_t kDwsErrNotInitted = 1;          // no set-up yet (or killed)
constexpr int32_t kDwsErrAlreadyInitted = 2;
constexpr int32_t kDwsErrNotSupported = 3;        // no sound device, a set-up or value the kit cannot serve, a song that cannot play
constexpr int32_t kDwsErrInvalidPointer = 4;      // a record or pointer missing
constexpr int32_t kDwsErrMemory = 7;              // no memory for the sound (or larger than a buffer can be)
constexpr int32_t kDwsErrNotASound = 201;         // bytes that are no sound the kit plays
constexpr int32_t kDwsErrBadPlay = 203;           // a play record the kit refuses (an unknown number, a value out of range)
constexpr int32_t kDwsErrNoVoice = 251;           // every voice plays already
constexpr int32_t kDwsErrWaveFormat = 302;        // a WAVE file of a format the kit does not play

// ---- Records --------------------------------------------------------------------
constexpr uint16_t kDwsUnity = 256;

// What dws_DetectHardWare finds.
struct DwsDetectRecord {
    uint32_t digital = 0;   // 1: sounds can be played
    uint32_t rate = 0;      // the output
    uint16_t bits = 0;
    uint16_t channels = 0;
    int32_t voices = 0;     // the most sounds that play at once
};

// What dws_Init is asked for.
struct DwsIdeal {
    int32_t flags = 0;
    int32_t bits = 16;      // mixing precision: 8 or 16
    int32_t quality = 0;    // the format of raw sounds (AudioFormatForQuality)
    int32_t voices = 0;     // 1 to the detected voices
};

// The request flags of a play record.
constexpr uint32_t kDwsSound = 1u << 31;         // the record's bytes are given
constexpr uint32_t kDwsCount = 1u << 30;         // its count is given (else 1)
constexpr uint32_t kDwsAfter = 1u << 28;         // play once the sound of the record's number has gone
constexpr uint32_t kDwsNumber = 1u << 27;        // the record names a sound by its number
constexpr uint32_t kDwsLeftVolume = 1u << 26;
constexpr uint32_t kDwsRightVolume = 1u << 25;
constexpr uint32_t kDwsPitch = 1u << 24;

struct DwsPlayRecord {
    uint32_t flags = 0;
    const uint8_t* sound = nullptr;
    uint32_t length = 0;        // bytes at sound
    bool wave = false;          // the bytes are a whole WAVE file, not raw samples
    int32_t count = 1;          // times played; 0 or below: until discarded
    uint16_t soundNumber = 0;   // given by dws_DPlay; names the sound in the other calls
    uint16_t leftVolume = kDwsUnity;
    uint16_t rightVolume = kDwsUnity;
    uint16_t pitch = kDwsUnity;
    uint8_t priority = 0;       // kept with the sound; no choice reads it
};

struct DwsMidiRecord {
    char path[260] = {};        // a system path, terminated
    int32_t count = 1;          // times played; 0 or below: until cleared
};

// ---- The calls -------------------------------------------------------------------
int32_t dws_ErrNo();
// Opens the sound device (kept until dws_Kill) and says what it plays.
int32_t dws_DetectHardWare(DwsDetectRecord* hardware);
// Starts the kit on the detected device.
int32_t dws_Init(const DwsDetectRecord* hardware, const DwsIdeal* ideal);
// Stops every sound and song and closes the device; 0 when nothing was open.
int32_t dws_Kill();
// The overall volumes, 0 to 256 each, for every sound from now on.
int32_t dws_XDig(int32_t left, int32_t right);
// Plays the record's sound (kDwsSound): now on a free voice, or with
// kDwsAfter once the sound of the record's number has ended or been
// discarded (one sound may wait for each); sets the record's sound number.
int32_t dws_DPlay(DwsPlayRecord* play);
// The sound of in's number: sets what in's flags name (left and right
// volume, pitch); out, when given, gets the sound's record.
int32_t dws_DSetInfo(const DwsPlayRecord* in, DwsPlayRecord* out);
// The sound of in's number: out gets its record (count: the plays left),
// or in with the number cleared when no sound has that number.
int32_t dws_DGetInfo(const DwsPlayRecord* in, DwsPlayRecord* out);
// Stops the sound of that number at once, and the sounds waiting for it.
int32_t dws_DDiscard(int32_t soundNumber);
// Holds every sound where it stands, and every sound that starts, until
// dws_DUnPause plays them on.
int32_t dws_DPause();
int32_t dws_DUnPause();
// Plays the Standard MIDI File at the record's path (a song already
// playing stops); dws_MClear stops and forgets it.
int32_t dws_MPlay(const DwsMidiRecord* song);
int32_t dws_MClear();

// ---- Tests ----------------------------------------------------------------------
// The kit's mixer while it is set up (a manual one in tests), else null.
AudioMixer* DwsMixerForTests();
// Returns once the kit's thread has answered every notification the mixer
// gave so far.
void DwsSettleForTests();
// Blocks until a sound has a number (true) or, with none, stop() holds
// (false); stop is asked again at every change of the kit and at every
// DwsWakeForTests.
bool DwsWaitForSoundForTests(const std::function<bool()>& stop);
void DwsWakeForTests();
void ResetDwsForTests();

}  // namespace plat
