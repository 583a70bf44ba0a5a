// SPDX-License-Identifier: MIT
#pragma once

// A brand typed or pasted from a passport may look like a catalogue brand without being it: an
// invisible character inside (a zero-width space after "НЦ-0135", a byte-order mark), another
// space (no-break, thin) or another dash (U+2010 hyphen, the minus sign). Such a brand would sit
// in the list beside the catalogue's own, indistinguishable, with other data: the set of
// materials refuses it as it refuses Latin letters that look like Cyrillic ones.

#include <string>
#include <string_view>

namespace tarvesko {

// `text` with those marks made plain: the invisible characters (Unicode's format characters,
// category Cf, and the variation selectors and the combining grapheme joiner) left out, every
// space but the ASCII one written as that one, every dash-like character as the hyphen-minus.
// Text that is not UTF-8 is given back as it is.
std::string lookOfMarks(std::string_view text);

// What lookOfMarks changes in `text`, in Russian, each kind once with its first character's
// code: "невидимый знак U+200B, особый пробел U+00A0". Empty when it changes nothing.
std::string describedMarks(std::string_view text);

// A word of a fixed list (a method, a source's type) as it is compared when typed in a table:
// the marks made plain, the Latin letters that look like Cyrillic ones (A, B, C, E, H, K, M, O,
// P, T, X, Y and a, c, e, o, p, x, y) written as those, and every Latin and Russian capital as
// its small letter, so that "пневматический", "Организованный" and "Пневмaтический" with a Latin
// "a" all meet their word. Text that is not UTF-8 is given back as it is.
std::string foldedWord(std::string_view text);

}  // namespace tarvesko
