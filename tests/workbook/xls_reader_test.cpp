// SPDX-License-Identifier: MIT
// An .xls is read in a process of its own (calc/xls_reader.cpp): a stand-in reader that crashes,
// hangs, floods, exits badly or answers nonsense gives the refusal of a damaged book, never a
// hang and never a part of a sheet; cells beyond the caps are refused as the other readers
// refuse them; the reader starts with nothing of this process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calc/workbook_parts.h"
#include "calc/xls_frames.h"
#include "tests/workbook/compound_bytes.h"

namespace tarvesko {
namespace {

using workbook::readXlsThrough;
using workbook::XlsReader;

const std::string kBook = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "книга";
// One text for a reader that dies, hangs or talks nonsense: the message does not show which of
// them it was.
const std::string kRefusal =
    "не удалось прочитать книгу книга.xls как книгу Excel 97-2003 (.xls): файл поврежден, "
    "зашифрован или другого формата";

// Records hold zero bytes, which a program's argument cannot carry, so an answer is passed as hex.
// The casts keep a byte above 0x7F from becoming a negative index where char is signed: 0xFF gives
// "ff".
std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        text += digits[static_cast<unsigned char>(c) >> 4];
        text += digits[static_cast<unsigned char>(c) & 15];
    }
    return text;
}

XlsReader fake(std::vector<std::string> arguments) {
    return XlsReader{TARVESKO_FAKE_XLS_READER, std::move(arguments), 500};
}

// Clears the message first, so that a text left by an earlier call cannot pass for this one's.
std::optional<Workbook> read(const XlsReader& reader, std::string& message,
                             const std::string& sheet = "", const std::string& book = kBook) {
    message.clear();
    return readXlsThrough(reader, book, "книга.xls", sheet, message);
}

std::string name(const std::string& text) { return xls::record(xls::kSheetName, text); }
// Rows and columns count from 0 here, while the `line` of a row read counts from 1. `text` comes
// before `number`, the other way round than in cellRecord.
std::string cell(std::uint32_t row, std::uint16_t column, const std::string& text,
                 bool number = false) {
    return xls::cellRecord(row, column, number, text);
}
// The end has no payload, and an answer without it is taken for one cut off, however good its
// cells are.
const std::string kEnd = xls::record(xls::kEnd, "");

TEST(XlsReaderProcess, ReaderThatFailsInAnyWayIsARefusalOfTheBook) {
    const std::vector<std::vector<std::string>> ways = {{"crash"},       {"abort"}, {"hang"},
                                                        {"silent-hang"}, {"flood"}, {"exit"}};
    for (const std::vector<std::string>& way : ways) {
        SCOPED_TRACE(way[0]);
        std::string message;
        EXPECT_FALSE(read(fake(way), message));
        EXPECT_EQ(message, kRefusal);
    }
}

