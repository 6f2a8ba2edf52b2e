// Makes a file in a test's data folder unreadable, also when the tests run as root: the file's
// mode is set to 000 and, while the object lives, the calling thread gives up the capabilities
// that let root read past a file's mode. Both are restored on destruction.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace flowtest {

class UnreadableFile {
public:
    explicit UnreadableFile(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0);
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~UnreadableFile() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
        ::chmod(path_.c_str(), 0644);
    }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    // False when this process can read the file all the same (then the test has nothing to show).
    bool unreadable() const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd < 0;
    }

private:
    std::string path_;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace flowtest
