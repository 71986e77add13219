// The mission slots' field accessors.
#include "records/soldier.h"

namespace {

// Gives access to single fields of the mission slots by slot number, all as 16-bit values. The
// getters and setters go through Read and Write, or through ReadTable and WriteTable for the two
// side tables kept outside the records. An unknown slot reads as -1 and ignores writes, so callers
// need no range check; but -1 can also be a stored value, such as an empty slot's nationality.
// Nationality is stored as a bit and converted to a number from 0 to 4 on request.
template <class Field>
int16_t Read(int16_t n, Field MsnChar::*field) {
    const MsnChar* c = MsnCharAt(n);
    return c ? int16_t(c->*field) : int16_t(-1);
}

// Does nothing when the slot has no record, and the caller is not told.
template <class Field>
void Write(int16_t n, Field MsnChar::*field, int16_t v) {
    if (MsnChar* c = MsnCharAt(n)) c->*field = v;
}

// The side tables are plain arrays that MsnCharAt does not cover, so the index is checked here.
int16_t ReadTable(const int16_t* table, int16_t n) { return n >= 0 && n < kMissionSlots ? table[n] : int16_t(-1); }

void WriteTable(int16_t* table, int16_t n, int16_t v) {
    if (n >= 0 && n < kMissionSlots) table[n] = v;
}

}  // namespace

int16_t GetCharPrimaryClass(int16_t n) { return Read(n, &MsnChar::primaryClass); }
void SetCharPrimaryClass(int16_t n, int16_t v) { Write(n, &MsnChar::primaryClass, v); }
int16_t GetCharSecondaryClass(int16_t n) { return Read(n, &MsnChar::secondaryClass); }
void SetCharSecondaryClass(int16_t n, int16_t v) { Write(n, &MsnChar::secondaryClass, v); }
int16_t GetCharPlayerControlled(int16_t n) { return Read(n, &MsnChar::playerControlled); }
void SetCharPlayerControlled(int16_t n, int16_t v) { Write(n, &MsnChar::playerControlled, v); }
int16_t GetCharRank(int16_t n) { return Read(n, &MsnChar::rank); }
void SetCharRank(int16_t n, int16_t v) { Write(n, &MsnChar::rank, v); }
int16_t GetCharNationBit(int16_t n) { return Read(n, &MsnChar::nationBit); }
void SetCharNationBit(int16_t n, int16_t v) { Write(n, &MsnChar::nationBit, v); }

// A stored bit of 8 gives nation 3. An unknown slot, and a slot holding 0 or -1, all give -1.
int16_t GetCharNation(int16_t n) { return NationNumberOfBit(GetCharNationBit(n)); }

void SetCharNation(int16_t n, int16_t nation) {
    // The range test is needed because NationToBit hands other numbers back unchanged, and they
    // would be stored as if they were bits. Passing -1 therefore keeps the old nationality;
    // SetCharNationBit can clear it.
    if (nation >= 0 && nation <= 4) SetCharNationBit(n, NationToBit(nation));
}

int16_t GetCharPlayerSlot(int16_t n) { return ReadTable(g_PlayerRosterFlags, n); }
void SetCharPlayerSlot(int16_t n, int16_t v) { WriteTable(g_PlayerRosterFlags, n, v); }
int16_t GetCharPresenceChance(int16_t n) { return ReadTable(g_PresenceChance, n); }
void SetCharPresenceChance(int16_t n, int16_t v) { WriteTable(g_PresenceChance, n, v); }
int16_t GetCharAIType(int16_t n) { return Read(n, &MsnChar::aiType); }
void SetCharAIType(int16_t n, int16_t v) { Write(n, &MsnChar::aiType, v); }
int16_t GetCharMedic(int16_t n) { return Read(n, &MsnChar::medic); }
void SetCharMedic(int16_t n, int16_t v) { Write(n, &MsnChar::medic, v); }
int16_t GetCharENC(int16_t n) { return Read(n, &MsnChar::ENC); }
void SetCharENC(int16_t n, int16_t v) { Write(n, &MsnChar::ENC, v); }
int16_t GetCharPortrait(int16_t n) { return Read(n, &MsnChar::portrait); }
void SetCharPortrait(int16_t n, int16_t v) { Write(n, &MsnChar::portrait, v); }
int16_t GetSoldierFacing(int16_t n) { return Read(n, &MsnChar::facing); }
int16_t GetSoldierPosture(int16_t n) { return Read(n, &MsnChar::posture); }
int16_t GetSoldierMoveMode(int16_t n) { return Read(n, &MsnChar::moveMode); }
void SetSoldierMoveMode(int16_t n, int16_t v) { Write(n, &MsnChar::moveMode, v); }
int16_t GetSoldierAimShot(int16_t n) { return Read(n, &MsnChar::aimShot); }
int16_t GetSoldierPointSave(int16_t n) { return Read(n, &MsnChar::pointSave); }

// Returns 1 even when n names no slot, so the result does not show that the value was stored.
// SetSoldierPointSave works the same way.
int16_t SetSoldierAimShot(int16_t n, int16_t v) {
    Write(n, &MsnChar::aimShot, v);
    return 1;
}

int16_t SetSoldierPointSave(int16_t n, int16_t v) {
    Write(n, &MsnChar::pointSave, v);
    return 1;
}

void SetCharHeldItem(int16_t n, int16_t item) { Write(n, &MsnChar::heldItem, item); }

// Nation 0 gives 1 and nation 3 gives 8; anything outside 0 to 4, such as -1, comes back as it is.
int16_t NationToBit(int16_t nation) { return nation >= 0 && nation <= 4 ? int16_t(1 << nation) : nation; }

// Undoes NationToBit for the five single bits. Combined bits such as 3 give -1, as 0 does.
int16_t NationNumberOfBit(int16_t bit) {
    switch (bit) {
        case 1: return 0;
        case 2: return 1;
        case 4: return 2;
        case 8: return 3;
        case 16: return 4;
        default: return -1;
    }
}