TEST(XlsReaderProcess, AnswerThatIsNoWholeAnswerIsARefusal) {
    // The shortest sound beginning, one name and the choice of it, so that in the cases built on
    // it the fault lies in what follows.
    const std::string sheet = name("Лист1") + xls::indexRecord(0);
    // Bytes 1 to 4, after the kind, are the length. With three of them 0xFF the record claims at
    // least 16777215 bytes, and none follow.
    std::string tooLong = xls::record(xls::kSheetName, "");
    tooLong[1] = tooLong[2] = tooLong[3] = '\xFF';
    tooLong[4] = '\0';
    // Some records are broken in themselves, such as a number written "1.50" instead of "1.5".
    // Some are sound but out of order: cells have to go up by row, and by column within a row,
    // with no position twice. Some failures contradict what came before them: NotABook once a name
    // was given, SheetDamaged before a sheet was chosen, NoSuchSheet after that choice, or when
    // the first sheet was wanted and there is one.
    const struct {
        const char* what;
        std::string answer;
    } cases[] = {
        {"nothing", ""},
        {"names alone", name("Лист1")},
        {"a record cut short", name("Лист1").substr(0, 7)},
        {"a head cut short", sheet + std::string("C\0\0", 3)},
        {"a record longer than any", sheet + tooLong},
        {"an unknown kind", sheet + xls::record('Z', "") + kEnd},
        {"a sheet the book has not", name("Лист1") + xls::indexRecord(1) + kEnd},
        {"an index of two bytes", name("Лист1") + xls::record(xls::kSheet, "\0\0") + kEnd},
        {"cells before a sheet", name("Лист1") + cell(0, 0, "а") + kEnd},
        {"cells back in a row", sheet + cell(0, 1, "а") + cell(0, 0, "б") + kEnd},
        {"a cell twice", sheet + cell(0, 0, "а") + cell(0, 0, "б") + kEnd},
        {"rows back", sheet + cell(1, 0, "а") + cell(0, 5, "б") + kEnd},
        {"a number not canonical", sheet + cell(0, 0, "1.50", true) + kEnd},
        {"a text for a number", sheet + cell(0, 0, "много", true) + kEnd},
        {"a cell's kind out of range",
         sheet + xls::record(xls::kCell, std::string(6, '\0') + "\2а") + kEnd},
        {"a cell cut short", sheet + xls::record(xls::kCell, std::string(6, '\0')) + kEnd},
        {"no end", sheet + cell(0, 0, "а")},
        {"an end with a payload", sheet + xls::record(xls::kEnd, "x")},
        {"bytes after the end", sheet + kEnd + name("Лист2")},
        {"a failure unknown", name("Лист1") + xls::record(xls::kFailure, "\x09")},
        {"a failure of two bytes", name("Лист1") + xls::record(xls::kFailure, "\x03\x03")},
        {"a book that opened and did not",
         name("Лист1") + xls::failureRecord(xls::Failure::NotABook)},
        {"a damage before a choice",
         name("Лист1") + xls::failureRecord(xls::Failure::SheetDamaged)},
        {"no sheet after a choice", sheet + xls::failureRecord(xls::Failure::NoSuchSheet)},
        {"no such sheet where the first is",
         name("Лист1") + xls::failureRecord(xls::Failure::NoSuchSheet)},
        {"another sheet than the first", name("А") + name("Б") + xls::indexRecord(1) + kEnd},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::string message;
        // No sheet is named in this call, so the first is expected. That is why index 1 is refused
        // in the last case, while it is right where "Б" is asked for.
        EXPECT_FALSE(read(fake({"answer", hex(each.answer)}), message));
        EXPECT_EQ(message, kRefusal);
    }
}

TEST(XlsReaderProcess, CellsBeyondTheCapsAreRefusedAsTheOtherReadersRefuseThem) {
    const std::string sheet = "не удалось прочитать лист «Лист1» книги книга.xls: ";
    const struct {
        std::vector<std::string> way;
        std::string message;
    } cases[] = {
        {{"cells", "4000001"}, sheet + "заполненных ячеек больше 4000000"},
        {{"at", "0", "1024"}, sheet + "в строке 1 заполнена ячейка дальше столбца 1024"},
        {{"at", "1048576", "0"}, sheet + "заполнена строка дальше строки 1048576"},
        {{"at", "4294967295", "65535"},
         sheet + "в строке 4294967296 заполнена ячейка дальше столбца 1024"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.way[0] + " " + each.way[1]);
        std::string message;
        XlsReader reader = fake(each.way);
        // Four million cells may take longer than the limit in fake(), and running out of time
        // would give the other refusal.
        reader.timeout = 20000;
        EXPECT_FALSE(read(reader, message));
        EXPECT_EQ(message, each.message);
    }
    // The last row and column an import may fill.
    std::string message;
    const std::optional<Workbook> book = read(fake({"at", "1048575", "1023"}), message);
    ASSERT_TRUE(book) << message;
    ASSERT_EQ(book->rows.size(), 1u);
    EXPECT_EQ(book->rows[0].line, 1048576);
    // One cell was sent; the 1023 before it are filled in as empty ones.
    EXPECT_EQ(book->rows[0].cells.size(), 1024u);
}

