// SPDX-License-Identifier: MIT
// A part's writer, which writes its bytes itself (handed on, or into a text), against libxml2's
// writer of a whole document: the same elements give the same bytes after the declaration,
// whatever the texts hold, and a call libxml2 refuses fails both.
#include "export/xml_writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesko {
namespace {

using exports::XmlWriter;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// One call of the writer's.
struct Call {
    enum Kind { Start, Attribute, Text, End, Flush } kind;
    std::string name;
    std::string value;
};

void play(XmlWriter& xml, const std::vector<Call>& calls) {
    for (const Call& call : calls) switch (call.kind) {
            case Call::Start:
                xml.start(call.name.c_str());
                break;
            case Call::Attribute:
                xml.attribute(call.name.c_str(), call.value);
                break;
            case Call::Text:
                xml.text(call.value);
                break;
            case Call::End:
                xml.end();
                break;
            case Call::Flush:
                xml.flush();
                break;
        }
}

// The document's bytes between the declaration and its last line end, or nothing when it failed.
std::optional<std::string> byLibxml2(const std::vector<Call>& calls) {
    XmlWriter xml;
    play(xml, calls);
    std::optional<std::string> bytes = xml.finish();
    if (!bytes) return bytes;
    EXPECT_EQ(bytes->substr(0, kDeclaration.size()), kDeclaration);
    if (bytes->size() < kDeclaration.size() + 1) return std::string();
    return bytes->substr(kDeclaration.size(), bytes->size() - kDeclaration.size() - 1);
}

std::optional<std::string> byPart(const std::vector<Call>& calls) {
    std::string bytes;
    XmlWriter xml([&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    play(xml, calls);
    const bool made = xml.finish().has_value();
    // Written straight into a text, the same bytes, or the same failure.
    std::string into = "before";
    XmlWriter intoText(into);
    play(intoText, calls);
    EXPECT_EQ(intoText.finish().has_value(), made);
    if (!made) return std::nullopt;
    EXPECT_EQ(into, "before" + bytes);
    return bytes;
}

// Texts that meet each escape and each replacement: every byte alone, the characters XML
// escapes or forbids, Cyrillic, broken and overlong UTF-8, U+FFFE and U+FFFF, and a text long
// enough to be handed on in several pieces. Letters of two bytes are kept in runs with ASCII:
// the runs' ends are met too (U+0080 and U+07FF, a lead byte cut off or followed by another
// lead, a two-byte letter before an escape).
std::vector<std::string> hostileTexts() {
    std::vector<std::string> texts;
    for (int b = 1; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)) + "a");
    texts.insert(texts.end(),
                 {"a < b > c & d \" e ' f", "\r\n\t line\rend", "Отчет по предприятию, δ", "\xD0",
                  "\xD0\x41", "\xC0\xAF", "\xED\xA0\x80", "\xEF\xBF\xBE\xEF\xBF\xBF",
                  "\xF4\x90\x80\x80", "&amp; &#13; ]]> <!-- -->", std::string(3, '\0') + "x",
                  "\xC2\x80\xDF\xBF", "ёж\xD1", "ёж\xD1\xD1\x91", "т/год<\xD0\xB9&\r", "\xC2\xC2",
                  std::string(200000, 'z') + "<&>\"" + std::string(70000, '\xD0') + "end"});
    return texts;
}

TEST(XmlWriterPart, EveryTextAndAttributeValueIsWrittenAsLibxml2WritesIt) {
    for (const std::string& text : hostileTexts()) {
        const std::vector<Call> calls = {{Call::Start, "text:p", {}},
                                         {Call::Attribute, "text:style-name", text},
                                         {Call::Attribute, "xlink:href", text},
                                         {Call::Text, {}, text},
                                         {Call::Start, "text:span", {}},
                                         {Call::Text, {}, text},
                                         {Call::Text, {}, text},
                                         {Call::End, {}, {}},
                                         {Call::Start, "text:line-break", {}},
                                         {Call::End, {}, {}},
                                         {Call::End, {}, {}}};
        const std::optional<std::string> expected = byLibxml2(calls);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(byPart(calls), expected) << "text of " << text.size() << " bytes";
    }
}

// Random calls, some of which libxml2 refuses (an attribute after a text, an end with nothing
// open), and flushes between them: both writers fail together or give the same bytes.
TEST(XmlWriterPart, RandomCallsGiveLibxml2sBytesOrFailAsItDoes) {
    const std::vector<std::string> texts = hostileTexts();
    const std::vector<std::string> names = {"a", "text:p", "table:table-cell", "x"};
    std::mt19937 random(20270104);
    int failed = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<Call> calls;
        int open = 0;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 100;
            const std::string& text = texts[random() % (texts.size() - 1)];  // not the long one
            if (pick < 30) {
                calls.push_back({Call::Start, names[random() % names.size()], {}});
                ++open;
            } else if (pick < 55) {
                calls.push_back({Call::Attribute, names[random() % names.size()], text});
            } else if (pick < 75) {
                calls.push_back({Call::Text, {}, text});
            } else if (pick < 95) {
                // Now and then one end too many.
                if (open > 0 || pick < 77) calls.push_back({Call::End, {}, {}});
                if (open > 0) --open;
            } else {
                calls.push_back({Call::Flush, {}, {}});
            }
        }
        for (; open > 0; --open) calls.push_back({Call::End, {}, {}});
        const std::optional<std::string> expected = byLibxml2(calls);
        if (!expected) ++failed;
        ASSERT_EQ(byPart(calls), expected) << "round " << round;
    }
    // Both kinds of outcome were met.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 400);
}

TEST(XmlWriterPart, AnOutputThatRefusesFailsTheWriter) {
    XmlWriter xml([](std::string_view) { return false; });
    xml.start("a");
    xml.text(std::string(100000, 'x'));
    xml.end();
    EXPECT_FALSE(xml.finish().has_value());
}

}  // namespace
}  // namespace tarvesko
