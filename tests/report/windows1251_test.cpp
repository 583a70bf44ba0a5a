// SPDX-License-Identifier: MIT
#include "report/windows1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace tarvesko {
namespace {

// The C library's converter, used only here as an independent reference for our own table.
std::string referenceUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    // iconv_open signals failure with -1 cast to its handle type, not with null.
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A byte without a character makes iconv fail; the empty string passes that on to the caller.
    if (done == static_cast<std::size_t>(-1)) return {};
    // outLeft counts down from 8: a Cyrillic letter of two bytes leaves 6, so 8 - 6 = 2 bytes are
    // taken.
    return std::string(out, sizeof out - outLeft);
}

TEST(Windows1251, EveryByteAgreesWithTheReference) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string expected = referenceUtf8(static_cast<unsigned char>(byte));
        if (expected.empty()) {  // 0x98 is unassigned
            // No other byte may be missing from the reference. The way back is not checked,
            // because U+FFFD becomes a reference and not 0x98.
            EXPECT_EQ(byte, 0x98);
            EXPECT_EQ(windows1251ToUtf8(std::string(1, static_cast<char>(byte))), "\uFFFD");
            continue;
        }
        EXPECT_EQ(windows1251ToUtf8(std::string(1, static_cast<char>(byte))), expected) << byte;
        EXPECT_EQ(utf8ToWindows1251(expected), std::string(1, static_cast<char>(byte))) << byte;
    }
}

TEST(Windows1251, CharactersItCannotHoldBecomeReferences) {
    EXPECT_EQ(utf8ToWindows1251("Ё№ж"), "\xA8\xB9\xE6");
    // A character gives one reference with its decimal code point, however many UTF-8 bytes it
    // has: 😀 has four.
    EXPECT_EQ(utf8ToWindows1251("δ ☺ 😀"), "&#948; &#9786; &#128512;");
    EXPECT_EQ(utf8ToWindows1251("\uFFFD"), "&#65533;");
    // The explicit length keeps the zero byte, at which a plain literal would end.
    EXPECT_EQ(utf8ToWindows1251(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(Windows1251, InvalidUtf8BytesAreReplaced) {
    EXPECT_EQ(utf8ToWindows1251("\xFF"), "&#65533;");
    EXPECT_EQ(utf8ToWindows1251("a\xD0"), "a&#65533;");                        // cut short
    // Replacement goes byte by byte, not once for a whole bad sequence.
    EXPECT_EQ(utf8ToWindows1251("\xC0\xAF"), "&#65533;&#65533;");              // overlong
    EXPECT_EQ(utf8ToWindows1251("\xED\xA0\x80"), "&#65533;&#65533;&#65533;");  // surrogate
    // This would be U+110000, one past the last code point.
    EXPECT_EQ(utf8ToWindows1251("\xF4\x90\x80\x80"), "&#65533;&#65533;&#65533;&#65533;");
}

}  // namespace
}  // namespace tarvesko
