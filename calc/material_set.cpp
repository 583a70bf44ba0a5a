// SPDX-License-Identifier: MIT
#include "calc/material_set.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calc/brand_look.h"
#include "calc/catalogue_rows.h"
#include "calc/material_catalogue.h"
#include "calc/utf8.h"

namespace tarvesko {
namespace {

// The text of `brand` as it looks: the Latin letters that look like Cyrillic ones written as
// those, the invisible characters left out, every other space an ASCII one and every
// dash-like character the hyphen-minus (see calc/brand_look.h).
std::string lookAlikeFolded(std::string_view brand) {
    // The same letters, Latin and then Cyrillic, capitals and small ones.
    static constexpr std::string_view kLatin = "ABCEHKMOPTXYaceopxy";
    // The index found in kLatin picks the entry here, so the two must keep the same order and
    // length: 'B' at index 1 gives "В". Each Cyrillic letter takes two bytes in UTF-8, hence an
    // array of strings. Latin b, h, k, m and t have no pair and stay as they are.
    static constexpr std::string_view kCyrillic[] = {"А", "В", "С", "Е", "Н", "К", "М",
                                                     "О", "Р", "Т", "Х", "У", "а", "с",
                                                     "е", "о", "р", "х", "у"};
    const std::string plain = lookOfMarks(brand);
    std::string folded;
    // A replaced letter grows from one byte to two, so twice the length is the most that can be
    // needed.
    folded.reserve(plain.size() * 2);
    for (char c : plain) {
        // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80
        // or above and never match an ASCII letter.
        const std::size_t at = kLatin.find(c);
        if (at == std::string_view::npos)
            folded += c;
        else
            folded += kCyrillic[at];
    }
    return folded;
}

}  // namespace

// An entry and the material whose texts are the entry's own.
struct MaterialSet::Stored {
    explicit Stored(MaterialEntry from) : entry(std::move(from)) {
        material.brand = entry.brand;
        material.kind = entry.kind;
        material.volatileShare = entry.volatileShare;
        material.content = entry.content;
        // Set whatever entry.hasData says: an entry of the user's counts as data, also when it
        // fills a catalogue row that has none.
        material.hasReferenceData = true;
        material.userSource = entry.source;
    }
    // The material's texts are views into this object's own entry, so a copy would point into the
    // strings of another object.
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;

