// SPDX-License-Identifier: MIT
// The records both ends write; the import's reading of an answer is in xls_reader.cpp, beside
// the caps it shares with the other readers.
#include "calc/xls_frames.h"

namespace tarvesko::xls {
namespace {

void put32(std::string& to, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) to.push_back(static_cast<char>(value >> shift));
}

}  // namespace

std::string requestHead(const std::string& sheet) {
    std::string head;
    const bool fits = sheet.size() <= kMaxSheetName;
    // A name longer than any sheet's has no sheet: the list alone is asked, for the message.
    head.push_back(static_cast<char>(sheet.empty() ? Choice::First
                                     : fits        ? Choice::Named
                                                   : Choice::ListOnly));
    put32(head, fits ? static_cast<std::uint32_t>(sheet.size()) : 0);
    if (fits) head += sheet;
    return head;
}

std::optional<RequestHead> readRequestHead(std::string_view head) {
    if (head.size() != kRequestHead) return std::nullopt;
    const auto choice = static_cast<std::uint8_t>(head[0]);
    if (choice > static_cast<std::uint8_t>(Choice::ListOnly)) return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | static_cast<std::uint8_t>(head[1 + static_cast<std::size_t>(i)]);
    if (length > kMaxSheetName) return std::nullopt;
    return RequestHead{static_cast<Choice>(choice), length};
}

std::string record(char kind, std::string_view payload) {
    std::string bytes(1, kind);
    put32(bytes, static_cast<std::uint32_t>(payload.size()));
    bytes += payload;
    return bytes;
}

std::string indexRecord(std::uint32_t index) {
    std::string payload;
    put32(payload, index);
    return record(kSheet, payload);
}

std::string failureRecord(Failure failure) {
    return record(kFailure, std::string(1, static_cast<char>(failure)));
}

std::string cellRecord(std::uint32_t row, std::uint16_t column, bool number,
                       std::string_view text) {
    std::string payload;
    put32(payload, row);
    payload.push_back(static_cast<char>(column & 0xFF));
    payload.push_back(static_cast<char>(column >> 8));
    payload.push_back(number ? '\1' : '\0');
    payload += text;
    return record(kCell, payload);
}

}  // namespace tarvesko::xls
