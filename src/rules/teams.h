// The side records' start state at mission set-up.
#pragma once
#include <cstdint>

// Sets side 0..39 to its start values (padding and the member entries'
// bytes beyond their start values untouched); nothing for another side.
void InitTeamRecord(int16_t side);