    // Const, so that the strings the material points into cannot change under it.
    const MaterialEntry entry;
    PaintMaterial material;
    bool fillsCatalogueBrand = false;
};

// Keeps pointers to the catalogue's rows, which must therefore outlive the set. Of several rows
// with the same look, emplace keeps the first.
MaterialSet::MaterialSet() {
    for (const PaintMaterial& row : catalogueRows())
        catalogueByLook_.emplace(lookAlikeFolded(row.brand), &row);
}

// The index can be shared, as it points to the catalogue's rows, but each entry is put anew so
// that its material points into the copy's own texts. Going through entries_ in order keeps the
// order of putting.
MaterialSet::MaterialSet(const MaterialSet& other) : catalogueByLook_(other.catalogueByLook_) {
    for (const auto& stored : other.entries_) put(stored->entry);
}

MaterialSet& MaterialSet::operator=(const MaterialSet& other) {
    // Copies first and then moves the copy in, so a copy that throws leaves this set as it was.
    if (this != &other) *this = MaterialSet(other);
    return *this;
}

// Defaulted here and not in the header because Stored is complete only in this file. A move hands
// over the pointers, so the stored materials keep their addresses.
MaterialSet::MaterialSet(MaterialSet&&) noexcept = default;
MaterialSet& MaterialSet::operator=(MaterialSet&&) noexcept = default;
MaterialSet::~MaterialSet() = default;

std::optional<std::string> MaterialSet::refusalOf(std::string_view brand) const {
    const auto found = catalogueByLook_.find(lookAlikeFolded(brand));
    if (found == catalogueByLook_.end()) return std::nullopt;
    const PaintMaterial& row = *found->second;
    const std::string quoted = "«" + std::string(brand) + "»";
    // The order of the checks matters: the first two deal with a brand that only looks like the
    // row's, this one where marks such as invisible characters or odd dashes differ, the next
    // where letters do. Past them the brand equals the row's exactly.
    if (row.brand != brand && lookOfMarks(brand) != brand)
        return "марка " + quoted + " выглядит как марка «" + std::string(row.brand) +
               "» справочника, но в ней есть " + describedMarks(brand) +
               ": выберите марку справочника из списка или дайте продукту свое название";
    if (row.brand != brand)
        return "марка " + quoted + " выглядит как марка «" + std::string(row.brand) +
               "» справочника, но написана другими буквами (латинскими вместо русских или "
               "наоборот): выберите марку справочника из списка или дайте продукту свое "
               "название";
    if (row.hasReferenceData)
        return "у марки " + quoted +
               " есть данные методики (табл. 1), они не заменяются: внесите этот продукт под "
               "своим названием, например «" +
               std::string(brand) + " (ТУ …)»";
    return std::nullopt;
}

std::optional<std::string> MaterialSet::refusalOf(const MaterialEntry& entry) const {
    if (std::optional<std::string> refusal = refusalOf(entry.brand)) return refusal;
    // The brand has passed, so a row found here has this very brand and no data; only the kind can
    // still differ.
    const auto found = catalogueByLook_.find(lookAlikeFolded(entry.brand));
    if (found != catalogueByLook_.end() && found->second->kind != entry.kind)
        return "в справочнике марка «" + entry.brand + "» - " +
               std::string(kindWord(found->second->kind)) +
               ": заполняя ее, вид материала не меняют";
    return std::nullopt;
}

bool MaterialSet::put(MaterialEntry entry) {
    const auto found = catalogueByLook_.find(lookAlikeFolded(entry.brand));
    const bool catalogueBrand = found != catalogueByLook_.end();
    // These conditions must stay in step with both refusalOf functions: loadUserMaterials asks
    // them for the reason after a false.
    if (catalogueBrand && (found->second->brand != entry.brand || found->second->hasReferenceData ||
                           found->second->kind != entry.kind))
        return false;  // refusalOf tells why
    auto stored = std::make_unique<Stored>(std::move(entry));
    stored->fillsCatalogueBrand = catalogueBrand;
    // The key is read from the stored entry, since `entry` has been moved from. When the brand is
    // already there, emplace changes nothing and gives its old index, so a replacement keeps its
    // place in the order.
    const auto [at, added] = byBrand_.emplace(stored->entry.brand, entries_.size());
    if (added)
        entries_.push_back(std::move(stored));
    else
        entries_[at->second] = std::move(stored);
    return true;
}

const PaintMaterial& MaterialSet::find(std::string_view brand) const {
    // The user's entries come first, so a filled brand gives the user's values and not the
    // catalogue's row without data.
    if (const auto found = byBrand_.find(brand); found != byBrand_.end())
        return entries_[found->second]->material;
    return MaterialCatalogue::find(brand);
}

std::vector<std::string_view> MaterialSet::brandList() const {
    std::vector<std::string_view> list = MaterialCatalogue::brandList();
    // A filled brand is already in the catalogue's list; adding it here would offer it twice.
    for (const auto& stored : entries_)
        if (!stored->fillsCatalogueBrand) list.push_back(stored->entry.brand);
    return list;
}

namespace {

// The code points of `text`, folded for comparing brands: look-alike letters and marks as
// lookAlikeFolded writes them, capitals as small letters (Latin and Russian).
std::u32string comparable(std::string_view text) {
    std::u32string points;
    const std::string folded = lookAlikeFolded(text);
    for (std::string_view rest = folded; !rest.empty();) {
        char32_t c = 0;
        std::size_t length = utf8::decode(rest, c);
        if (length == 0) {
            // A brand typed with bytes that are not UTF-8 (a command line's) is still compared:
            // the byte is taken as a lead with the length its high bits give, whatever follows.
            const auto lead = static_cast<unsigned char>(rest[0]);
            length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            // Keeps the lead's payload bits: five for length 2, four for 3, three for 4. A lone
            // 0xD0 at the end of the text gives 0x10, with no following byte to add.
            c = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length && k < rest.size(); ++k)
                c = (c << 6) | (static_cast<unsigned char>(rest[k]) & 0x3F);
        }
        // The assumed length may run past the end of a cut text, and remove_prefix must not be
        // given more than is left.
        rest.remove_prefix(std::min(length, rest.size()));
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
        if (c >= U'А' && c <= U'Я') c += U'а' - U'А';
        // Ё lies outside the range А to Я and at another distance from its small letter, so it
        // needs its own line. It stays distinct from е.
        if (c == U'Ё') c = U'ё';
        points.push_back(c);
    }
    return points;
}

// Edits (a character added, left out or changed) from one text to the other.
std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
    // One row of the edit-distance table, overwritten for each character of `a`; `diagonal` keeps
    // the value of the previous row one column back. For "аб" and "а" the row goes from {0, 1} to
    // {1, 0} and then {2, 1}: one edit.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::vector<std::string_view> MaterialSet::closestBrands(std::string_view brand,
                                                         std::size_t count) const {
    const std::u32string wanted = comparable(brand);
    // Near enough to be the one meant: a third of the brand's characters, at least two.
    const std::size_t limit = std::max<std::size_t>(2, wanted.size() / 3);
    std::vector<std::pair<std::size_t, std::string_view>> near;
    std::unordered_set<std::string_view> seen;
    for (std::string_view candidate : brandList()) {
        // The catalogue's list may name a brand twice; the second would use up a place among the
        // `count`.
        if (!seen.insert(candidate).second) continue;
        const std::size_t distance = editDistance(wanted, comparable(candidate));
        if (distance <= limit) near.emplace_back(distance, candidate);
    }
    // Stable, so equally near brands keep the order of brandList(): the catalogue's before the
    // user's.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string_view> closest;
    for (std::size_t i = 0; i < near.size() && i < count; ++i) closest.push_back(near[i].second);
    return closest;
}

