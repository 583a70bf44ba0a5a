// SPDX-License-Identifier: MIT
#include "export/xml_scan.h"

#include <cstdint>
#include <cstring>

namespace tarvesko::exports {
namespace {

// Reads an XML document fed in pieces, checks that it is well-formed UTF-8, and hands a handler
// its elements and texts on the way. Each piece has its encoding checked, joins pending_ and is
// scanned; what was read is erased, and a construct the piece cuts short stays to be read again
// with the next. place_ follows the root element from before to inside to after, while open_ and
// starts_ keep the names of the elements still open. A malformed construct or a handler's false
// sets broken_, which ends the reading. finish() has to follow the last piece, as it alone notices
// a document cut short.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The longest reference a scan waits for the end of before it takes it for none.
constexpr std::size_t kLongestReference = 32;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Every byte of 0x80 or more belongs to a longer UTF-8 character and counts as a letter here, so a
// name in another script is taken whole without decoding it.
bool isNameStart(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
}

bool isNameCharacter(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length of the name at `at` in `s`; 0 for none.
std::size_t nameLength(std::string_view s, std::size_t at) {
    if (at >= s.size() || !isNameStart(s[at])) return 0;
    std::size_t end = at + 1;
    while (end < s.size() && isNameCharacter(s[end])) ++end;
    // A name that runs to the end of `s` may go on in bytes not fed yet: the tag readers ask for
    // more before they use one.
    return end - at;
}

// Names are short: compared in place, not through a call of the C library.
bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A qualified name's local part, as libxml2 parses it: a colon first or last makes no prefix.
std::string_view withoutPrefix(std::string_view name) {
    // A name is a few characters: looked through in place, not by a call of the C library.
    std::size_t colon = 0;
    while (colon < name.size() && name[colon] != ':') ++colon;
    // "x:row" gives "row"; ":row" and "row:" stay whole. Without a colon the loop stops at the
    // name's size, which the second test catches too.
    if (colon == 0 || colon + 1 >= name.size()) return name;
    return name.substr(colon + 1);
}

// Shared by the decoded bytes and the numeric references, so "&#0;" is refused just as a raw zero
// byte is. Surrogates, U+FFFE and U+FFFF fall between the ranges.
bool isXmlCharacter(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// `c` must have passed isXmlCharacter, since nothing is checked here. 1078 (0x436) takes two
// bytes: 0xC0 | 0x10 and 0x80 | 0x36, that is D0 B6.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// Neither can be mistaken for a length: a reference that is found takes from 4 to 32 bytes.
constexpr std::size_t kNoReference = 0, kCutReference = SIZE_MAX;

// The reference at the start of `s` ("&amp;", "&#1078;", "&#x436;") appended to `out` as the
// character it stands for; its length, kNoReference for none (an entity never declared: a
// document without a DTD has the five of XML alone), kCutReference where `s` ends first.
std::size_t reference(std::string_view s, std::string& out) {
    const std::size_t semicolon = s.substr(0, kLongestReference).find(';');
    // "&am" may still become "&amp;" with the next bytes; 32 bytes without a semicolon are given
    // up.
    if (semicolon == std::string_view::npos)
        return s.size() < kLongestReference ? kCutReference : kNoReference;
    const std::string_view body = s.substr(1, semicolon - 1);
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& [name, character] : kEntities) {
        if (body == name) {
            out.push_back(character);
            return semicolon + 1;
        }
    }
    if (body.size() < 2 || body[0] != '#') return kNoReference;
    // Only a small "x" marks hexadecimal digits: in "&#X41;" the "X" is read as a digit and
    // refused.
    const bool hex = body[1] == 'x';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return kNoReference;
    char32_t value = 0;
    for (const char d : digits) {
        int digit = -1;
        if (d >= '0' && d <= '9')
            digit = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            digit = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            digit = d - 'A' + 10;
        if (digit < 0) return kNoReference;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Tested after each digit, not at the end: a value within 0x10FFFF times 16 plus 15 still
        // fits 32 bits, so a long run of digits cannot wrap round to a valid character.
        if (value > 0x10FFFF) return kNoReference;
    }
    // Nothing has been appended up to here, so a refused reference leaves `out` as it was.
    if (!isXmlCharacter(value)) return kNoReference;
    appendUtf8(out, value);
    return semicolon + 1;
}

// `value` with its references replaced, into `out`; false when one is none.
bool replaceReferences(std::string_view value, std::string& out) {
    out.clear();
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t amp = value.find('&', at);
        out.append(value.substr(at, amp == std::string_view::npos ? amp : amp - at));
        if (amp == std::string_view::npos) break;
        const std::size_t length = reference(value.substr(amp), out);
        // The value's closing quote is already found, so a reference cut by its end can never be
        // completed and counts as none.
        if (length == kNoReference || length == kCutReference) return false;
        at = amp + length;
    }
    return true;
}

// The declaration's body after "<?xml" and before "?>": its version, then its encoding (UTF-8)
// and whether it stands alone, either left out, each `name="value"` after a space.
bool isDeclaration(std::string_view body) {
    struct Pseudo {
        std::string_view name;
        bool required;
        bool (*valid)(std::string_view);
    };
    static constexpr Pseudo kPseudos[] = {
        {"version", true,
         [](std::string_view v) {
             return v.size() > 2 && v.starts_with("1.") &&
                    v.find_first_not_of("0123456789", 2) == std::string_view::npos;
         }},
        // The bytes are read as UTF-8, as a workbook's parts are written.
        {"encoding", false,
         [](std::string_view v) {
             std::string upper(v);
             for (char& c : upper)
                 if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
             return upper == "UTF-8" || upper == "UTF8";
         }},
        {"standalone", false, [](std::string_view v) { return v == "yes" || v == "no"; }},
    };
    std::size_t at = 0;
    // `at` stays behind the last pseudo-attribute accepted and moves only on a match. In `
    // version="1.0" standalone="yes"` the encoding is passed over and standalone is read from the
    // same place. With encoding after standalone, its text is left over and the final comparison
    // fails.
    for (const Pseudo& pseudo : kPseudos) {
        std::size_t i = at;
        while (i < body.size() && isSpace(body[i])) ++i;
        if (i == at || body.substr(i, pseudo.name.size()) != pseudo.name) {
            if (pseudo.required) return false;
            continue;
        }
        i += pseudo.name.size();
        while (i < body.size() && isSpace(body[i])) ++i;
        if (i >= body.size() || body[i++] != '=') return false;
        while (i < body.size() && isSpace(body[i])) ++i;
        if (i >= body.size() || (body[i] != '"' && body[i] != '\'')) return false;
        const std::size_t close = body.find(body[i], i + 1);
        if (close == std::string_view::npos || !pseudo.valid(body.substr(i + 1, close - i - 1)))
            return false;
        at = close + 1;
    }
    while (at < body.size() && isSpace(body[at])) ++at;
    return at == body.size();
}

}  // namespace

// The whole piece is checked before any of it is scanned, so a bad byte at its end keeps all of
// the piece from the handler.
bool XmlScan::feed(std::string_view bytes) {
    if (broken_) return false;
    if (!checkCharacters(bytes)) {
        broken_ = true;
        return false;
    }
    pending_.append(bytes);
    const std::size_t done = scan(false);
    if (broken_) return false;
    // Only after the scan: the names, values and texts given to the handler are views into
    // pending_, good for the length of the call.
    pending_.erase(0, done);
    return true;
}

// Fails on a character cut in its middle, a construct left open, or a root element that never came
// or never closed; an empty document fails too.
bool XmlScan::finish() {
    if (broken_ || awaited_ != 0) return false;
    scan(true);
    return !broken_ && place_ == Place::After;
}

// awaited_, codePoint_ and least_ outlive the call, so a character split between two pieces is put
// together across them.
bool XmlScan::checkCharacters(std::string_view bytes) {
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        // Eight characters of ASCII at a time, where none is a control character: most of a
        // workbook's markup.
        if (awaited_ == 0) {
            while (end - at >= 8) {
                std::uint64_t word;
                std::memcpy(&word, at, 8);
                constexpr std::uint64_t kHigh = 0x8080808080808080, kSpace = 0x2020202020202020;
                // With its high bit set, each byte is at least 0x80, so taking 0x20 away borrows
                // nothing from its neighbour. The high bit survives only where the byte was 0x20
                // or more: 0x20 gives 0x80, 0x1F gives 0x7F. A tab or line end also leaves the
                // loop and is judged singly below.
                if ((word & kHigh) != 0 || (((word | kHigh) - kSpace) & kHigh) != kHigh) break;
                at += 8;
            }
            if (at == end) break;
        }
        const auto b = static_cast<unsigned char>(*at++);
        if (awaited_ == 0) {
            if (b < 0x80) {
                if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') return false;
            } else if (b < 0xC2) {
                return false;  // a sequence's middle, or a character that needs no two bytes
            } else if (b < 0xE0) {
                // least_ is the smallest code point that needs this many bytes.
                awaited_ = 1, codePoint_ = b & 0x1F, least_ = 0x80;
            } else if (b < 0xF0) {
                awaited_ = 2, codePoint_ = b & 0x0F, least_ = 0x800;
            } else if (b < 0xF5) {
                awaited_ = 3, codePoint_ = b & 0x07, least_ = 0x10000;
            } else {
                return false;
            }
            continue;
        }
        if ((b & 0xC0) != 0x80) return false;
        codePoint_ = (codePoint_ << 6) | (b & 0x3F);
        // E0 80 AF decodes to 0x2F, below 0x800, and is refused as longer than it need be; ED A0
        // 80 gives the surrogate 0xD800 and fails as no XML character.
        if (--awaited_ == 0 && (codePoint_ < least_ || !isXmlCharacter(codePoint_))) return false;
    }
    return true;
}

