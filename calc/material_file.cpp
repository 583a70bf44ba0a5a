// SPDX-License-Identifier: MIT
#include "calc/material_file.h"

#include <charconv>
#include <map>
#include <system_error>

#include "calc/csv_field.h"
#include "calc/csv_table.h"
#include "calc/utf8.h"

namespace tarvesko {
namespace {

// Turns the text of a materials file into checked entries, and entries back into text.
// readMaterialFile has readCsvTable cut the text by the columns of materialColumns, names each
// record's fields through fieldsOf and lets checkMaterialFields judge them; an entry is kept when
// it has no fault and its brand is new. materialColumns, fieldsOf and userMaterialFileText must
// agree on the order of the columns, since values are tied to their fields by position. Problems
// are gathered as faults instead of stopping at the first, so one reading can show several.
constexpr std::string_view kKindChoice = "грунтовка, эмаль, шпатлевка, лак или растворитель";

// Takes code points, not bytes: the second byte of the letter А is 0x90, which a test by byte
// would take for a control character.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Lower case for the Latin and Russian letters, ё as е: what a kind word is compared by.
char32_t folded(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    if (c >= U'А' && c <= U'Я') return c + (U'а' - U'А');
    // Ё and ё lie outside the runs А to Я and а to я, so the shift above does not reach them.
    if (c == U'Ё' || c == U'ё') return U'е';
    return c;
}

// A text that must be there, of at most `limit` characters, without control characters; `name`
// says what it is in the message about its length.
std::optional<std::string> textFault(std::string_view text, std::size_t limit,
                                     std::string_view missing, std::string_view name) {
    // Counted in code points: a Russian letter takes two bytes, so a limit on the size in bytes
    // would allow half as many.
    std::size_t length = 0;
    bool control = false;
    if (!utf8::forEachCodePoint(text, [&](char32_t c) {
            ++length;
            control = control || isControl(c);
        }))
        return "текст не в кодировке UTF-8";
    // Both callers trim first, so a text of blanks alone counts as missing. One fault at most is
    // told: absence, then control characters, then length.
    if (length == 0) return std::string(missing);
    if (control) return "в тексте есть управляющий символ (перевод строки, табуляция и т. п.)";
    if (length > limit)
        return std::string(name) + " длиннее " + std::to_string(limit) + " знаков (" +
               std::to_string(length) + ")";
    return std::nullopt;
}

// Digits with at most one decimal separator and digits on both sides of it.
std::optional<double> plainDecimal(std::string_view text, DecimalSeparators separators) {
    // The number is copied with a point for its separator, because from_chars knows no comma:
    // "12,5" becomes "12.5". Signs, exponents and blanks end the copying, so no result is
    // negative.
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
    // Refuses the empty text, ".5" and "5.", which from_chars alone would not all refuse.
    if (digits.empty() || digits.front() == '.' || digits.back() == '.') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string notANumber(std::string_view text) {
    return quotedText(text) + " не число: пишите цифры с точкой или запятой, например 12.5";
}

// The index is not checked: `f` must have as many fields as materialColumns(kind) names, which
// readCsvTable ensures for a record without a fault.
MaterialFields fieldsOf(const std::vector<std::string>& f, MaterialFileKind kind) {
    MaterialFields fields;
    std::size_t i = 0;
    fields.brand = f[i++];
    fields.kind = f[i++];
    // The catalogue has this one column more, and the fields after it move on by one.
    if (kind == MaterialFileKind::Catalogue) fields.listedTwice = f[i++];
    fields.volatileShare = f[i++];
    for (std::string& content : fields.content) content = f[i++];
    fields.source = f[i];
    return fields;
}

}  // namespace

// Trims first, since plainDecimal refuses a blank anywhere.
std::optional<double> percentOf(std::string_view text, DecimalSeparators separators) {
    return plainDecimal(trimmedField(text), separators);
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
    // The keys must be in the form `folded` gives, lower case and е for ё, because only the typed
    // word is folded: "Шпатлёвка" is looked up as "шпатлевка".
    static const std::map<std::u32string, MaterialKind> kWords = {
        {U"primer", MaterialKind::Primer},       {U"грунтовка", MaterialKind::Primer},
        {U"enamel", MaterialKind::Enamel},       {U"эмаль", MaterialKind::Enamel},
        {U"putty", MaterialKind::Putty},         {U"шпатлевка", MaterialKind::Putty},
        {U"шпаклевка", MaterialKind::Putty},     {U"varnish", MaterialKind::Varnish},
        {U"лак", MaterialKind::Varnish},         {U"thinner", MaterialKind::Thinner},
        {U"растворитель", MaterialKind::Thinner}};
    std::u32string points;
    if (!utf8::forEachCodePoint(trimmedField(word), [&points](char32_t c) { points += folded(c); }))
        return std::nullopt;
    const auto found = kWords.find(points);
    if (found == kWords.end()) return std::nullopt;
    return found->second;
}

// Each word here is also a key of kindOfWord, so a written kind reads back as the same one. NoKind
// gives an empty word, which checkMaterialFields refuses.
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
    // Without a precision this gives the shortest digits that read back to the same double; the
    // fixed form keeps out the exponent, which plainDecimal would refuse: 0.00001, not 1e-05.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

// Adding decimal fractions as doubles leaves a tiny error; the 1e-9 in the check of
// checkMaterialFields keeps a sum exactly at the limit from being refused for it.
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
    // Filled field by field and moved to `entry` only when no fault was found, so refused fields
    // leave the caller's entry as it was.
    MaterialEntry read;

    read.brand = trimmedField(fields.brand);
    if (auto problem = textFault(read.brand, kMaxBrandLength, "марка не указана", "марка"))
        fault(kBrandColumn, *problem);

