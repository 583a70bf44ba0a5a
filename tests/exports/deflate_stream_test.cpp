// SPDX-License-Identifier: MIT
// One deflate stream joined from text deflated in place and pieces deflated on other threads,
// inflated back with zlib alone; and the zip entry that takes such a stream as it is.
#include "export/deflate_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "export/zip_package.h"
#include "files/descriptor.h"
#include "tests/support/package_reader.h"
#include "tests/support/private_mounts.h"
#include "tests/support/scratch_folder.h"

namespace tarvesko {
namespace {

namespace fs = std::filesystem;
using exports::DeflatedPiece;
using exports::DeflateFile;

// Text like the report's content.xml, about `size` bytes of it: lines that repeat with other
// numbers, so that a piece's text has much in common with the text before it (where a stream
// that went on referring back across a piece would inflate to the wrong bytes), and a run of
// random bytes now and then, which hardly deflates at all.
std::string reportLikeText(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        if (random() % 16 == 0) {
            for (int i = 0; i < 300; ++i) text += static_cast<char>(random());
            continue;
        }
        text +=
            "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>"
            "Источник " +
            std::to_string(random() % 1000) + ": ксилол " + std::to_string(random() % 100000) +
            " т/год</text:p></table:table-cell></table:table-row>\n";
    }
    text.resize(size);
    return text;
}

// What raw `stream` inflates to; `whole` tells whether it ended with its final block exactly at
// its last byte.
std::string inflated(const std::string& stream, bool& whole) {
    whole = false;
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string text;
    char buffer[1 << 15];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        result = inflate(&z, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - z.avail_out);
    }
    whole = result == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return text;
}

std::uint32_t crcOf(const std::string& text) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Each text made into a piece on a thread of its own, as the layout's workers make theirs.
std::vector<std::optional<DeflatedPiece>> deflatedOnThreads(const std::vector<std::string>& texts) {
    std::vector<std::optional<DeflatedPiece>> pieces(texts.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < texts.size(); ++i)
        workers.emplace_back([&, i] { pieces[i] = exports::deflatePiece(texts[i]); });
    for (std::thread& worker : workers) worker.join();
    return pieces;
}

// A file holding `piece`'s bytes between others, as a scratch file of several pieces does; the
// piece starts at `kBefore.size()`.
const std::string kBefore = "the part before";
Descriptor holderOf(const fs::path& file, const DeflatedPiece& piece) {
    testsupport::writeFile(file, kBefore + piece.bytes + "the part after");
    return Descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
}

