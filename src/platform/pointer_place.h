// Whether the pointer's last place is where it is now.
#pragma once

namespace plat {

// False while the window system says the pointer is outside the window (it
// left, or the window was hidden or minimised) and no mouse input came since:
// the place the last mouse message gave is then only where it was last.
bool PointerInWindow();

}  // namespace plat
