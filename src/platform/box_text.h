// The text of a message box as a real box shows it.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Lines longer than width characters broken at their last blank before it,
// a longer word cut, nothing lost: a box as wide as a long file name would
// put its text and button off the screen.
std::string WrapBoxText(const std::string& text, size_t width);

}  // namespace plat
