// Handing a page to the desktop: the help viewer is whatever opens the URL
// (a browser for a file:// page). No command line is ever built.
#pragma once
#include <string>

namespace plat {

// True when the URL was handed over. Headless nothing is opened (false).
bool OpenURL(const std::string& url);
// Tests: replaces the opener; nullptr restores the desktop's.
void SetUrlOpener(bool (*opener)(const std::string& url));
// "file://" and the absolute path, percent-encoded where a URL needs it.
std::string FileUrl(const std::string& absolutePath);

}  // namespace plat
