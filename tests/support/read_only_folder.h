// A folder this process cannot write in while the guard lives, as a folder
// on a read-only disk or one of another user: its write permission taken
// away and, where the process may write anyway (root overrides file
// permissions), that override left out of the calling thread's rights (and
// of the threads it starts meanwhile). Both come back at the end.
#pragma once
#include <string>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    // Whether a file can no longer be made there.
    bool held() const { return held_; }

private:
    std::string folder_;
    bool overrideDropped_ = false;
    bool held_ = false;
};

}  // namespace testsupport
