// The sounds of events chosen from fixed tables: items by category and
// event, footsteps by ground, foot and gait, vehicle orders, and the plain
// interface sounds. A program without a sound device (the builder) stays
// silent: the sound engine starts nothing there.
#pragma once
#include <cstdint>

// The definition's sound key for the event (1 fire, 2 second sound, 3 pick
// up, 4 explosion, 5 melee), -1 for a combination without a sound or a
// definition that does not exist.
int16_t ItemSoundNumber(int16_t def, int16_t category, int16_t event);
// The footstep of ground type 0..14, foot 1..2, gait 1 (run), 2 (walk) or
// 3; -1 for none.
int16_t FootstepSoundNumber(int16_t groundType, int16_t foot, int16_t gait);
// The vehicle order's sound, -1 for another code.
int16_t VehicleSoundNumber(int16_t code);

// 1 (also with effects off), or -1 for a combination without a sound.
int16_t PlayItemSound(int16_t def, int16_t category, int16_t event);
// 1 when played; 0 with effects off or without a sound for the step.
int16_t PlayCharacterEventSound(int16_t groundType, int16_t foot, int16_t gait);
// Nothing while another player's side acts in a network game (1), nor with
// sound effects off (0); else 1.
int16_t PlayPlayerSideSound(int16_t code);
int16_t PlayUiSound(int16_t sound);
