// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>

class QWebEnginePage;

namespace tarvesko {

// The report as plain text, laid out as the browser lays out text (table cells apart by tabs,
// rows and paragraphs by line feeds), with a superscript written after "^" and a subscript after
// "_": "10^6", "f_p", "М^a_ok". The browser's own text drops the raise, and a pasted formula
// would read "(0.05217 х 106)/(180 х 14400)". Every plain text the report window makes is this
// one; the markup it copies stays the browser's.
enum class TextScope { WholeReport, Selection };

inline constexpr char16_t kSuperscriptMark = u'^';
inline constexpr char16_t kSubscriptMark = u'_';

// Calls `done` with the text of `scope` on `page` once the page has it (empty for an empty
// selection).
void reportPlainText(QWebEnginePage& page, TextScope scope,
                     std::function<void(const QString&)> done);

}  // namespace tarvesko