std::size_t XmlScan::scan(bool last) {
    last_ = last;
    waiting_ = false;
    std::size_t at = 0;
    if (!started_ && !markChecked_) {
        const std::string_view start = std::string_view(pending_).substr(0, kByteOrderMark.size());
        // The first one or two bytes may be a mark cut short: nothing is read until that is
        // settled.
        if (start.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(start) && !last)
            return 0;
        markChecked_ = true;
        // The mark does not set started_, so an XML declaration may still follow it; a space
        // before the declaration does set it.
        if (start == kByteOrderMark) at = kByteOrderMark.size();
    }
    while (at < pending_.size()) {
        const std::size_t next = pending_[at] == '<' ? markupAt(at) : textFrom(at);
        if (next == kBroken) {
            broken_ = true;
            return at;
        }
        if (next != at) started_ = true;
        at = next;
        if (waiting_) break;
    }
    if (last && at < pending_.size()) broken_ = true;
    return at;
}

// `at` is where the next scan takes up again, so everything before it must be dealt with already.
// On the last scan no bytes will come, and the wait turns into an error.
std::size_t XmlScan::more(std::size_t at) {
    if (last_) return kBroken;
    waiting_ = true;
    return at;
}

bool XmlScan::emit(std::string_view text) { return text.empty() || handler_.text(text); }

