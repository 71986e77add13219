// Ports standing on the wrapper's surfaces: the back end of the port
// primitives while the DirectDraw drawing flag is set.
#pragma once
#include <cstdint>

#include "core/types.h"

struct Port;

int32_t CreatePorts();
int32_t CreatePortSurface(Port* port);
int32_t PortFillRectDD(Port* port, const Rect16* rect, int16_t colour);
int32_t PortClearDD(Port* port, uint8_t colour);
void PortBlitRectDD(Port* source, int16_t sx, int16_t sy, Port* destination, int16_t dx, int16_t dy, int16_t width,
                    int16_t height);
void PortBlitRectKeyedDD(Port* source, int16_t sx, int16_t sy, Port* destination, int16_t dx, int16_t dy,
                         int16_t width, int16_t height, uint8_t key);
void PortBlitBlockDD(Port* source, Port* destination, int16_t width, int16_t height, int16_t sx, int16_t sy,
                     int16_t dx, int16_t dy);
int32_t CreateTileObject(Port* windowPort, int32_t bitsPerPixel);

// Copies the whole screen port onto the display port through the surfaces.
void DDShowScreenPort();
