// SPDX-License-Identifier: MIT
#include "calc/material_file.h"

#include <charconv>
#include <map>
#include <system_error>

namespace tarvesko {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kKindChoice = "грунтовка, эмаль, шпатлевка, лак или растворитель";

// Calls `visit` with each code point of UTF-8 text; false, part way, when it is not UTF-8
// (overlong forms, surrogates and code points past U+10FFFF included).
template <class Visit>
bool forEachCodePoint(std::string_view text, Visit visit) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            visit(char32_t(lead));
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t cp = 0;
        unsigned low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned b = bytes[i + k];
            if (b < (k == 1 ? low : 0x80u) || b > (k == 1 ? high : 0xBFu)) return false;
            cp = (cp << 6) | (b & 0x3F);
        }
        visit(cp);
        i += length;
    }
    return true;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Lower case for the Latin and Russian letters, ё as е: what a kind word is compared by.
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
    if (c == U'Ё' || c == U'ё') return U'е';
    return c;
}

// A text that must be there, of at most `limit` characters, without control characters; `name`
// says what it is in the message about its length.
std::optional<std::string> textFault(std::string_view text, std::size_t limit,
                                     std::string_view missing, std::string_view name) {
    std::size_t length = 0;
    bool control = false;
    if (!forEachCodePoint(text, [&](char32_t c) {
            ++length;
            control = control || isControl(c);
        }))
        return "текст не в кодировке UTF-8";
    if (length == 0) return std::string(missing);
    if (control) return "в тексте есть управляющий символ (перевод строки, табуляция и т. п.)";
    if (length > limit)
        return std::string(name) + " длиннее " + std::to_string(limit) + " знаков (" +
               std::to_string(length) + ")";
    return std::nullopt;
}