    const std::string_view kindTyped = trimmedField(fields.kind);
    if (const std::optional<MaterialKind> kindRead = kindOfWord(kindTyped)) {
        read.kind = *kindRead;
    } else if (kindTyped.empty()) {
        fault(kKindColumn, "вид материала не указан: " + std::string(kKindChoice));
    } else {
        fault(kKindColumn, "вид материала " + quotedText(kindTyped) +
                               " неизвестен: " + std::string(kKindChoice));
    }

    if (catalogue) {
        const std::string_view twice = trimmedField(fields.listedTwice);
        if (twice != "0" && twice != "1") fault(kListedTwiceColumn, "должно быть 0 или 1");
        read.listedTwice = twice == "1";
    }

    bool anyContent = false;
    for (std::size_t i = 0; i < kVolatileCount; ++i) {
        const std::string_view text = trimmedField(fields.content[i]);
        const std::string_view column = kSubstances[i].csvColumn;
        if (text.empty()) continue;
        // Set before the value is checked: an unreadable content still counts as given when the
        // share is found missing.
        anyContent = true;
        // No minus sign gets through plainDecimal, so only the upper limit is tested.
        const std::optional<double> value = plainDecimal(text, separators);
        if (!value) {
            fault(column, notANumber(text));
        } else if (*value > 100) {
            fault(column,
                  "содержание должно быть от 0 до 100 % (указано: " + std::string(text) + ")");
        } else {
            // Only an accepted value is stored, so 150 typed for one substance is told once and
            // not again through the sum.
            read.content[i] = *value;
        }
    }

    const std::string_view share = trimmedField(fields.volatileShare);
    // A catalogue row without a share is a brand without data. A user's material must have one, so
    // there an empty share is a fault and the flag is true in any case.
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
        // Rests on the kind read above, so the kind has to be checked before the share.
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

    read.source = trimmedField(fields.source);
    // In the catalogue this column is a note: it is taken as it is, and may be empty.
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
    // Cut by semicolons, a user's "12,5" is one field and reads as 12.5; in a file cut by commas
    // it must stand in quotes, or it makes one field too many.
    const DecimalSeparators separators =
        catalogue ? DecimalSeparators::PointOnly : DecimalSeparators::PointOrComma;
    const CsvTable table =
        readCsvTable(text, materialColumns(kind),
                     catalogue ? FieldSeparators::CommaOnly : FieldSeparators::CommaOrSemicolon);
    MaterialFileContents contents;
    const auto fault = [&contents](int line, std::string column, std::string text) {
        contents.faults.push_back({line, std::move(column), std::move(text)});
    };
    if (!table.headerSeen) {
        if (catalogue) fault(0, "", "файл пуст: нет строки заголовка");
        return contents;
    }
    if (!table.headerFault.empty()) {
        fault(table.headerLine, "", table.headerFault);
        return contents;
    }
    // Each accepted brand with its line. A row with faults does not enter, so the same brand
    // further down is not called a repetition of it.
    std::map<std::string, int, std::less<>> brandLines;
    for (const CsvRecord& record : table.records) {
        if (!record.fault.empty()) {
            fault(record.line, "", record.fault);
            continue;
        }
        MaterialEntry entry;
        const std::vector<FieldFault> faults =
            checkMaterialFields(fieldsOf(record.fields, kind), kind, separators, entry);
        // Taken from the record, because `entry` is not filled when there are faults; the brand is
        // the first column in both kinds of file.
        const std::string brand(trimmedField(record.fields[0]));
        for (const FieldFault& f : faults) fault(record.line, f.column, f.text);
        // The faults just added are the last faults.size() ones: with 3 there before and 2 new, i
        // takes 3 and 4.
        for (std::size_t i = contents.faults.size() - faults.size(); i < contents.faults.size();
             ++i)
            contents.faults[i].brand = brand;
        if (!faults.empty()) continue;
        // emplace changes nothing when the brand is there already, so `earlier` still holds the
        // first line for the message. The key is a copy, as `entry` is moved away below.
        const auto [earlier, first] = brandLines.emplace(entry.brand, record.line);
        if (!first) {
            fault(record.line, std::string(kBrandColumn),
                  "марка " + quotedText(entry.brand) + " уже есть в строке " +
                      std::to_string(earlier->second));
            contents.faults.back().brand = brand;
            continue;
        }
        contents.entries.push_back({record.line, std::move(entry)});
    }
    return contents;
}

std::string userMaterialFileText(std::span<const MaterialEntry> entries) {
    std::string text;
    for (std::string_view column : materialColumns(MaterialFileKind::UserFile))
        text.append(text.empty() ? "" : ",").append(column);
    text += '\n';
    // The fields follow the order of materialColumns for a user's file, which has no listed-twice
    // column.
    for (const MaterialEntry& e : entries) {
        appendCsvField(text, e.brand, kMaterialFileQuoting);
        // The kind's word and the figures with their decimal point hold no comma, semicolon, quote
        // or outer blank, so they go in without appendCsvField; only the two free texts need it.
        text.append(",").append(kindWord(e.kind));
        text.append(",").append(percentText(e.volatileShare));
        // A zero content becomes an empty field, which checkMaterialFields passes over without a
        // fault.
        for (double c : e.content) text.append(",").append(c == 0 ? "" : percentText(c));
        text.append(",");
        appendCsvField(text, e.source, kMaterialFileQuoting);
        text.append("\n");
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
    // The visitor does nothing, because only the result of the walk is wanted: false for text that
    // does not decode.
    return utf8::forEachCodePoint(text, [](char32_t) {});
}

}  // namespace tarvesko
