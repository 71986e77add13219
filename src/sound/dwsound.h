// The second back end of the sound engine (kind 1): the DiamondWare Sound
// ToolKit, whose library is loaded by name at the first kit call. No such
// library exists here, so every kit call fails with error number 3 and the
// back end's set-up fails; the program never selects it.
#pragma once
#include <cstdint>

#include "sound/engine.h"

// The kit's records as this back end fills them.
struct DwsDetectRecord {
    uint32_t words[16] = {};
};
struct DwsIdeal {
    int32_t mustHave = 0;
    int32_t bits = 16;
    int32_t quality = 0;
    int32_t channels = 0;
};
struct DwsPlayRecord {
    uint32_t flags = 0;
    const uint8_t* sound = nullptr;
    int32_t count = 0;
    uint16_t soundNumber = 0;
    uint16_t leftVolume = 0;
    uint16_t rightVolume = 0;
    uint16_t pitch = 0;
    uint32_t other[4] = {};
};
struct DwsMidiRecord {
    char path[260] = {};
    int32_t count = 0;
};

// The loader's entry points: each returns non-zero in its low 16 bits on
// success, 0 when it failed or the library is missing (dws_ErrNo then 3).
int32_t dws_ErrNo();
int32_t dws_DetectHardWare(DwsDetectRecord* hardware);
int32_t dws_Init(DwsDetectRecord* hardware, DwsIdeal* ideal);
int32_t dws_Kill();
int32_t dws_XDig(int32_t left, int32_t right);
int32_t dws_DPlay(DwsPlayRecord* play);
int32_t dws_DSetInfo(DwsPlayRecord* in, DwsPlayRecord* out);
int32_t dws_DGetInfo(DwsPlayRecord* in, DwsPlayRecord* out);
int32_t dws_DGetRateFromDWD(const uint8_t* sound, int32_t* rate);
int32_t dws_DDiscard(int32_t soundNumber);
int32_t dws_DDiscardAO(const uint8_t* sound);
int32_t dws_DClear();
int32_t dws_DPause();
int32_t dws_DUnPause();
int32_t dws_WAV2DWD(const uint8_t* wave, int32_t* length, uint8_t* out);
int32_t dws_MPlay(DwsMidiRecord* song);
int32_t dws_MSongStatus(int32_t* status);
int32_t dws_MClear();
int32_t dws_MPause();
int32_t dws_MUnPause();
int32_t dws_Update();

// The kit error name of a number ("dws_BUSY"), "" for one the kit does not name.
const char* DwsErrorName(int32_t number);
// Tests: the library is looked for again at the next kit call.
void DwsResetForTests();
// The library's name as the loader asks for it.
const char* DwsLibraryName();

CSoundEngine* NewDiamondWareEngine();