// Digits with at most one decimal separator and digits on both sides of it.
std::optional<double> plainDecimal(std::string_view text, DecimalSeparators separators) {
    std::string digits;
    bool separator = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if ((c == '.' || (c == ',' && separators == DecimalSeparators::PointOrComma)) &&
                   !separator) {
            separator = true;
            digits += '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() || digits.front() == '.' || digits.back() == '.') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

std::string notANumber(std::string_view text) {
    return quoted(text) + " не число: пишите цифры с точкой или запятой, например 12.5";
}

// RFC 4180 fields of one line: `separator` separates, double quotes wrap, "" inside quotes is a
// quote. False for a quote left open.
bool splitLine(std::string_view line, char separator, std::vector<std::string>& fields) {
    fields.assign(1, "");
    const char stops[] = {separator, '"', '\0'};
    bool quoted = false;
    std::size_t i = 0;
    while (i < line.size()) {
        if (quoted) {
            const std::size_t quote = line.find('"', i);
            if (quote == std::string_view::npos) {
                fields.back().append(line.substr(i));
                return false;
            }
            fields.back().append(line.substr(i, quote - i));
            if (quote + 1 < line.size() && line[quote + 1] == '"') {
                fields.back() += '"';
                i = quote + 2;
            } else {
                quoted = false;
                i = quote + 1;
            }
            continue;
        }
        const std::size_t stop = line.find_first_of(std::string_view(stops, 2), i);
        fields.back().append(line.substr(i, stop == std::string_view::npos ? stop : stop - i));
        if (stop == std::string_view::npos) break;
        if (line[stop] == separator) {
            fields.emplace_back();
        } else if (trimmed(fields.back()).empty()) {
            quoted = true;
            fields.back().clear();
        } else {
            fields.back() += '"';
        }
        i = stop + 1;
    }
    return !quoted;
}

bool allEmpty(const std::vector<std::string>& fields) {
    for (const std::string& f : fields)
        if (!trimmed(f).empty()) return false;
    return true;
}

MaterialFields fieldsOf(const std::vector<std::string>& f, MaterialFileKind kind) {
    MaterialFields fields;
    std::size_t i = 0;
    fields.brand = f[i++];
    fields.kind = f[i++];
    if (kind == MaterialFileKind::Catalogue) fields.listedTwice = f[i++];
    fields.volatileShare = f[i++];
    for (std::string& content : fields.content) content = f[i++];
    fields.source = f[i];
    return fields;
}

// The header's separator: the one of the two by which the header has the right fields.
char separatorOf(std::string_view header, std::size_t columns) {
    std::vector<std::string> fields;
    for (char separator : {',', ';'})
        if (splitLine(header, separator, fields) && fields.size() == columns) return separator;
    return ',';
}

std::string csvField(std::string_view text) {
    const bool plain =
        text.find_first_of(",;\"") == std::string_view::npos && trimmed(text).size() == text.size();
    if (plain) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace

std::optional<double> percentOf(std::string_view text, DecimalSeparators separators) {
    return plainDecimal(trimmed(text), separators);
}

std::vector<std::string_view> materialColumns(MaterialFileKind kind) {
    std::vector<std::string_view> columns = {kBrandColumn, kKindColumn};
    if (kind == MaterialFileKind::Catalogue) columns.push_back(kListedTwiceColumn);
    columns.push_back(kVolatileShareColumn);
    for (std::size_t i = 0; i < kVolatileCount; ++i) columns.push_back(kSubstances[i].csvColumn);
    columns.push_back(kind == MaterialFileKind::Catalogue ? kNoteColumn : kSourceColumn);
    return columns;
}

std::optional<MaterialKind> kindOfWord(std::string_view word) {
    static const std::map<std::u32string, MaterialKind> kWords = {
        {U"primer", MaterialKind::Primer},       {U"грунтовка", MaterialKind::Primer},
        {U"enamel", MaterialKind::Enamel},       {U"эмаль", MaterialKind::Enamel},
        {U"putty", MaterialKind::Putty},         {U"шпатлевка", MaterialKind::Putty},
        {U"шпаклевка", MaterialKind::Putty},     {U"varnish", MaterialKind::Varnish},
        {U"лак", MaterialKind::Varnish},         {U"thinner", MaterialKind::Thinner},
        {U"растворитель", MaterialKind::Thinner}};
    std::u32string points;
    if (!forEachCodePoint(trimmed(word), [&points](char32_t c) { points += folded(c); }))
        return std::nullopt;
    const auto found = kWords.find(points);
    if (found == kWords.end()) return std::nullopt;
    return found->second;
}

std::string_view kindWord(MaterialKind kind) {
    switch (kind) {
        case MaterialKind::Primer:
            return "грунтовка";
        case MaterialKind::Enamel:
            return "эмаль";
        case MaterialKind::Putty:
            return "шпатлевка";
        case MaterialKind::Varnish:
            return "лак";
        case MaterialKind::Thinner:
            return "растворитель";
        case MaterialKind::NoKind:
            break;
    }
    return {};
}

std::string percentText(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

double contentSum(const MaterialEntry& entry) {
    double sum = 0;
    for (double c : entry.content) sum += c;
    return sum;
}

std::vector<FieldFault> checkMaterialFields(const MaterialFields& fields, MaterialFileKind kind,
                                            DecimalSeparators separators, MaterialEntry& entry) {
    const bool catalogue = kind == MaterialFileKind::Catalogue;
    std::vector<FieldFault> faults;
    const auto fault = [&faults](std::string_view column, std::string text) {
        faults.push_back({std::string(column), std::move(text)});
    };
    MaterialEntry read;

    read.brand = trimmed(fields.brand);
    if (auto problem = textFault(read.brand, kMaxBrandLength, "марка не указана", "марка"))
        fault(kBrandColumn, *problem);

    const std::string_view kindTyped = trimmed(fields.kind);
    if (const std::optional<MaterialKind> kindRead = kindOfWord(kindTyped)) {
        read.kind = *kindRead;
    } else if (kindTyped.empty()) {
        fault(kKindColumn, "вид материала не указан: " + std::string(kKindChoice));
    } else {
        fault(kKindColumn,
              "вид материала " + quoted(kindTyped) + " неизвестен: " + std::string(kKindChoice));
    }

    if (catalogue) {
        const std::string_view twice = trimmed(fields.listedTwice);
        if (twice != "0" && twice != "1") fault(kListedTwiceColumn, "должно быть 0 или 1");
        read.listedTwice = twice == "1";
    }

    bool anyContent = false;
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const std::string_view text = trimmed(fields.content[i]);
        const std::string_view column = kSubstances[i].csvColumn;
        if (text.empty()) continue;
        anyContent = true;
        const std::optional<double> value = plainDecimal(text, separators);
        if (!value) {
            fault(column, notANumber(text));
        } else if (*value > 100) {
            fault(column,
                  "содержание должно быть от 0 до 100 % (указано: " + std::string(text) + ")");
        } else {
            read.content[i] = *value;
        }
    }

    const std::string_view share = trimmed(fields.volatileShare);
    read.hasData = !share.empty() || !catalogue;
    if (share.empty()) {
        if (!catalogue)
            fault(kVolatileShareColumn, "доля летучей части f_p не указана");
        else if (anyContent)
            fault(kVolatileShareColumn, "содержание веществ указано, а доля летучей части f_p нет");
    } else if (const std::optional<double> value = plainDecimal(share, separators); !value) {
        fault(kVolatileShareColumn, notANumber(share));
    } else if (*value <= 0 || *value > 100) {
        fault(kVolatileShareColumn,
              "доля летучей части f_p должна быть больше 0 и не больше 100 % (указано: " +
                  std::string(share) + ")");
    } else if (read.kind == MaterialKind::Thinner && *value != 100) {
        fault(kVolatileShareColumn,
              "растворитель летуч целиком: доля летучей части f_p равна 100 (указано: " +
                  std::string(share) + ")");
    } else {
        read.volatileShare = *value;
    }

    // Rounded figures may overshoot a little; more than that is a typing error.
    if (const double sum = contentSum(read); sum > 100 + kContentSumTolerance + 1e-9)
        fault("", "содержание веществ в сумме " + percentText(sum) +
                      " %, а больше 100 % быть не может");

    read.source = trimmed(fields.source);
    if (!catalogue) {
        if (auto problem = textFault(
                read.source, kMaxSourceLength,
                "источник данных не указан: паспорт, паспорт безопасности или ТУ продукта",
                "источник данных"))
            fault(kSourceColumn, *problem);
    }

    if (faults.empty()) entry = std::move(read);
    return faults;
}

MaterialFileContents readMaterialFile(std::string_view text, MaterialFileKind kind) {
    const bool catalogue = kind == MaterialFileKind::Catalogue;
    const DecimalSeparators separators =
        catalogue ? DecimalSeparators::PointOnly : DecimalSeparators::PointOrComma;
    const std::vector<std::string_view> columns = materialColumns(kind);
    MaterialFileContents contents;
    const auto fault = [&contents](int line, std::string column, std::string text) {
        contents.faults.push_back({line, std::move(column), std::move(text)});
    };

    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    char separator = ',';
    bool headerSeen = false;
    std::map<std::string, int, std::less<>> brandLines;
    std::vector<std::string> fields;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!isUtf8(line)) {
            fault(lineNumber, "", "строка не в кодировке UTF-8");
            if (!headerSeen) return contents;
            continue;
        }
        if (!headerSeen) {
            if (trimmed(line).empty()) continue;
            headerSeen = true;
            if (!catalogue) separator = separatorOf(line, columns.size());
            if (!splitLine(line, separator, fields) || fields.size() != columns.size()) {
                std::string names;
                for (std::string_view column : columns)
                    names += (names.empty() ? "" : ",") + std::string(column);
                fault(lineNumber, "", "первая строка должна быть заголовком: " + names);
                return contents;
            }
            for (std::size_t i = 0; i < columns.size(); ++i) {
                if (trimmed(fields[i]) != columns[i]) {
                    fault(lineNumber, "",
                          "заголовок: поле " + std::to_string(i + 1) + " должно называться " +
                              quoted(columns[i]) + ", а не " + quoted(trimmed(fields[i])));
                    return contents;
                }
            }
            continue;
        }
        if (!splitLine(line, separator, fields)) {
            fault(lineNumber, "", "кавычка не закрыта");
            continue;
        }
        if (allEmpty(fields)) continue;
        if (fields.size() != columns.size()) {
            fault(lineNumber, "",
                  "ожидалось полей: " + std::to_string(columns.size()) +
                      ", найдено: " + std::to_string(fields.size()) + " (разделитель полей " +
                      quoted(std::string(1, separator)) + ")");
            continue;
        }
        MaterialEntry entry;
        const std::vector<FieldFault> faults =
            checkMaterialFields(fieldsOf(fields, kind), kind, separators, entry);
        const std::string brand(trimmed(fields[0]));
        for (const FieldFault& f : faults) fault(lineNumber, f.column, f.text);
        for (std::size_t i = contents.faults.size() - faults.size(); i < contents.faults.size();
             ++i)
            contents.faults[i].brand = brand;
        if (!faults.empty()) continue;
        const auto [earlier, first] = brandLines.emplace(entry.brand, lineNumber);
        if (!first) {
            fault(lineNumber, std::string(kBrandColumn),
                  "марка " + quoted(entry.brand) + " уже есть в строке " +
                      std::to_string(earlier->second));
            contents.faults.back().brand = brand;
            continue;
        }
        contents.entries.push_back({lineNumber, std::move(entry)});
    }
    if (!headerSeen && catalogue) fault(0, "", "файл пуст: нет строки заголовка");
    return contents;
}

std::string userMaterialFileText(std::span<const MaterialEntry> entries) {
    std::string text;
    for (std::string_view column : materialColumns(MaterialFileKind::UserFile))
        text.append(text.empty() ? "" : ",").append(column);
    text += '\n';
    for (const MaterialEntry& e : entries) {
        text += csvField(e.brand);
        text.append(",").append(kindWord(e.kind));
        text.append(",").append(percentText(e.volatileShare));
        for (double c : e.content) text.append(",").append(c == 0 ? "" : percentText(c));
        text.append(",").append(csvField(e.source)).append("\n");
    }
    return text;
}

std::string faultLine(std::string_view file, const MaterialFileFault& fault) {
    std::string line(file);
    if (fault.line > 0) line += ":" + std::to_string(fault.line);
    line += ": ";
    if (!fault.column.empty()) line += "поле " + fault.column + ": ";
    return line + fault.text;
}

bool isUtf8(std::string_view text) {
    return forEachCodePoint(text, [](char32_t) {});
}

}  // namespace tarvesko
