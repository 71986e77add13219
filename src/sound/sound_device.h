// The sound engine as the core's window reaches it: whether a device is
// ready, the engine's step of each pump pass, and the window messages of
// finished music and finished sounds. Start-up installs it for both programs.
#pragma once
#include "core/shell.h"

class EngineSoundDevice final : public ISoundDevice {
public:
    void SoundPumpTick() override;
    int32_t IsSoundReady() override;
    void OnMIDINotify() override;
    void OnSoundDone(int32_t handle, int32_t soundIndex) override;
};