// PieceFrom a file of another piece's; StreamFrom a file that another stream's text ended in.
enum class Call { Text, Piece, PieceFrom, StreamFrom };
struct Input {
    Call call;
    std::size_t size;
};
struct StreamCase {
    const char* name;
    std::vector<Input> inputs;
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

class DeflateStream : public testing::TestWithParam<StreamCase> {};

// The stream inflates to the texts in their order and nothing after; its CRC and length are
// zlib's over the whole.
TEST_P(DeflateStream, InflatesToTheTextsInTheirOrder) {
    const std::vector<Input>& inputs = GetParam().inputs;
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        texts.push_back(reportLikeText(static_cast<unsigned>(i), inputs[i].size));
    const std::vector<std::optional<DeflatedPiece>> pieces = deflatedOnThreads(texts);
    for (const auto& piece : pieces) ASSERT_TRUE(piece.has_value());

    testsupport::ScratchFolder scratch;
    const fs::path target = scratch.path() / "content.deflate";
    // Written from where the descriptor stands, after what the caller wrote first.
    const std::string header = "a header of the caller's";
    testsupport::writeFile(target, header);
    const Descriptor out(::open(target.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    ASSERT_GE(out.get(), 0);
    DeflateFile stream(out.get());
    std::string whole;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        whole += texts[i];
        const DeflatedPiece& piece = *pieces[i];
        switch (inputs[i].call) {
            case Call::Text:
                ASSERT_TRUE(stream.text(texts[i])) << i;
                break;
            case Call::Piece:
                ASSERT_TRUE(stream.piece(piece)) << i;
                break;
            case Call::PieceFrom: {
                const Descriptor holder =
                    holderOf(scratch.path() / ("part" + std::to_string(i)), piece);
                ASSERT_TRUE(stream.pieceFrom(holder.get(), kBefore.size(), piece.bytes.size(),
                                             piece.crc, piece.length))
                    << i;
                break;
            }
            case Call::StreamFrom: {
                const fs::path file = scratch.path() / ("stream" + std::to_string(i));
                const Descriptor holder(
                    ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
                DeflateFile other(holder.get());
                ASSERT_TRUE(other.text(texts[i]) && other.endPiece()) << i;
                ASSERT_TRUE(stream.pieceFrom(holder.get(), 0, other.deflatedSize(), other.crc(),
                                             other.length()))
                    << i;
                break;
            }
        }
    }
    ASSERT_TRUE(stream.finish());
    EXPECT_FALSE(stream.text("after the end"));

    const std::string file = testsupport::readFile(target);
    ASSERT_EQ(file.substr(0, header.size()), header);
    const std::string deflated = file.substr(header.size());
    EXPECT_EQ(stream.deflatedSize(), deflated.size());
    bool endedThere = false;
    EXPECT_TRUE(inflated(deflated, endedThere) == whole);
    EXPECT_TRUE(endedThere);
    EXPECT_EQ(stream.crc(), crcOf(whole));
    EXPECT_EQ(stream.length(), whole.size());
}

// Sizes past the 64 KiB buffer, so that both text and copied pieces go out in several writes.
const StreamCase kStreamCases[] = {
    {"TextPiecesFileAndTextAgain",
     {{Call::Text, 200000},
      {Call::Piece, 300000},
      {Call::Piece, 5000},
      {Call::PieceFrom, 250000},
      {Call::StreamFrom, 150000},
      {Call::Text, 70000}}},
    {"EmptyTextsAndPiecesBetween",
     {{Call::Text, 0},
      {Call::Piece, 0},
      {Call::Text, 1000},
      {Call::Piece, 0},
      {Call::PieceFrom, 0},
      {Call::Text, 0},
      {Call::Piece, 2000},
      {Call::Text, 0}}},
    // Text begun after each piece, which must not refer back across it.
    {"TextAfterEachPiece",
     {{Call::Text, 3000},
      {Call::Piece, 3000},
      {Call::Text, 3000},
      {Call::PieceFrom, 3000},
      {Call::Text, 3000},
      {Call::StreamFrom, 3000},
      {Call::Text, 3000}}},
    {"PiecesOnly", {{Call::Piece, 100000}, {Call::PieceFrom, 100000}, {Call::Piece, 100}}},
    {"NothingAtAll", {}},
};

INSTANTIATE_TEST_SUITE_P(Pieces, DeflateStream, testing::ValuesIn(kStreamCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeflatePiece, OfAnEmptyTextIsEmpty) {
    const std::optional<DeflatedPiece> piece = exports::deflatePiece("");
    ASSERT_TRUE(piece.has_value());
    EXPECT_EQ(piece->bytes, "");
    EXPECT_EQ(piece->crc, 0u);
    EXPECT_EQ(piece->length, 0u);
}

// Random bytes, which do not deflate: a piece of them is stored rather than shrunk, and outgrows
// the room a piece of text is first given.
std::string randomBytes(unsigned seed, std::size_t size) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// Pieces of every effort, empty, tiny, large and of random bytes, deflated one after another on
// one thread (which keeps its deflate from one piece to the next, whatever the effort) and on
// threads of their own, join with text deflated in place into one stream that zlib inflates to
// the texts byte for byte, ending with its final block at its last byte.
TEST(DeflatePiece, PiecesOfEveryEffortJoinIntoOneStreamZlibReadsBack) {
    using exports::DeflateEffort;
    const std::vector<std::string> texts = {
        "",
        "<",
        "ab",
        reportLikeText(11, 100),
        reportLikeText(12, 3 << 20),
        randomBytes(13, 1 << 20),
        std::string(200000, 'x'),
        randomBytes(14, 7),
        reportLikeText(15, 70000) + randomBytes(16, 70000) + reportLikeText(17, 70000),
    };
    const DeflateEffort efforts[] = {DeflateEffort::Small, DeflateEffort::Quick,
                                     DeflateEffort::Fast};
    std::vector<std::optional<DeflatedPiece>> pieces;
    for (const std::string& text : texts)
        for (const DeflateEffort effort : efforts)
            pieces.push_back(exports::deflatePiece(text, effort));
    std::vector<std::optional<DeflatedPiece>> apart(pieces.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        workers.emplace_back(
            [&, i] { apart[i] = exports::deflatePiece(texts[i / 3], efforts[i % 3]); });
    for (std::thread& worker : workers) worker.join();

    for (const DeflateEffort effort : efforts) {
        SCOPED_TRACE(static_cast<int>(effort));
        testsupport::ScratchFolder scratch;
        const fs::path target = scratch.path() / "content.deflate";
        const Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        ASSERT_GE(out.get(), 0);
        DeflateFile stream(out.get(), effort);
        std::string whole;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::string& text = texts[i / 3];
            ASSERT_TRUE(pieces[i].has_value() && apart[i].has_value()) << i;
            EXPECT_EQ(pieces[i]->length, text.size()) << i;
            EXPECT_EQ(pieces[i]->crc, crcOf(text)) << i;
            EXPECT_TRUE(apart[i]->bytes == pieces[i]->bytes) << i;
            // A piece, then the same text deflated in place, ended on a byte boundary by the
            // next piece.
            ASSERT_TRUE(stream.piece(*pieces[i]) && stream.text(text)) << i;
            whole += text;
            whole += text;
        }
        ASSERT_TRUE(stream.finish());
        EXPECT_EQ(stream.crc(), crcOf(whole));
        EXPECT_EQ(stream.length(), whole.size());
        const std::string deflated = testsupport::readFile(target);
        EXPECT_EQ(stream.deflatedSize(), deflated.size());
        bool endedThere = false;
        EXPECT_TRUE(inflated(deflated, endedThere) == whole);
        EXPECT_TRUE(endedThere);
    }
}

// A scratch file of text and fast pieces, ended as a piece, read back whole; a file that does
// not hold what it is said to (a byte changed, a length or a CRC not its own) is refused.
TEST(InflateFile, GivesBackAScratchFilesTextAndRefusesOneChanged) {
    const std::string first = reportLikeText(1, 150000), second = reportLikeText(2, 90000),
                      third = reportLikeText(3, 1000);
    const std::optional<DeflatedPiece> piece =
        exports::deflatePiece(second, exports::DeflateEffort::Fast);
    ASSERT_TRUE(piece);
    testsupport::ScratchFolder scratch;
    const fs::path path = scratch.path() / "part";
    const Descriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    DeflateFile stream(file.get(), exports::DeflateEffort::Fast);
    ASSERT_TRUE(stream.text(first) && stream.piece(*piece) && stream.text(third) &&
                stream.endPiece());
    const std::string whole = first + second + third;
    const auto read = [&](std::uint64_t size, std::uint32_t crc, std::uint64_t length,
                          std::string& text) {
        text.clear();
        return exports::inflateFile(file.get(), size, crc, length, [&text](std::string_view got) {
            text.append(got);
            return true;
        });
    };
    std::string text;
    ASSERT_TRUE(read(stream.deflatedSize(), stream.crc(), stream.length(), text));
    EXPECT_TRUE(text == whole);
    EXPECT_FALSE(read(stream.deflatedSize(), stream.crc() ^ 1, stream.length(), text));
    EXPECT_FALSE(read(stream.deflatedSize(), stream.crc(), stream.length() + 1, text));
    EXPECT_FALSE(read(stream.deflatedSize() + 1, stream.crc(), stream.length(), text));
    // A byte of the stream changed.
    const char changed = 0x55;
    ASSERT_EQ(::pwrite(file.get(), &changed, 1, 1000), 1);
    EXPECT_FALSE(read(stream.deflatedSize(), stream.crc(), stream.length(), text));
}

// Where the stream goes, and the file a piece is copied from with the size it is said to have.
struct Ends {
    Descriptor target;
    Descriptor source;
    std::uint64_t sourceSize = 0;
    std::string skipped;  // why this machine cannot make the case
};
struct FailureCase {
    const char* name;
    std::function<Ends(const fs::path& scratch, const DeflatedPiece& piece)> ends;
    std::size_t firstFailing;  // the call of the sequence below that fails first
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DeflateFailure : public testing::TestWithParam<FailureCase> {
  protected:
    void SetUp() override { was_ = std::signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { std::signal(SIGPIPE, was_); }

  private:
    void (*was_)(int) = SIG_DFL;
};

// A failure fails its call and every later one, whatever comes after, and finish() above all.
TEST_P(DeflateFailure, FailsThatCallAndEveryLaterOne) {
    const std::string text = reportLikeText(7, 1 << 20);  // deflates to more than the buffer
    const std::optional<DeflatedPiece> piece = exports::deflatePiece(text);
    ASSERT_TRUE(piece.has_value());
    testsupport::ScratchFolder scratch;
    Ends ends = GetParam().ends(scratch.path(), *piece);
    if (!ends.skipped.empty()) GTEST_SKIP() << ends.skipped;
    ASSERT_GE(ends.target.get(), 0);
    ASSERT_GE(ends.source.get(), 0);

    DeflateFile stream(ends.target.get());
    const std::vector<bool> results = {
        stream.text(text),
        stream.piece(*piece),
        stream.pieceFrom(ends.source.get(), kBefore.size(), ends.sourceSize, piece->crc,
                         piece->length),
        stream.text("a little more"),
        stream.piece({}),
        stream.finish(),
    };
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], i < GetParam().firstFailing) << "call " << i;
}

Ends writableFileAnd(const fs::path& scratch, const DeflatedPiece& piece,
                     std::uint64_t sourceSize) {
    Ends ends;
    ends.target =
        Descriptor(::open((scratch / "out").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ends.source = holderOf(scratch / "holder", piece);
    ends.sourceSize = sourceSize;
    return ends;
}

const FailureCase kFailureCases[] = {
    {"DescriptorOpenReadOnly",
     [](const fs::path& scratch, const DeflatedPiece& piece) {
         Ends ends = writableFileAnd(scratch, piece, piece.bytes.size());
         ends.target = Descriptor(::open((scratch / "out").c_str(), O_RDONLY | O_CLOEXEC));
         return ends;
     },
     0},
    {"PipeWhoseReaderHasGone",
     [](const fs::path& scratch, const DeflatedPiece& piece) {
         Ends ends = writableFileAnd(scratch, piece, piece.bytes.size());
         int ends_[2];
         if (::pipe(ends_) != 0) return ends;
         ::close(ends_[0]);
         ends.target = Descriptor(ends_[1]);
         return ends;
     },
     0},
    // Some of the first writes go through, the one that meets the end of the space is cut short.
    {"FileSystemFull",
     [](const fs::path& scratch, const DeflatedPiece& piece) {
         Ends ends = writableFileAnd(scratch, piece, piece.bytes.size());
         if (std::string why = testsupport::enterPrivateMounts(); !why.empty()) {
             ends.skipped = "no private mount namespace here, so no tmpfs of our own: " + why;
             return ends;
         }
         const fs::path small = scratch / "small";
         fs::create_directory(small);
         if (const std::string why = testsupport::mountTmpfs(small, "size=96k"); !why.empty()) {
             ADD_FAILURE() << why;
             return ends;
         }
         ends.target = Descriptor(
             ::open((small / "content.deflate").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
         return ends;
     },
     0},
    {"PieceFromAFileShorterThanSaid",
     [](const fs::path& scratch, const DeflatedPiece& piece) {
         return writableFileAnd(scratch, piece, piece.bytes.size() + 100);
     },
     2},
};

INSTANTIATE_TEST_SUITE_P(Faults, DeflateFailure, testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A deflated stream in a file of its own, as a large document's content.xml is made.
struct StreamFile {
    fs::path path;
    std::uint32_t crc = 0;
    std::uint64_t length = 0;
};
StreamFile deflatedInto(const fs::path& path, const std::string& text) {
    const std::optional<DeflatedPiece> piece =
        exports::deflatePiece(std::string_view(text).substr(text.size() / 2));
    const Descriptor out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640));
    DeflateFile stream(out.get());
    const bool made = piece && stream.text(std::string_view(text).substr(0, text.size() / 2)) &&
                      stream.piece(*piece) && stream.finish();
    EXPECT_TRUE(made);
    return {path, stream.crc(), stream.length()};
}

// libzip takes the stream as the entry's compressed bytes, neither inflating nor deflating it
// again, and the entry looks like the others: the same time, the file's mode as addFile gives it.
TEST(DeflatedEntry, IsCopiedAsItIsAndReadsBackWhole) {
    testsupport::ScratchFolder scratch;
    const std::string content = reportLikeText(3, 300000);
    const StreamFile stream = deflatedInto(scratch.path() / "content.deflate", content);
    fs::permissions(stream.path, fs::perms(0640));  // whatever the umask
    const fs::path styles = scratch.path() / "styles.xml";
    testsupport::writeFile(styles, "<office:document-styles/>");
    fs::permissions(styles, fs::perms(0640));

    exports::ZipPackage package(1709647629);
    package.add("mimetype", "application/vnd.oasis.opendocument.text", false);
    package.addDeflated("content.xml", stream.path.string(), stream.crc, stream.length);
    package.addFile("styles.xml", styles.string());
    const std::optional<std::string> archive = package.finish();
    ASSERT_TRUE(archive.has_value());

    const std::vector<testsupport::ZipEntry> entries = testsupport::unzip(*archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(testsupport::entryBytes(entries, "content.xml") == content);
    EXPECT_EQ(testsupport::entryBytes(entries, "styles.xml"), "<office:document-styles/>");

    const std::vector<testsupport::ZipRecord> records = testsupport::recordsOf(*archive);
    ASSERT_EQ(records.size(), 3u);
    const testsupport::ZipRecord& deflated = records[1];
    const testsupport::ZipRecord& file = records[2];
    EXPECT_EQ(deflated.name, "content.xml");
    EXPECT_EQ(deflated.method, 8u);  // deflate
    EXPECT_TRUE(deflated.stored == testsupport::readFile(stream.path));
    EXPECT_EQ(deflated.size, content.size());
    EXPECT_EQ(deflated.crc, crcOf(content));
    EXPECT_EQ(deflated.modified, file.modified);
    EXPECT_EQ(deflated.system, file.system);
    EXPECT_EQ(deflated.attributes, file.attributes);
    EXPECT_EQ(deflated.attributes >> 16 & 0777, 0640u);
}

// An entry of more than 4 GiB of text takes Zip64 sizes in its headers. Only the size is said
// to be so: what libzip decides from it is the point, and the file itself stays small.
TEST(DeflatedEntry, OverFourGibibytesTakesZip64Sizes) {
    testsupport::ScratchFolder scratch;
    const StreamFile stream = deflatedInto(scratch.path() / "content.deflate", "<office:text/>");
    const std::uint64_t length = (std::uint64_t{5} << 30) + 3;
    exports::ZipPackage package(1709647629);
    package.addDeflated("content.xml", stream.path.string(), stream.crc, length);
    const fs::path odt = scratch.path() / "report.odt";
    ASSERT_TRUE(package.finishInto(odt.string()));
    const std::string archive = testsupport::readFile(odt);

    const auto little = [&](std::size_t at, int bytes) {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | static_cast<unsigned char>(archive.at(at + std::size_t(i)));
        return value;
    };
    // The local header: the 32-bit sizes say "see Zip64", its extra field holds the real ones.
    ASSERT_EQ(little(0, 4), 0x04034b50u);
    EXPECT_EQ(little(8, 2), 8u);
    EXPECT_EQ(little(18, 4), 0xffffffffu);
    EXPECT_EQ(little(22, 4), 0xffffffffu);
    const std::size_t extraEnd = 30 + little(26, 2) + little(28, 2);
    std::optional<std::uint64_t> zip64Size;
    for (std::size_t at = 30 + little(26, 2); at + 4 <= extraEnd; at += 4 + little(at + 2, 2))
        if (little(at, 2) == 0x0001) zip64Size = little(at + 4, 8);
    EXPECT_EQ(zip64Size, length);
    // And the central directory says the same.
    const std::vector<testsupport::ZipRecord> records = testsupport::recordsOf(archive);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].size, length);
    EXPECT_TRUE(records[0].stored == testsupport::readFile(stream.path));
}

TEST(DeflatedEntry, WhoseFileIsMissingFailsTheArchive) {
    testsupport::ScratchFolder scratch;
    exports::ZipPackage package(1709647629);
    package.addDeflated("content.xml", (scratch.path() / "missing").string(), 0, 10);
    EXPECT_FALSE(package.finish().has_value());
}

}  // namespace
}  // namespace tarvesko
