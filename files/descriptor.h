// SPDX-License-Identifier: MIT
#pragma once

#if !defined(_WIN32)
#include <unistd.h>

namespace tarvesko {

// Owns one open file descriptor and closes it when it goes, so that no path out of a function
// leaves one open. Moving hands it over; -1 holds nothing. POSIX only.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes it now, where nothing depends on how the close went.
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes it now, where a failing close means the data written may not have arrived.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_ = -1;
};

}  // namespace tarvesko
#endif