// A text may reach the handler in several calls, parted at references, line ends and the ends of
// pieces, even within a multibyte character. The handler has to join them.
std::size_t XmlScan::textFrom(std::size_t at) {
    const std::string_view s = pending_;
    if (place_ != Place::Inside) {
        std::size_t i = at;
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i < s.size() && s[i] != '<') return kBroken;
        return i;
    }
    std::size_t run = at, i = at;
    for (;;) {
        // Most of a text is none of these.
        while (i < s.size() && s[i] != '<' && s[i] != '&' && s[i] != ']' && s[i] != '\r') ++i;
        if (i >= s.size() || s[i] == '<') break;
        // Whether nothing but markup or the document's end follows the text after `i`: a
        // construct that runs to the end of the bytes fed waits for those to come.
        const auto closed = [&](std::size_t after) { return after < s.size() || last_; };
        const char c = s[i];
        if (c == ']') {
            // "]]>" ends character data, never a text.
            if (i + 2 >= s.size() && !closed(i + 2)) {
                // The text before the bracket goes out now, because the next scan begins at the
                // bracket. "a]" hands on "a" and keeps "]"; with "]>" fed next, "]]>" is
                // recognized.
                if (!emit(s.substr(run, i - run))) return kBroken;
                return more(i);
            }
            if (i + 2 < s.size() && s[i + 1] == ']' && s[i + 2] == '>') return kBroken;
            ++i;
            continue;
        }
        if (!emit(s.substr(run, i - run))) return kBroken;
        if (c == '&') {
            // Bounded by the next markup: in "&am<" the reference can no longer be completed and
            // is an error, while "&am" at the end of the bytes waits.
            const std::size_t end = std::min(s.find('<', i), s.size());
            reference_.clear();
            const std::size_t length = reference(s.substr(i, end - i), reference_);
            if (length == kCutReference) return closed(end) ? kBroken : more(i);
            if (length == kNoReference || !emit(reference_)) return kBroken;
            i += length;
        } else {
            // A line's end: "\r\n" reads as its "\n", a lone "\r" as "\n".
            if (!closed(i + 1)) return more(i);
            if ((i + 1 >= s.size() || s[i + 1] != '\n') && !emit("\n")) return kBroken;
            // Of "\r\n" only the "\r" is skipped; the "\n" opens the next run and is handed on
            // with it.
            ++i;
        }
        run = i;
    }
    if (!emit(s.substr(run, i - run))) return kBroken;
    return i;
}

