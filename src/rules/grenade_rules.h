// The grenades a soldier may throw: the kinds the grenade list offers, and
// whether he has one he can use (the vehicle test asks that too).
#pragma once
#include <cstdint>

// The seven grenade kinds' explosive definitions, in list order.
constexpr int kGrenadeKinds = 7;
int16_t GrenadeKindDefinition(int16_t kind);   // -1 outside 0..6
// How many items of the category and definition the soldier carries (0 for
// none).
int16_t CountCarried(int16_t soldier, int16_t category, int16_t def);
// 1 when the soldier carries the explosive definition (a rifle grenade,
// definition 7, only with its launcher).
int16_t CanThrowGrenadeKind(int16_t soldier, int16_t definition);
// 1 when he can act, has an action point and carries a kind he can throw.
int16_t HasUsableGrenade(int16_t soldier);
