// Stand-ins for the sound layer until it is built: no engine, no CD drive.
#include "sound/sound.h"

uint16_t CdOpen() { return 0; }
uint32_t CdCommand(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }
int32_t CS_CloseSoundEngine() { return 1; }
int32_t CS_IsSoundReady() { return 0; }
void CS_OnMIDINotify() {}
void CS_SetSoundVolume(int32_t, int32_t) {}
plat::MovieSound* CS_GetDirectSound() { return nullptr; }
int32_t CS_InitSoundEngine(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, plat::Wnd, int32_t) { return 0; }
int32_t CS_PlaySound(int32_t, int32_t, int32_t) { return 0; }
void CS_KillPlayingSound(int32_t) {}
void StopMissionTheme() {}
void PlayMissionTheme() {}
void LoadVoiceAssignments() {}
void AssignAllVoices() {}
