// Soldier voices (a file-name prefix per mission character, chosen from the
// voices "VoiceAsn.Dat" lists for his sprite type) and the mission theme,
// which picks its next piece when one ends by itself.
#pragma once
#include <cstdint>

constexpr int32_t kVoiceTypes = 25;
constexpr int32_t kVoicePrefixes = 10;
constexpr int32_t kVoicePrefixChars = 20;

struct VoiceType {
    int16_t count = 0;
    char prefix[kVoicePrefixes][kVoicePrefixChars + 1] = {};
};

int32_t LoadVoiceAssignments();
void ClearVoiceAssignments();
// The rest of a line (tokens split by the file's separators) for a type.
int32_t AddVoicePrefixes(int32_t spriteType, char* rest);
void AssignAllVoices();
void AssignCharacterVoice(int32_t slot);
int32_t PlayVoice(int32_t slot, int32_t category);

void PlayMissionTheme();
int32_t GetMissionThemeHandle();
void StopMissionTheme();
// The engine's done-callback unless another is set.
void OnThemeSoundDone(int32_t handle, int32_t soundIndex);

// The sprite type of a "VoiceAsn.Dat" name, -1 for none.
int32_t VoiceTypeByName(const char* name);
const VoiceType* GetVoiceType(int32_t spriteType);
// Program-start state.
void ResetVoices();
