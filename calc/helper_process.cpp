// SPDX-License-Identifier: MIT
#include "calc/helper_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "files/descriptor.h"

namespace tarvesko {
namespace {

using Clock = std::chrono::steady_clock;

class SpawnActions {
  public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // The child's standard input and output the two ends, its error the null device, every
    // other descriptor closed whether or not it was marked to close on exec.
    bool set(int in, int out) {
        return ok_ && posix_spawn_file_actions_adddup2(&actions_, in, 0) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, out, 1) == 0 &&
               posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0) == 0 &&
               posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
    }
    const posix_spawn_file_actions_t* get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_;
    bool ok_ = false;
};

class SpawnAttributes {
  public:
    SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
    ~SpawnAttributes() {
        if (ok_) posix_spawnattr_destroy(&attributes_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    // No signal blocked or ignored that this process blocks or ignores (a pipe closed early
    // must end the child, not leave it writing).
    bool set() {
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        return ok_ && posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
               posix_spawnattr_setsigdefault(&attributes_, &all) == 0 &&
               posix_spawnattr_setflags(&attributes_,
                                        POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    const posix_spawnattr_t* get() const { return &attributes_; }

  private:
    posix_spawnattr_t attributes_;
    bool ok_ = false;
};

int millisecondsLeft(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// The child's status once it has ended, waiting no longer than the deadline; killed then.
int endOf(pid_t child, Clock::time_point deadline, bool kill) {
    int status = 0;
    if (!kill) {
        for (;;) {
            const pid_t ended = ::waitpid(child, &status, WNOHANG);
            if (ended == child) return status;
            if (ended < 0 && errno != EINTR) return -1;
            if (Clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

}  // namespace

HelperOutcome runHelper(const std::string& program, const std::vector<std::string>& arguments,
                        std::string_view input, std::size_t outputCap, int timeoutMilliseconds) {
    HelperOutcome outcome;
    if (::access(program.c_str(), X_OK) != 0) {
        outcome.end = HelperEnd::Missing;
        return outcome;
    }
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The input goes through a socket, whose send may be told not to raise SIGPIPE in this
    // process when the child ends before reading it all; the output through a pipe.
    int inPair[2], outPipe[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inPair) != 0) return outcome;
    Descriptor toChild(inPair[0]), childIn(inPair[1]);
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return outcome;
    Descriptor fromChild(outPipe[0]), childOut(outPipe[1]);
    // The child reads to the end of its input: this side's writing half alone is shut.
    ::shutdown(childIn.get(), SHUT_WR);

    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.set(childIn.get(), childOut.get()) || !attributes.set()) return outcome;
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : args) argv.push_back(argument.data());
    argv.push_back(nullptr);
    char* noEnvironment[] = {nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, program.c_str(), actions.get(), attributes.get(), argv.data(),
                      noEnvironment) != 0)
        return outcome;
    childIn.reset();
    childOut.reset();
    ::fcntl(toChild.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(fromChild.get(), F_SETFL, O_NONBLOCK);

    std::size_t sent = 0;
    bool broken = false;
    if (input.empty()) ::shutdown(toChild.get(), SHUT_WR);
    char buffer[65536];
    while (!broken) {
        pollfd watched[2] = {{fromChild.get(), POLLIN, 0}, {toChild.get(), POLLOUT, 0}};
        const bool sending = sent < input.size() && toChild.get() >= 0;
        const int left = millisecondsLeft(deadline);
        if (left == 0) {
            broken = true;
            break;
        }
        const int ready = ::poll(watched, sending ? 2 : 1, left);
        if (ready < 0) {
            if (errno == EINTR) continue;
            broken = true;
            break;
        }
        if (sending && (watched[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t wrote = ::send(toChild.get(), input.data() + sent, input.size() - sent,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (wrote > 0) {
                sent += static_cast<std::size_t>(wrote);
                if (sent == input.size()) ::shutdown(toChild.get(), SHUT_WR);
            } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
                // The child stopped reading: what it said, if anything, is still judged.
                toChild.reset();
            }
        }
        if (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) {
            const ssize_t got = ::read(fromChild.get(), buffer, sizeof buffer);
            if (got == 0) break;
            if (got < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                broken = true;
                break;
            }
            if (outcome.output.size() + static_cast<std::size_t>(got) > outputCap) {
                broken = true;
                break;
            }
            outcome.output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    toChild.reset();
    fromChild.reset();
    const int status = endOf(child, deadline, broken);
    if (!broken && status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        outcome.end = HelperEnd::Answered;
    else
        outcome.output.clear();
    return outcome;
}

}  // namespace tarvesko
