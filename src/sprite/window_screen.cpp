/*
 * Passes the window's cursor calls to the free cursor functions.
 */
#include "sprite/window_screen.h"

#include "sprite/cursor.h"

// Without the leading :: each method would call itself endlessly.
void GraphicsWindowScreen::ShowCurrentCursor() { ::ShowCurrentCursor(); }
void GraphicsWindowScreen::ForceCursorRedraw() { ::ForceCursorRedraw(); }