std::optional<MaterialOrigin> MaterialSet::originOf(std::string_view brand) const {
    // Asked before the catalogue, so a catalogue brand the user filled counts as the user's.
    if (byBrand_.count(brand)) return MaterialOrigin::User;
    const PaintMaterial& row = MaterialCatalogue::find(brand);
    // The catalogue answers an unknown brand with the empty material, told by its empty brand.
    if (row.brand.empty()) return std::nullopt;
    return MaterialCatalogue::originOf(row);
}

std::vector<const MaterialEntry*> MaterialSet::userEntries() const {
    std::vector<const MaterialEntry*> list;
    list.reserve(entries_.size());
    for (const auto& stored : entries_) list.push_back(&stored->entry);
    return list;
}

const MaterialEntry* MaterialSet::userEntry(std::string_view brand) const {
    const auto found = byBrand_.find(brand);
    return found == byBrand_.end() ? nullptr : &entries_[found->second]->entry;
}

LoadedMaterials loadUserMaterials(std::string_view fileText) {
    MaterialFileContents contents = readMaterialFile(fileText, MaterialFileKind::UserFile);
    LoadedMaterials loaded{MaterialSet(), std::move(contents.faults)};
    for (MaterialFileLine& line : contents.entries) {
        // The entry is passed as a copy, because a refused one is still needed below for the
        // fault's texts.
        if (loaded.materials.put(line.entry)) continue;
        // Tells which column to blame: when the brand alone is not refused, the refusal can only
        // come from the kind.
        const std::optional<std::string> byBrand = loaded.materials.refusalOf(line.entry.brand);
        loaded.faults.push_back({line.line, std::string(byBrand ? kBrandColumn : kKindColumn),
                                 loaded.materials.refusalOf(line.entry).value_or(""),
                                 line.entry.brand});
    }
    // The set's refusals were added after all of the reader's faults, so the two runs are merged
    // by line here.
    std::stable_sort(
        loaded.faults.begin(), loaded.faults.end(),
        [](const MaterialFileFault& a, const MaterialFileFault& b) { return a.line < b.line; });
    return loaded;
}

}  // namespace tarvesko
