// SPDX-License-Identifier: MIT
#include "ui/viewer_link/viewer_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvesko::viewer {
namespace {

// A request with every field away from its default: a path that is not UTF-8 ("Отчет" in
// Windows-1251), texts with bytes of every kind, the flag set, a comma.
Show fullRequest() {
    Show show;
    // Four different bytes, so that a lost or misplaced one shows in the comparison.
    show.id = 0x01020304;
    show.request.path = "/home/user/\xCE\xF2\xF7\xE5\xF2/tarvesko.htm";
    CalculationInput& typed = show.request.typed;
    typed.brand = "НЦ-0135";
    typed.method = "Пневматический";
    typed.annualMass = "470.00";
    typed.paintingHours = "4";
    typed.paintingMinutes = "30";
    typed.workingDays = "250";
    // The explicit length keeps the zero byte, at which the literal would otherwise end. The
    // 100000 digits make the frame too large for kViewerFrameLimit, which the test of the limit
    // relies on.
    typed.sourceNumber = std::string("Цех\0№2\n", 11) + std::string(100000, '7');
    typed.dryingHours = "";
    // A byte that never occurs in UTF-8: texts have to pass as bytes, without conversion.
    typed.dryingMinutes = "\xFF";
    typed.splitPaintingAndDrying = true;
    show.request.decimalSeparator = ',';
    return show;
}

// Drops the four bytes a frame has before its contents. What is left is what decode() takes and
// FrameReader::next() returns.
std::string contentsOf(const std::string& frame) { return frame.substr(4); }

TEST(ViewerProtocol, EveryMessageComesBackAsItWasSent) {
    const Show sent = fullRequest();
    const std::optional<Message> show = decode(contentsOf(encode(sent)));
    // ASSERT ends the test here, since std::get below would throw on another kind of message.
    ASSERT_TRUE(show && std::holds_alternative<Show>(*show));
    const Show& got = std::get<Show>(*show);
    EXPECT_EQ(got.id, sent.id);
    EXPECT_EQ(got.request.path, sent.request.path);
    const CalculationInput& a = got.request.typed;
    const CalculationInput& b = sent.request.typed;
    EXPECT_EQ(a.brand, b.brand);
    EXPECT_EQ(a.method, b.method);
    EXPECT_EQ(a.annualMass, b.annualMass);
    EXPECT_EQ(a.paintingHours, b.paintingHours);
    EXPECT_EQ(a.paintingMinutes, b.paintingMinutes);
    EXPECT_EQ(a.workingDays, b.workingDays);
    EXPECT_EQ(a.sourceNumber, b.sourceNumber);
    EXPECT_EQ(a.dryingHours, b.dryingHours);
    EXPECT_EQ(a.dryingMinutes, b.dryingMinutes);
    EXPECT_EQ(a.splitPaintingAndDrying, b.splitPaintingAndDrying);
    EXPECT_EQ(got.request.decimalSeparator, ',');

    const std::optional<Message> hello = decode(contentsOf(encode(Hello{kProtocolVersion, "t0k"})));
    ASSERT_TRUE(hello && std::holds_alternative<Hello>(*hello));
    EXPECT_EQ(std::get<Hello>(*hello).version, kProtocolVersion);
    EXPECT_EQ(std::get<Hello>(*hello).token, "t0k");

    const std::optional<Message> shown = decode(contentsOf(encode(Shown{7})));
    ASSERT_TRUE(shown && std::holds_alternative<Shown>(*shown));
    EXPECT_EQ(std::get<Shown>(*shown).id, 7u);
}

TEST(ViewerProtocol, FramesComeOutWholeHoweverTheBytesArrive) {
    const std::vector<std::string> frames = {encode(Hello{kProtocolVersion, "token"}),
                                             encode(fullRequest()), encode(Shown{1}),
                                             encode(Shown{2})};
    std::string stream;
    for (const std::string& frame : frames) stream += frame;
    // Pieces of one byte split everything, also the four bytes before the contents; pieces of
    // three fall across frame borders; the last size hands over all four frames in one append().
    for (std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(4096), stream.size()}) {
        FrameReader reader(kMainFrameLimit);
        std::vector<std::string> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            // The last piece may be shorter, as substr() stops at the end of the stream. After
            // each piece the reader is emptied, because one append() can complete several frames
            // or none.
            ASSERT_TRUE(reader.append(std::string_view(stream).substr(at, piece)));
            while (std::optional<std::string> contents = reader.next()) got.push_back(*contents);
        }
        ASSERT_EQ(got.size(), frames.size()) << "pieces of " << piece;
        for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(got[i], contentsOf(frames[i]));
    }
}

TEST(ViewerProtocol, AFrameOverTheLimitBreaksTheStream) {
    FrameReader reader(kViewerFrameLimit);
    const std::string request = encode(fullRequest());
    // The request alone has more than 100000 bytes, so the refusal comes from append() itself, and
    // next() then has nothing to give.
    EXPECT_FALSE(reader.append(request));
    EXPECT_FALSE(reader.next());
    // Nothing after it is taken either.
    EXPECT_FALSE(reader.append(encode(Shown{1})));
    EXPECT_FALSE(reader.next());
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
struct BrokenCase {
    const char* name;
    std::string contents;
};

class BrokenMessages : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMessages, AreNotMessages) { EXPECT_FALSE(decode(GetParam().contents)); }

// Works on its own copy, so the shared contents stay whole. The contents must not be empty, as
// back() needs a last byte.
std::string withLastByte(std::string contents, char last) {
    contents.back() = last;
    return contents;
}

// Valid contents, from which the cases below are made by one change each: bytes cut off, a byte
// added or the last one replaced.
const std::string kShow = contentsOf(encode(fullRequest()));
const std::string kShown = contentsOf(encode(Shown{1}));

// The lengths 9 and 5 given with the literals keep their zero bytes; without them each string
// would end after its first byte. In the text case only three bytes follow a length that promises
// more.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenMessages,
    ::testing::Values(BrokenCase{"Empty", ""}, BrokenCase{"UnknownKind", "\x09"},
                      BrokenCase{"ShownCutShort", kShown.substr(0, 3)},
                      BrokenCase{"ShownWithMore", kShown + "x"},
                      BrokenCase{"ShowCutShort", kShow.substr(0, kShow.size() - 1)},
                      BrokenCase{"ShowWithMore", kShow + '\0'},
                      BrokenCase{"SeparatorNeitherPointNorComma", withLastByte(kShow, ';')},
                      BrokenCase{"TextLongerThanTheFrame",
                                 std::string("\x01\x00\x00\x00\x01\x00\x00\x00\x10", 9) + "abc"},
                      BrokenCase{"HelloWithoutToken", std::string("\x01\x00\x00\x00\x01", 5)}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(ViewerProtocol, SplitFlagIsZeroOrOne) {
    std::string contents = kShow;
    // The flag stands before the separator, at the end.
    contents[contents.size() - 2] = '\x02';
    // Any other value is refused, not read as true.
    EXPECT_FALSE(decode(contents));
}

}  // namespace
}  // namespace tarvesko::viewer
