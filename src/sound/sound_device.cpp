/*
 * Forwards each call of the core's sound interface to the matching CS_ function; the class holds
 * no state.
 */
#include "sound/sound_device.h"

#include "sound/sound.h"

void EngineSoundDevice::SoundPumpTick() { CS_PumpTick(); }
int32_t EngineSoundDevice::IsSoundReady() { return CS_IsSoundReady(); }
void EngineSoundDevice::OnMIDINotify() { CS_OnMIDINotify(); }
void EngineSoundDevice::OnSoundDone(int32_t handle, int32_t soundIndex) { CS_NotifySoundDone(handle, soundIndex); }
