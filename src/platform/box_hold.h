// Holding message boxes while a step runs that says what it found in a box
// of its own.
#pragma once
#include <vector>

#include "platform/platform.h"

namespace plat {

// While held, boxes with only an OK button raised on the main thread are not
// shown, scripted or logged: they are answered OK and kept for the caller,
// who says them in a box of its own or shows them afterwards. Questions are
// always asked. Taking them ends the hold. Holds nest: taking ends the one
// begun last, and what its caller then shows goes to the hold around it.
void HoldOkBoxes();
std::vector<BoxRecord> TakeHeldOkBoxes();

}  // namespace plat
