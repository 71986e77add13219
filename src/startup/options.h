// The player's options file (a gzip stream of a 16-bit version 4 and the
// 64-byte block in "DATA" below the current directory), the defaults, and the
// steps that push the options into menus, the map engine and game flow. The
// block itself lives in records, where the sound code reads it too, with the
// copies the options' flags are applied to.
#pragma once
#include <cstdint>
#include <string>

#include "records/options_block.h"

#include "core/seat.h"

// The day/night switch of the options taken up by the mission's colours
// (the rules); the game installs it. Headless: nothing done.
class IDaylight {
public:
    virtual void ApplyDaylight() = 0;

protected:
    ~IDaylight() = default;
};

class HeadlessDaylight : public IDaylight {
public:
    void ApplyDaylight() override {}
};

extern ImplSeat<IDaylight> g_DaylightSeat;
inline IDaylight& Daylight() { return g_DaylightSeat.Get(); }

// The path of an options file: the current directory, "\DATA\" and the name.
std::string OptionsFilePath(const char* name);
int16_t LoadOptions(const char* name);
int16_t SaveOptions(const char* name);
void SetDefaultOptions();
int16_t ApplyOptions();
int32_t ApplyGameOptionFlags();

void ResetOptionsForTests();
