// The second back end of the sound engine (kind 1), over the platform's
// sound kit: bank sounds and whole WAVE files, spoken sequences of bank
// sounds and of registered words, and MIDI songs. Neither program selects it.
#pragma once
#include <cstdint>

#include "sound/engine.h"

// The kit's name for one of its error numbers ("dws_BUSY"), "" for a number
// the kit does not name.
const char* DwsErrorName(int32_t number);

CSoundEngine* NewDiamondWareEngine();