std::size_t XmlScan::markupAt(std::size_t at) {
    const std::string_view s = std::string_view(pending_).substr(at);
    if (s.size() < 2) return more(at);
    if (s[1] == '/') return endTag(at);
    if (s[1] == '?') return instruction(at);
    if (s[1] != '!') return startTag(at);
    constexpr std::string_view kComment = "<!--", kCharacterData = "<![CDATA[";
    if (s.starts_with(kComment)) return comment(at);
    if (s.starts_with(kCharacterData)) return characterData(at);
    // "<!-" or "<![CD" may still grow into either opening; "<!D" cannot and fails at once.
    if ((kComment.starts_with(s) || kCharacterData.starts_with(s))) return more(at);
    return kBroken;  // a DTD, or no markup at all
}

// A tag cut short is read again from its "<", so the handler and the open elements are left alone
// until its ">" is found.
std::size_t XmlScan::startTag(std::size_t at) {
    const std::string_view s = pending_;
    std::size_t i = at + 1;
    const std::size_t length = nameLength(s, i);
    if (length == 0) return i >= s.size() ? more(at) : kBroken;
    const std::string_view name = s.substr(i, length);
    i += length;
    attributes_.clear();
    bool referred = false;
    bool empty = false;
    for (;;) {
        const std::size_t spaced = i;
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) return more(at);
        if (s[i] == '>') {
            ++i;
            break;
        }
        if (s[i] == '/') {
            if (i + 1 >= s.size()) return more(at);
            if (s[i + 1] != '>') return kBroken;
            i += 2;
            empty = true;
            break;
        }
        // Attributes need a space between them: `r="A1"s="2"` is refused at the "s".
        if (i == spaced) return kBroken;
        const std::size_t nameSize = nameLength(s, i);
        if (nameSize == 0) return kBroken;
        if (i + nameSize >= s.size()) return more(at);
        const std::string_view attribute = s.substr(i, nameSize);
        i += nameSize;
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) return more(at);
        if (s[i++] != '=') return kBroken;
        while (i < s.size() && isSpace(s[i])) ++i;
        if (i >= s.size()) return more(at);
        const char quote = s[i++];
        if (quote != '"' && quote != '\'') return kBroken;
        std::size_t close = i;
        while (close < s.size() && s[close] != quote) {
            if (s[close] == '<') return kBroken;
            referred = referred || s[close] == '&';
            ++close;
        }
        if (close >= s.size()) return more(at);
        const std::string_view value = s.substr(i, close - i);
        for (const XmlAttribute& earlier : attributes_)
            if (same(earlier.name, attribute)) return kBroken;
        attributes_.push_back({attribute, value});
        i = close + 1;
    }
    if (referred) {
        // Grown before any view into it is taken: a resize later in the loop could move the
        // strings that earlier attributes point to. It is never shrunk, so its strings are used
        // again from tag to tag.
        if (values_.size() < attributes_.size()) values_.resize(attributes_.size());
        for (std::size_t a = 0; a < attributes_.size(); ++a) {
            if (attributes_[a].value.find('&') == std::string_view::npos) continue;
            if (!replaceReferences(attributes_[a].value, values_[a])) return kBroken;
            attributes_[a].value = values_[a];
        }
    }
    // A document has one root element: a second after it is refused.
    if (place_ == Place::After) return kBroken;
    place_ = Place::Inside;
    if (!handler_.start(withoutPrefix(name), attributes_)) return kBroken;
    if (empty) {
        if (!handler_.end(withoutPrefix(name))) return kBroken;
        if (starts_.empty()) place_ = Place::After;
    } else {
        // The open names stand end to end in one string, with their starts beside it: after
        // `<a><b>` open_ is "ab" and starts_ is 0, 1, so the innermost name runs from 1 to the
        // end.
        starts_.push_back(open_.size());
        open_.append(name);
    }
    return i;
}

