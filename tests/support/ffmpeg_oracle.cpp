#include "ffmpeg_oracle.h"

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>

#include "test_support.h"

namespace testsupport {

namespace {
// Single-quoted for the shell; the paths are the tests' own temporary files.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
}  // namespace

bool FfmpegAvailable() {
    static const bool available = std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
    return available;
}

bool FfmpegDecodeRgb(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
    // The decoder's output goes to a folder of its own: the input may sit in
    // a shared tree (the sample root) that other tests read while this runs.
    std::string folder = (std::filesystem::temp_directory_path() / "kez_ffmpeg_XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        if (error) *error = "no temporary folder";
        return false;
    }
    std::string raw = folder + "/out.rgb", log = folder + "/out.log";
    std::string command = "ffmpeg -hide_banner -nostdin -v error -y -i " + Quoted(path) +
                          " -f rawvideo -pix_fmt rgb24 -fps_mode passthrough " + Quoted(raw) + " 2>" + Quoted(log);
    bool ok = std::system(command.c_str()) == 0;
    std::string bytes = ReadFile(raw);
    if (error) *error = ReadFile(log);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    out->assign(bytes.begin(), bytes.end());
    return ok && !out->empty();
}

}  // namespace testsupport
