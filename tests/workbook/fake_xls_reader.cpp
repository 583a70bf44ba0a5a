// SPDX-License-Identifier: MIT
// A stand-in for tarvesko-xls-reader that misbehaves as a reader FreeXL has broken might: the
// way named by its first argument, or, started without one (as the import starts the real
// reader), by the file fake-xls-reader-mode beside it.
//   crash | abort       a first record, then killed by SIGSEGV or SIGABRT
//   hang | silent-hang  the input read, then waits for ever (the second with its output closed)
//   flood               valid cells without end
//   exit                a whole answer, then exit status 3
//   answer HEX          the bytes HEX, then exit status 0
//   cells N             N cells of numbers, 1000 a row, in a sheet "Лист1"
//   at ROW COLUMN       one cell at ROW and COLUMN (from 0)
//   unread              an answer of one cell at once, never reading the input
//   surroundings        one cell: the descriptors open, then "env" and the count of variables
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calc/xls_frames.h"

extern char** environ;

namespace {

using namespace tarvesko;

void writeAll(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(1, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) std::_Exit(1);
        done += static_cast<std::size_t>(wrote);
    }
}

void readInput() {
    char buffer[65536];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
}

std::string sheetStart() { return xls::record(xls::kSheetName, "Лист1") + xls::indexRecord(0); }

std::string end() { return xls::record(xls::kEnd, ""); }

std::vector<std::string> modeBeside(const char* self) {
    std::string folder = self;
    char link[4096];
    const ssize_t length = ::readlink("/proc/self/exe", link, sizeof link - 1);
    if (length > 0) folder.assign(link, static_cast<std::size_t>(length));
    folder = folder.substr(0, folder.rfind('/'));
    std::ifstream file(folder + "/fake-xls-reader-mode");
    std::vector<std::string> words;
    for (std::string word; file >> word;) words.push_back(word);
    return words;
}

std::string openDescriptors() {
    std::string list;
    DIR* folder = ::opendir("/proc/self/fd");
    const int own = folder ? ::dirfd(folder) : -1;
    std::vector<int> fds;
    while (folder) {
        const dirent* entry = ::readdir(folder);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        const int fd = std::atoi(entry->d_name);
        if (fd != own) fds.push_back(fd);
    }
    if (folder) ::closedir(folder);
    std::sort(fds.begin(), fds.end());
    for (int fd : fds) list += std::to_string(fd) + " ";
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) words = modeBeside(argv[0]);
    const std::string mode = words.empty() ? "" : words[0];
    if (mode == "unread") {
        writeAll(sheetStart() + xls::cellRecord(0, 0, false, "а") + end());
        return 0;
    }
    if (mode == "surroundings") {
        int variables = 0;
        for (char** e = environ; *e; ++e) ++variables;
        const std::string seen = openDescriptors() + "env " + std::to_string(variables);
        readInput();
        writeAll(sheetStart() + xls::cellRecord(0, 0, false, seen) + end());
        return 0;
    }
    readInput();
    if (mode == "crash" || mode == "abort") {
        writeAll(xls::record(xls::kSheetName, "Лист1"));
        ::raise(mode == "crash" ? SIGSEGV : SIGABRT);
        return 0;
    }
    if (mode == "hang" || mode == "silent-hang") {
        if (mode == "silent-hang") ::close(1);
        for (;;) ::pause();
    }
    if (mode == "flood") {
        writeAll(sheetStart());
        const std::string cell = xls::cellRecord(0, 0, false, std::string(60000, 'x'));
        for (;;) writeAll(cell);
    }
    if (mode == "exit") {
        writeAll(sheetStart() + end());
        return 3;
    }
    if (mode == "answer" && words.size() == 2) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < words[1].size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(words[1].substr(i, 2), nullptr, 16)));
        writeAll(bytes);
        return 0;
    }
    if (mode == "cells" && words.size() == 2) {
        const long long count = std::stoll(words[1]);
        std::string bytes = sheetStart();
        for (long long i = 0; i < count; ++i) {
            bytes += xls::cellRecord(static_cast<std::uint32_t>(i / 1000),
                                     static_cast<std::uint16_t>(i % 1000), true, "1");
            if (bytes.size() > 65536) {
                writeAll(bytes);
                bytes.clear();
            }
        }
        writeAll(bytes + end());
        return 0;
    }
    if (mode == "at" && words.size() == 3) {
        writeAll(sheetStart() +
                 xls::cellRecord(static_cast<std::uint32_t>(std::stoul(words[1])),
                                 static_cast<std::uint16_t>(std::stoul(words[2])), false, "а") +
                 end());
        return 0;
    }
    return 2;
}
