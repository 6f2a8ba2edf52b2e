// A FIFO put where the game expects a file, and a guard for the read of it: a read that blocks
// on it fails the test instead of hanging it (the FIFO's other end is opened after a few seconds,
// which lets a blocked open return).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace testfifo {

inline void make(const std::filesystem::path& at) {
    std::filesystem::create_directories(at.parent_path());
    std::filesystem::remove(at);
    ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0) << at;
}

// `read()`'s result; a failure when it was still blocked after `seconds`.
template <class Read>
auto readWithin(const std::filesystem::path& fifo, Read read, int seconds = 5) {
    auto pending = std::async(std::launch::async, read);
    if (pending.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        ADD_FAILURE() << "the read of FIFO " << fifo << " blocked";
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // releases a blocked open
        if (writer >= 0) ::close(writer);
    }
    return pending.get();
}

}  // namespace testfifo
