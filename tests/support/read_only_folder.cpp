#include "support/read_only_folder.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// The calling thread's capability to write where file permissions forbid
// it, on or off. False when the thread's rights cannot be read or changed.
bool SetWriteOverride(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    __u32& effective = data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective;
    if (on) effective |= CAP_TO_MASK(CAP_DAC_OVERRIDE);
    else effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    return syscall(SYS_capset, &header, data) == 0;
}

bool CanMakeAFileIn(const std::string& folder) {
    const std::string probe = folder + "/.write-probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    if (chmod(folder_.c_str(), 0555) != 0) return;
    if (CanMakeAFileIn(folder_)) overrideDropped_ = SetWriteOverride(false);
    held_ = !CanMakeAFileIn(folder_);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (overrideDropped_) SetWriteOverride(true);
    chmod(folder_.c_str(), 0755);
}

}  // namespace testsupport