std::size_t XmlScan::endTag(std::size_t at) {
    const std::string_view s = pending_;
    std::size_t i = at + 2;
    const std::size_t length = nameLength(s, i);
    if (length == 0) return i >= s.size() ? more(at) : kBroken;
    if (i + length >= s.size()) return more(at);
    const std::string_view name = s.substr(i, length);
    i += length;
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size()) return more(at);
    // Compared with its prefix, as it was opened: `</row>` does not close `<x:row>`, though the
    // handler is told "row" for both.
    if (s[i] != '>' || starts_.empty() ||
        !same(std::string_view(open_).substr(starts_.back()), name))
        return kBroken;
    if (!handler_.end(withoutPrefix(name))) return kBroken;
    open_.resize(starts_.back());
    starts_.pop_back();
    if (starts_.empty()) place_ = Place::After;
    return i + 1;
}

// Instructions are checked and passed over without a call to the handler.
std::size_t XmlScan::instruction(std::size_t at) {
    const std::string_view s = pending_;
    const std::size_t close = s.find("?>", at + 2);
    if (close == std::string_view::npos) return more(at);
    const std::size_t length = nameLength(s, at + 2);
    if (length == 0 || length > close - at - 2) return kBroken;
    const std::string_view target = s.substr(at + 2, length);
    const std::size_t after = at + 2 + length;
    if (after < close && !isSpace(s[after])) return kBroken;
    const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' &&
                          (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
    // "xml" in any mix of cases is reserved: only the small-letter form is accepted, and only as
    // the very first thing in the document.
    if (reserved && (target != "xml" || started_ || !isDeclaration(s.substr(after, close - after))))
        return kBroken;
    return close + 2;
}

std::size_t XmlScan::comment(std::size_t at) {
    const std::string_view s = pending_;
    // Searched for behind the opening's own dashes, so "<!-->" is not yet a whole comment. The
    // first "--" must be the closing one: "a--b" and an end of "--->" are both refused.
    const std::size_t dashes = s.find("--", at + 4);
    if (dashes == std::string_view::npos || dashes + 2 >= s.size()) return more(at);
    return s[dashes + 2] == '>' ? dashes + 3 : kBroken;
}

// A section is handed on in one piece once its end is there, and until then it is kept whole in
// pending_. The 9 is the length of "<![CDATA[".
std::size_t XmlScan::characterData(std::size_t at) {
    const std::string_view s = pending_;
    const std::size_t close = s.find("]]>", at + 9);
    if (close == std::string_view::npos) return more(at);
    if (place_ != Place::Inside) return kBroken;
    // Its bytes as they are, line ends too, as libxml2 hands them on.
    if (!emit(s.substr(at + 9, close - at - 9))) return kBroken;
    return close + 3;
}

}  // namespace tarvesko::exports
