// SPDX-License-Identifier: MIT
#include "calc/material_set.h"

#include <algorithm>
#include <utility>

#include "calc/brand_look.h"
#include "calc/catalogue_rows.h"
#include "calc/material_catalogue.h"

namespace tarvesko {
namespace {

// The text of `brand` as it looks: the Latin letters that look like Cyrillic ones written as
// those, the invisible characters left out, every other space an ASCII one and every
// dash-like character the hyphen-minus (see calc/brand_look.h).
std::string lookAlikeFolded(std::string_view brand) {
    // The same letters, Latin and then Cyrillic, capitals and small ones.
    static constexpr std::string_view kLatin = "ABCEHKMOPTXYaceopxy";
    static constexpr std::string_view kCyrillic[] = {"А", "В", "С", "Е", "Н", "К", "М",
                                                     "О", "Р", "Т", "Х", "У", "а", "с",
                                                     "е", "о", "р", "х", "у"};
    const std::string plain = lookOfMarks(brand);
    std::string folded;
    folded.reserve(plain.size() * 2);
    for (char c : plain) {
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
        material.hasReferenceData = true;
        material.userSource = entry.source;
    }
    Stored(const Stored&) = delete;
    Stored& operator=(const Stored&) = delete;

    const MaterialEntry entry;
    PaintMaterial material;
    bool fillsCatalogueBrand = false;
};

MaterialSet::MaterialSet() {
    for (const PaintMaterial& row : catalogueRows())
        catalogueByLook_.emplace(lookAlikeFolded(row.brand), &row);
}

MaterialSet::MaterialSet(const MaterialSet& other) : catalogueByLook_(other.catalogueByLook_) {
    for (const auto& stored : other.entries_) put(stored->entry);
}

MaterialSet& MaterialSet::operator=(const MaterialSet& other) {
    if (this != &other) *this = MaterialSet(other);
    return *this;
}

MaterialSet::MaterialSet(MaterialSet&&) noexcept = default;
MaterialSet& MaterialSet::operator=(MaterialSet&&) noexcept = default;
MaterialSet::~MaterialSet() = default;

std::optional<std::string> MaterialSet::refusalOf(std::string_view brand) const {
    const auto found = catalogueByLook_.find(lookAlikeFolded(brand));
    if (found == catalogueByLook_.end()) return std::nullopt;
    const PaintMaterial& row = *found->second;
    const std::string quoted = "«" + std::string(brand) + "»";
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

bool MaterialSet::put(MaterialEntry entry) {
    const auto found = catalogueByLook_.find(lookAlikeFolded(entry.brand));
    const bool catalogueBrand = found != catalogueByLook_.end();
    if (catalogueBrand && (found->second->brand != entry.brand || found->second->hasReferenceData))
        return false;  // refusalOf tells why
    auto stored = std::make_unique<Stored>(std::move(entry));
    stored->fillsCatalogueBrand = catalogueBrand;
    const auto [at, added] = byBrand_.emplace(stored->entry.brand, entries_.size());
    if (added)
        entries_.push_back(std::move(stored));
    else
        entries_[at->second] = std::move(stored);
    return true;
}

const PaintMaterial& MaterialSet::find(std::string_view brand) const {
    if (const auto found = byBrand_.find(brand); found != byBrand_.end())
        return entries_[found->second]->material;
    return MaterialCatalogue::find(brand);
}

std::vector<std::string_view> MaterialSet::brandList() const {
    std::vector<std::string_view> list = MaterialCatalogue::brandList();
    for (const auto& stored : entries_)
        if (!stored->fillsCatalogueBrand) list.push_back(stored->entry.brand);
    return list;
}

std::optional<MaterialOrigin> MaterialSet::originOf(std::string_view brand) const {
    if (byBrand_.count(brand)) return MaterialOrigin::User;
    const PaintMaterial& row = MaterialCatalogue::find(brand);
    if (row.brand.empty()) return std::nullopt;
    return row.hasReferenceData ? MaterialOrigin::Methodology : MaterialOrigin::NoData;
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
        if (loaded.materials.put(line.entry)) continue;
        loaded.faults.push_back({line.line, std::string(kBrandColumn),
                                 loaded.materials.refusalOf(line.entry.brand).value_or(""),
                                 line.entry.brand});
    }
    std::stable_sort(
        loaded.faults.begin(), loaded.faults.end(),
        [](const MaterialFileFault& a, const MaterialFileFault& b) { return a.line < b.line; });
    return loaded;
}

}  // namespace tarvesko
