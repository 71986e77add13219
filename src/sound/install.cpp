/*
 * Fills four entries of the core's hook table with the flat CS_ functions.
 */
#include "sound/install.h"

#include "core/hooks.h"
#include "sound/sound.h"

void InstallSoundInto(CoreHookTable& core) {
    core.IsSoundReady = CS_IsSoundReady;
    core.OnMIDINotify = CS_OnMIDINotify;
    core.OnSoundDone = CS_NotifySoundDone;
    core.SoundPumpTick = CS_PumpTick;
}
