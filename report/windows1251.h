// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvesko {

// UTF-8 to Windows-1251. A character the code page cannot hold becomes the character reference
// &#N; (N its decimal code point); a byte that is not valid UTF-8 becomes &#65533;.
std::string utf8ToWindows1251(std::string_view utf8);

// Windows-1251 to UTF-8; the one unassigned byte, 0x98, becomes U+FFFD.
std::string windows1251ToUtf8(std::string_view bytes);

// A table's bytes as UTF-8 text: UTF-8, with or without a byte-order mark, as it is; anything
// else is taken for Windows-1251, which a Russian office suite saves "CSV" in (Russian text in
// Windows-1251 is practically never UTF-8 as well).
std::string tableTextOf(std::string_view bytes);

}  // namespace tarvesko