TEST(XlsReaderProcess, WholeAnswerIsTheSheetAndItsBook) {
    const std::string books = name("А") + name("Б");
    std::string message;
    std::optional<Workbook> book =
        read(fake({"answer", hex(books + xls::indexRecord(1) + cell(0, 0, "а") +
                                 cell(0, 2, "2.5", true) + cell(3, 1, "б") + kEnd)}),
             message, "Б");
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(book->sheets, (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(book->sheet, "Б");
    ASSERT_EQ(book->rows.size(), 2u);
    EXPECT_EQ(book->rows[0].line, 1);
    ASSERT_EQ(book->rows[0].cells.size(), 3u);
    EXPECT_EQ(book->rows[0].cells[0].text, "а");
    EXPECT_EQ(book->rows[0].cells[1].text, "");
    EXPECT_EQ(book->rows[0].cells[2].text, "2.5");
    EXPECT_TRUE(book->rows[0].cells[2].number);
    EXPECT_EQ(book->rows[1].line, 4);
    ASSERT_EQ(book->rows[1].cells.size(), 2u);
    EXPECT_EQ(book->rows[1].cells[1].text, "б");

    // Accepted here because a name was asked for and no index came before; the names already
    // received make the list in the message.
    EXPECT_FALSE(read(fake({"answer", hex(books + xls::failureRecord(xls::Failure::NoSuchSheet))}),
                      message, "В"));
    EXPECT_EQ(message, "в книге книга.xls нет листа «В» (листы: «А», «Б»)");
    // With no names before it, the same failure means a book without sheets, and it holds even
    // though no name was asked for.
    EXPECT_FALSE(
        read(fake({"answer", hex(xls::failureRecord(xls::Failure::NoSuchSheet))}), message));
    EXPECT_EQ(message, "в книге книга.xls нет ни одного листа");
    EXPECT_FALSE(read(fake({"answer", hex(books + xls::indexRecord(0) +
                                          xls::failureRecord(xls::Failure::SheetDamaged))}),
                      message));
    EXPECT_EQ(message, "не удалось прочитать лист «А» книги книга.xls (файл поврежден)");
    EXPECT_FALSE(read(fake({"answer", hex(xls::failureRecord(xls::Failure::NotABook))}), message));
    EXPECT_EQ(message, kRefusal);

    // A reader that answers before it has read the book (4 MB of it) leaves this process whole.
    book = read(fake({"unread"}), message, "", kBook + std::string(4 << 20, 'x'));
    // Writing to a pipe whose reader has gone raises SIGPIPE, which by default ends the process.
    // Getting here with a book shows that the write was survived and the answer still counted.
    ASSERT_TRUE(book) << message;
    EXPECT_EQ(book->rows.size(), 1u);
}

TEST(XlsReaderProcess, ReaderStartsWithNoDescriptorAndNoVariableOfThisProcess) {
    const int kept = ::dup(1);  // not marked to close on exec
    ASSERT_GE(kept, 0);
    ::setenv("TARVESKO_TEST_SECRET", "1", 1);
    std::string message;
    const std::optional<Workbook> book = read(fake({"surroundings"}), message);
    ::close(kept);
    ::unsetenv("TARVESKO_TEST_SECRET");
    // Checked after the descriptor is closed and the variable removed: a failed ASSERT leaves the
    // test at once and would pass both on to later tests.
    ASSERT_TRUE(book) << message;
    ASSERT_EQ(book->rows.size(), 1u);
    EXPECT_EQ(book->rows[0].cells[0].text, "0 1 2 env 0");
}

TEST(XlsReaderProcess, ReaderOfTheBuildRefusesWhatIsNoBookAndAMissingOneIsNamed) {
    std::string message;
    // Neither an empty name, an ordinary one nor one of 5000 bytes may change the refusal of the
    // book.
    for (const std::string& sheet : {std::string(), std::string("Лист1"), std::string(5000, 'a')}) {
        EXPECT_FALSE(read(XlsReader{TARVESKO_XLS_READER}, message, sheet));
        EXPECT_EQ(message, kRefusal);
    }
    EXPECT_FALSE(read(XlsReader{TARVESKO_XLS_READER}, message, "", ""));
    EXPECT_EQ(message, kRefusal);
    // A reader that is not there is a fault of the installation and not of the book, so the
    // message names the path instead.
    EXPECT_FALSE(read(XlsReader{"/nonexistent/tarvesko-xls-reader"}, message));
    EXPECT_EQ(message,
              "не удалось прочитать книгу книга.xls (.xls): не найден файл программы "
              "/nonexistent/tarvesko-xls-reader, который ее читает. Установите программу заново.");
}

// Reads to the end of the stream rather than asking for a size, which /proc gives as 0. A file
// that cannot be opened gives an empty text.
std::string fileText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The line of /proc/PID/limits for `what`, its blanks squeezed: "Max open files 16 16 files".
std::string limitLine(const std::string& limits, const std::string& what) {
    std::istringstream lines(limits);
    for (std::string line; std::getline(lines, line);) {
        // Searching back from position 0 can match at the start alone, so this is a test of the
        // prefix.
        if (line.rfind(what, 0) != 0) continue;
        std::istringstream words(line);
        std::string squeezed;
        for (std::string word; words >> word;) squeezed += (squeezed.empty() ? "" : " ") + word;
        return squeezed;
    }
    return "";
}

// The real reader, started as the import starts it, looked at while it waits for the book: its
// limits are in place before it has read a byte of it.
TEST(XlsReaderProcess, ReaderOfTheBuildIsLimitedBeforeItReadsTheBook) {
    // The reader gets in[0] as its input and out[1] as its output. pipe sets no close-on-exec
    // flag, so the child inherits in[1] and out[0] as well and has to close them: while it held
    // in[1] itself, its input would not end and the waitpid below would not return.
    int in[2], out[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const int kept = ::dup(2);  // not marked to close on exec: the reader closes it itself
    char program[] = TARVESKO_XLS_READER;
    char* argv[] = {program, nullptr};
    char* environment[] = {nullptr};
    pid_t child = 0;
    // posix_spawn returns an error number rather than -1, so 0 is the one success.
    ASSERT_EQ(::posix_spawn(&child, program, &actions, nullptr, argv, environment), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(kept);
    const std::string proc = "/proc/" + std::to_string(child);
    std::string limits;
    // Up to 500 readings 10 ms apart, about 5 seconds. `limits` starts empty, so there is at least
    // one. The other limits are checked in the reading that first shows this one, so the reader
    // must have set them by then.
    for (int i = 0; i < 500 && limitLine(limits, "Max open files") != "Max open files 16 16 files";
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        limits = fileText(proc + "/limits");
    }
    // Listed once the limit on open files is seen, so inherited descriptors must be closed by that
    // time. A directory is listed in no set order, hence the sort.
    std::vector<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd"))
        descriptors.push_back(entry.path().filename().string());
    std::sort(descriptors.begin(), descriptors.end());
    ::close(in[1]);  // no book: the reader ends
    // The child is waited for before the checks, so a failed one leaves no process behind.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);

    EXPECT_EQ(limitLine(limits, "Max open files"), "Max open files 16 16 files");
    EXPECT_EQ(limitLine(limits, "Max core file size"), "Max core file size 0 0 bytes");
    EXPECT_EQ(limitLine(limits, "Max cpu time"), "Max cpu time 20 20 seconds");
#if !defined(__SANITIZE_ADDRESS__)
    // This is 2 GiB. AddressSanitizer reserves far more address space than that for its shadow
    // memory, so the limit is not expected in such a build.
    EXPECT_EQ(limitLine(limits, "Max address space"),
              "Max address space 2147483648 2147483648 bytes");
#endif
    EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2"}));
    // WEXITSTATUS has a meaning after a normal exit alone, so WIFEXITED is asked first. On an
    // input without a byte the reader ends by itself with 1, not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// The fault of FreeXL that put it in a process of its own: a stream's name longer than its
// field. Built with AddressSanitizer the reader dies of it; without, FreeXL reads past its
// buffer and gives up. Either way the book is refused, and a sound one of the same make is too
// (it holds no workbook).
TEST(XlsReaderProcess, NameLongerThanItsFieldThatFreeXlOverrunsIsARefusal) {
    // The name field of a compound file is 64 bytes. 18 fits in it; 0x8012 is 32786, the same 18
    // with the top bit set, and 0xFFFF is 65535, both far past its end.
    for (const std::uint16_t length :
         {std::uint16_t(18), std::uint16_t(0x8012), std::uint16_t(0xFFFF)}) {
        SCOPED_TRACE(length);
        std::string message;
        EXPECT_FALSE(read(XlsReader{TARVESKO_XLS_READER}, message, "",
                          testsupport::compoundFileBytes(length)));
        EXPECT_EQ(message, kRefusal);
    }
}

}  // namespace
}  // namespace tarvesko
