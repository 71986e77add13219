// Event sounds by table.
#include "rules/event_sounds.h"

#include "records/action_code.h"
#include "records/game_state.h"
#include "records/options_block.h"
#include "records/team.h"
#include "rules/equipment.h"
#include "sound/ambient.h"

namespace {

constexpr int16_t kHumanElsewhere = 2;

// Gait 1 and 2 give foot 1 / foot 2; gait 3 one sound for both feet.
struct Footsteps {
    // A -1 in any of these means the ground has no sound for that step.
    int16_t run[2], walk[2], third;
};
// The row is the ground type. Row 13 shares its gait 3 sound, 637, with row 8, and row 14 has
// none.
constexpr Footsteps kFootsteps[15] = {
    {{642, 643}, {672, 673}, 629}, {{644, 645}, {674, 675}, 630}, {{646, 647}, {676, 677}, 631},
    {{648, 649}, {678, 679}, 632}, {{650, 651}, {680, 681}, 633}, {{652, 653}, {682, 683}, 634},
    {{654, 655}, {684, 685}, 635}, {{656, 657}, {686, 687}, 636}, {{658, 659}, {688, 689}, 637},
    {{664, 665}, {694, 695}, 638}, {{666, 667}, {696, 697}, 639}, {{668, 669}, {698, 699}, 640},
    {{670, 671}, {700, 701}, 641}, {{660, 661}, {690, 691}, 637}, {{662, 663}, {692, 693}, -1},
};

// In a network game the machine of the player whose side acts plays it.
bool AnotherPlayerActs() {
    // A side without a team record does not count as another player's, so its sounds play here.
    const TeamRecord* t = TeamAt(CurrentSide);
    return g_GameMode == kModeNetwork && t && t->control == kHumanElsewhere;
}

}  // namespace

int16_t ItemSoundNumber(int16_t def, int16_t category, int16_t event) {
    const EquipDef* d = EquipDefAt(category, def);
    // EquipDefAt accepts any index from 0 to 99, so the count is what rejects slots the file never
    // filled. With 40 definitions loaded, def 40 gives -1 instead of the 0 in its cleared record.
    if (!d || def >= EquipDefCount(category)) return -1;
    switch (event) {
        case 1:
            return category == kCatFirearms ? d->SNS : int16_t(-1);
        case 2:
            return category == kCatFirearms ? d->SNA : int16_t(-1);
        case 3:
            // Picking up is the one event open to every category.
            return d->SNP;
        case 4:
            return category == kCatExplosives ? d->SNEX : int16_t(-1);
        case 5:
            // SNS serves two events: firing for firearms, and this one for melee weapons.
            return category == kCatMelee ? d->SNS : int16_t(-1);
        default:
            return -1;
    }
}

int16_t FootstepSoundNumber(int16_t groundType, int16_t foot, int16_t gait) {
    // Gait 3 ignores the foot but still needs a valid one. Ground 2, foot 2, gait 2 reads walk[1]
    // of row 2, which is 677.
    if (groundType < 0 || groundType > 14 || foot < 1 || foot > 2) return -1;
    const Footsteps& f = kFootsteps[groundType];
    switch (gait) {
        case 1: return f.run[foot - 1];
        case 2: return f.walk[foot - 1];
        case 3: return f.third;
        default: return -1;
    }
}

int16_t VehicleSoundNumber(int16_t code) {
    switch (code) {
        case ACTION_SECURE_TNK: return 92;
        case ACTION_ENTER_TNK: return 95;
        case ACTION_EXIT_TNK: return 94;
        case ACTION_LOAD_TNK: return 101;
        case ACTION_TURN_TNK: return 100;
        default: return -1;
    }
}

int16_t PlayItemSound(int16_t def, int16_t category, int16_t event) {
    // The switch is asked before the table, so with effects off even a combination without a sound
    // returns 1.
    if (!EffectSoundsOn()) return 1;
    const int16_t sound = ItemSoundNumber(def, category, event);
    if (sound < 0) return -1;
    StartEffectSound(sound, 1, GameOptions.effectsVolume);
    return 1;
}

int16_t PlayCharacterEventSound(int16_t groundType, int16_t foot, int16_t gait) {
    if (!EffectSoundsOn()) return 0;
    const int16_t sound = FootstepSoundNumber(groundType, foot, gait);
    if (sound < 0) return 0;
    // Footsteps play at three fifths of the effects volume, rounded down: 64 becomes 38.
    StartEffectSound(sound, 6, int32_t(0.6 * double(GameOptions.effectsVolume)));
    return 1;
}

int16_t PlayPlayerSideSound(int16_t code) {
    // This comes before the effects switch, so the answer is 1 here even with effects off.
    if (AnotherPlayerActs()) return 1;
    // Vehicle sounds are effect sounds: the switch silences them too.
    if (!EffectSoundsOn()) return 0;
    const int16_t sound = VehicleSoundNumber(code);
    if (sound < 0) return 0;
    StartEffectSound(sound, 6, GameOptions.effectsVolume);
    return 1;
}

int16_t PlayUiSound(int16_t sound) {
    if (AnotherPlayerActs()) return 1;
    if (!EffectSoundsOn()) return 0;
    StartEffectSound(sound, 6, GameOptions.effectsVolume);
    return 1;
}
