// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/material_file.h"
#include "calc/paint_material.h"

namespace tarvesko {

// The catalogue together with the user's own materials: what a run looks brands up in. The
// methodology's rows stay as they are; an entry of the user's either fills a catalogue brand that
// has no reference data or adds a brand the catalogue does not have. The set owns the texts of
// the user's entries: the materials it gives live as long as the set and stay where they are.
class MaterialSet {
  public:
    // The catalogue alone.
    MaterialSet();
    MaterialSet(const MaterialSet& other);
    MaterialSet& operator=(const MaterialSet& other);
    MaterialSet(MaterialSet&&) noexcept;
    MaterialSet& operator=(MaterialSet&&) noexcept;
    ~MaterialSet();

    // Why an entry of the user's with this brand cannot be taken, in Russian: the brand has the
    // methodology's data, which are never overridden, or it differs from a catalogue brand only
    // in look-alike Latin and Cyrillic letters. Nothing when it can be taken.
    std::optional<std::string> refusalOf(std::string_view brand) const;
    // The same for a whole entry: a fill of a catalogue brand keeps the catalogue's kind.
    std::optional<std::string> refusalOf(const MaterialEntry& entry) const;

    // Takes an entry of the user's; one for a brand already taken replaces it. False, and the set
    // as it was, when refusalOf gives a reason.
    bool put(MaterialEntry entry);

    // The user's entry, or else the catalogue's row, whose brand equals the text character for
    // character; the empty material when there is none.
    const PaintMaterial& find(std::string_view brand) const;
    // The catalogue's brand list, then the brands the user added, in the order put.
    std::vector<std::string_view> brandList() const;
    // Up to `count` brands of brandList() that look closest to `brand` (a typo, a letter of the
    // other alphabet, a missing dash), nearest first: those within a few characters' edits of
    // it once look-alike letters, marks and case are folded. None when nothing is near.
    std::vector<std::string_view> closestBrands(std::string_view brand, std::size_t count) const;
    // The origin of a brand of the list; nothing for a text that is none.
    std::optional<MaterialOrigin> originOf(std::string_view brand) const;

    // The user's entries in the order put.
    std::vector<const MaterialEntry*> userEntries() const;
    const MaterialEntry* userEntry(std::string_view brand) const;

  private:
    struct Stored;
    // The catalogue rows by their brands with look-alike letters made one.
    std::map<std::string, const PaintMaterial*, std::less<>> catalogueByLook_;
    std::vector<std::unique_ptr<Stored>> entries_;
    std::map<std::string, std::size_t, std::less<>> byBrand_;
};

// The catalogue with the entries of a user's file: the good ones, and the faults of the others
// (those the reader finds and those the set refuses), in the order of their lines.
struct LoadedMaterials {
    MaterialSet materials;
    std::vector<MaterialFileFault> faults;
};
LoadedMaterials loadUserMaterials(std::string_view fileText);

}  // namespace tarvesko
