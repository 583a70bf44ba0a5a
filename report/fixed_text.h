// SPDX-License-Identifier: MIT
#pragma once

// The report's fixed texts, encoded to Windows-1251 by the compiler: each section keeps its texts
// as UTF-8 statements at the top of its file, and refers to them here by name, so that a run
// copies their bytes and converts nothing.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "report/code_page.h"

namespace tarvesko::report {

// Where a value goes in a fixed text of the report; no fixed text holds it otherwise.
inline constexpr std::string_view kSlot = "{}";
inline constexpr std::string_view kLineEnd = "\r\n";

// A text in both forms: as the source writes it and as the report file holds it.
struct EncodedText {
    std::string_view utf8;
    std::string_view windows1251;
};

namespace detail {

constexpr std::size_t encodedSize(std::string_view utf8) {
    std::size_t size = 0;
    cp1251::encode(utf8, [&size](std::string_view piece) { size += piece.size(); });
    return size;
}

constexpr char* encodeInto(char* out, std::string_view utf8) {
    cp1251::encode(utf8, [&out](std::string_view piece) {
        for (char c : piece) *out++ = c;
    });
    return out;
}

constexpr std::size_t slotCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = text.find(kSlot); at != std::string_view::npos;
         at = text.find(kSlot, at + kSlot.size()))
        ++count;
    return count;
}

// One statement: the file's bytes, cut at its places for values into Slots + 1 segments; with a
// line end, the last segment holds it.
template <std::size_t Bytes, std::size_t Slots>
struct CompiledStatement {
    std::array<char, Bytes> bytes{};
    std::array<std::size_t, Slots + 2> cuts{};
    std::string_view utf8;

    static constexpr std::size_t kSlots = Slots;
    constexpr std::string_view segment(std::size_t i) const {
        return {bytes.data() + cuts[i], cuts[i + 1] - cuts[i]};
    }
};

template <std::size_t Bytes, std::size_t Slots>
constexpr auto compileStatement(std::string_view utf8, bool lineEnd) {
    CompiledStatement<Bytes, Slots> c;
    c.utf8 = utf8;
    char* out = c.bytes.data();
    std::string_view rest = utf8;
    for (std::size_t i = 0; i < Slots; ++i) {
        const std::size_t at = rest.find(kSlot);
        out = encodeInto(out, rest.substr(0, at));
        c.cuts[i + 1] = static_cast<std::size_t>(out - c.bytes.data());
        rest.remove_prefix(at + kSlot.size());
    }
    out = encodeInto(out, rest);
    if (lineEnd) out = encodeInto(out, kLineEnd);
    c.cuts[Slots + 1] = static_cast<std::size_t>(out - c.bytes.data());
    return c;
}

template <std::size_t Bytes, std::size_t Count>
struct CompiledList {
    std::array<char, Bytes> bytes{};
    std::array<std::size_t, Count + 1> cuts{};
    std::array<std::string_view, Count> utf8{};

    constexpr EncodedText operator[](std::size_t i) const {
        return {utf8[i], {bytes.data() + cuts[i], cuts[i + 1] - cuts[i]}};
    }
};

template <const auto& kTexts>
constexpr std::size_t listSize(std::string_view separator) {
    std::size_t size = 0;
    for (std::string_view text : kTexts) size += encodedSize(text) + encodedSize(separator);
    return size;
}

}  // namespace detail

// The statement `kText`, whose kSlots places take values, followed by the line end.
template <const std::string_view& kText>
inline constexpr auto kStatement = detail::compileStatement<
    detail::encodedSize(kText) + kLineEnd.size(), detail::slotCount(kText)>(kText, true);

// The same without the line end: the next statement goes on in the same line.
template <const std::string_view& kText>
inline constexpr auto kOpenStatement =
    detail::compileStatement<detail::encodedSize(kText), detail::slotCount(kText)>(kText, false);

// Several texts encoded one after the other, each followed by `separator`; reached one by one.
template <const auto& kTexts, const std::string_view& kSeparator>
inline constexpr auto kEncodedList = [] {
    constexpr std::size_t count = std::size(kTexts);
    detail::CompiledList<detail::listSize<kTexts>(kSeparator), count> list;
    char* out = list.bytes.data();
    for (std::size_t i = 0; i < count; ++i) {
        list.utf8[i] = kTexts[i];
        out = detail::encodeInto(detail::encodeInto(out, kTexts[i]), kSeparator);
        list.cuts[i + 1] = static_cast<std::size_t>(out - list.bytes.data());
    }
    return list;
}();

inline constexpr std::string_view kNoSeparator = "";

// Fixed statements without places for values, each followed by the line end: the file's bytes of
// the whole block in one piece, and the statements one by one for a sink that reads them.
template <const auto& kTexts>
struct FixedBlock {
    static_assert(
        [] {
            for (std::string_view text : kTexts)
                if (detail::slotCount(text) != 0) return false;
            return true;
        }(),
        "a block of fixed statements has no places for values");
    static constexpr auto kList = kEncodedList<kTexts, kLineEnd>;
    static constexpr std::string_view windows1251() {
        return {kList.bytes.data(), kList.bytes.size()};
    }
    static constexpr std::span<const std::string_view> statements() { return kTexts; }
};

// A single text without places for values and without a line end, such as a value that is fixed.
template <const std::string_view& kText>
inline constexpr auto kEncodedArray = [] {
    std::array<char, detail::encodedSize(kText)> bytes{};
    detail::encodeInto(bytes.data(), kText);
    return bytes;
}();

template <const std::string_view& kText>
inline constexpr EncodedText kEncoded{kText,
                                      {kEncodedArray<kText>.data(), kEncodedArray<kText>.size()}};

}  // namespace tarvesko::report
