// Ports standing on the wrapper's surfaces: the back end of the port
// primitives while the DirectDraw drawing flag is set (the primitives'
// branches are declared with the ports).
#pragma once
#include <cstdint>

#include "display/ports.h"

// Creates the surface of an off-screen port and registers it under the
// port's number.
int32_t CreatePortSurface(Port* port);
// A second wrapper for the window of a port, windowed.
int32_t CreateTileObject(Port* windowPort, int32_t bitsPerPixel);
// Copies the whole screen port onto the display port through the surfaces.
void DDShowScreenPort();
