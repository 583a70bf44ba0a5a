// SPDX-License-Identifier: MIT
#include "project/file/project_schema.h"

#include <sqlite3.h>

#include <string>

namespace tarvesko::project {

namespace {

// The numbers of a material have no declared type: a REAL column would store an integral value
// as an integer and give -0 back as 0. Texts are the bytes as typed.
constexpr std::string_view kVersion1 = R"sql(
PRAGMA application_id = 1414682195;
CREATE TABLE plant (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    name TEXT NOT NULL,
    notes TEXT NOT NULL
);
INSERT INTO plant (id, name, notes) VALUES (1, '', '');
CREATE TABLE sources (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    position INTEGER NOT NULL,
    number TEXT NOT NULL,
    name TEXT NOT NULL,
    workshop TEXT NOT NULL,
    simultaneous INTEGER NOT NULL CHECK (simultaneous IN (0, 1)),
    notes TEXT NOT NULL
);
CREATE TABLE uses (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    source INTEGER NOT NULL REFERENCES sources (id),
    position INTEGER NOT NULL,
    brand TEXT NOT NULL,
    method TEXT NOT NULL,
    annual_mass TEXT NOT NULL,
    painting_hours TEXT NOT NULL,
    painting_minutes TEXT NOT NULL,
    working_days TEXT NOT NULL,
    drying_hours TEXT NOT NULL,
    drying_minutes TEXT NOT NULL,
    split INTEGER NOT NULL CHECK (split IN (0, 1)),
    material_brand TEXT NOT NULL,
    material_kind TEXT NOT NULL,
    volatile_share,
    ethylene_glycol_acetate,
    cyclohexanone,
    white_spirit,
    acetone,
    xylene,
    solvent_naphtha,
    butanol,
    isobutanol,
    ethanol,
    butyl_acetate,
    ethyl_acetate,
    toluene,
    ethylcellosolve,
    has_reference_data INTEGER NOT NULL CHECK (has_reference_data IN (0, 1)),
    origin TEXT NOT NULL,
    user_source TEXT NOT NULL
);
CREATE INDEX uses_of_source ON uses (source, position);
)sql";

// The inventory's values. A source's numbers are NULL when not given, and typeless for the
// reason above; a source without gas cleaning has NULL in all four of the unit's columns.
constexpr std::string_view kVersion2 = R"sql(
ALTER TABLE plant ADD COLUMN address TEXT NOT NULL DEFAULT '';
ALTER TABLE plant ADD COLUMN performer TEXT NOT NULL DEFAULT '';
ALTER TABLE sources ADD COLUMN kind TEXT NOT NULL DEFAULT 'unstated';
ALTER TABLE sources ADD COLUMN height;
ALTER TABLE sources ADD COLUMN diameter;
ALTER TABLE sources ADD COLUMN length;
ALTER TABLE sources ADD COLUMN width;
ALTER TABLE sources ADD COLUMN x1;
ALTER TABLE sources ADD COLUMN y1;
ALTER TABLE sources ADD COLUMN x2;
ALTER TABLE sources ADD COLUMN y2;
ALTER TABLE sources ADD COLUMN velocity;
ALTER TABLE sources ADD COLUMN volume;
ALTER TABLE sources ADD COLUMN temperature;
ALTER TABLE sources ADD COLUMN cleaning_unit TEXT;
ALTER TABLE sources ADD COLUMN cleaning_aerosol;
ALTER TABLE sources ADD COLUMN cleaning_solvents;
ALTER TABLE sources ADD COLUMN cleaning_coverage;
ALTER TABLE uses ADD COLUMN workshop TEXT NOT NULL DEFAULT '';
ALTER TABLE uses ADD COLUMN section TEXT NOT NULL DEFAULT '';
)sql";

// The plant's payment for its emissions: the year is NULL when the user has stated none, and
// the coefficient typeless as a number.
constexpr std::string_view kVersion3 = R"sql(
ALTER TABLE plant ADD COLUMN payment_year INTEGER;
ALTER TABLE plant ADD COLUMN payment_coefficient NOT NULL DEFAULT 1;
)sql";

// The index is the version a step starts from: kSteps[0] takes a file of version 0, a new one, to
// version 1. Inserting or reordering entries would change what the version number in existing
// files means.
constexpr std::array<std::string_view, 3> kSteps = {kVersion1, kVersion2, kVersion3};
// A step added without raising kSchemaVersion stops the compile here.
static_assert(kSteps.size() == kSchemaVersion);
static_assert(kApplicationId == 1414682195);

// Compares the two lists index by index at compile time, so the same names in another order fail
// too: were acetone and xylene swapped in kSubstances alone, i = 3 would return false.
constexpr bool contentColumnsAreTheCatalogues() {
    for (std::size_t i = 0; i < kVolatileCount; ++i)
        if (kContentColumns[i] != kSubstances[i].csvColumn) return false;
    return true;
}
static_assert(contentColumnsAreTheCatalogues());

// One table serves both directions, so a kind is written and read by the same text. The texts
// stand in saved files: if one were changed, kindFromFile would find no kind for rows already
// written.
struct KindText {
    MaterialKind kind;
    std::string_view text;
};
// The first entry is also what kindInFile falls back on, so "none" has to stay at index 0.
constexpr std::array<KindText, 6> kKindTexts = {{{MaterialKind::NoKind, "none"},
                                                 {MaterialKind::Primer, "primer"},
                                                 {MaterialKind::Enamel, "enamel"},
                                                 {MaterialKind::Putty, "putty"},
                                                 {MaterialKind::Varnish, "varnish"},
                                                 {MaterialKind::Thinner, "thinner"}}};

struct OriginText {
    MaterialOrigin origin;
    std::string_view text;
};
// originInFile falls back on index 1, "no-data", so the order matters here as well.
constexpr std::array<OriginText, 3> kOriginTexts = {{{MaterialOrigin::Methodology, "methodology"},
                                                     {MaterialOrigin::NoData, "no-data"},
                                                     {MaterialOrigin::User, "user"}}};

struct SourceKindText {
    SourceKind kind;
    std::string_view text;
};
// "unstated" is also the column default in kVersion2, so sources brought up from version 1 read
// back as SourceKind::Unstated. It stays first as the fallback of sourceKindInFile.
constexpr std::array<SourceKindText, 3> kSourceKindTexts = {
    {{SourceKind::Unstated, "unstated"},
     {SourceKind::Organised, "organised"},
     {SourceKind::Unorganised, "unorganised"}}};

// `version` is set only when a row comes back. A step that ends without one leaves SQLITE_DONE in
// rc, which the caller takes for a failure like any other code but SQLITE_OK.
int userVersion(sqlite3* db, int& version) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            version = sqlite3_column_int(statement, 0);
            rc = SQLITE_OK;
        }
    }
    // Reached on every path; finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    return rc;
}

}  // namespace

std::span<const std::string_view> projectMigrations() { return kSteps; }

// IMMEDIATE takes the write lock before migrateWithin reads the version, so no other connection
// can migrate the file between that read and the steps. Call it with no transaction open, as
// SQLite does not nest BEGIN.
int migrateSchema(sqlite3* db, std::span<const std::string_view> steps) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = migrateWithin(db, steps);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // A failed COMMIT can leave the transaction open, while some errors make SQLite roll back by
    // itself; autocommit tells the two apart. The result of ROLLBACK is dropped so that the caller
    // gets the first error.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

int migrateWithin(sqlite3* db, std::span<const std::string_view> steps) {
    int version = 0;
    int rc = userVersion(db, version);
    // A version beyond the last step comes from a newer layout; it is refused before anything is
    // written.
    if (rc == SQLITE_OK && (version < 0 || static_cast<std::size_t>(version) > steps.size()))
        rc = SQLITE_MISMATCH;
    // The version is the index of the first step to run: with three steps, a file of version 1
    // gets steps[1] and steps[2], and one of version 3 gets none. The copy to std::string is there
    // because sqlite3_exec needs a terminated text, which a string_view does not promise.
    for (std::size_t step = static_cast<std::size_t>(version);
         rc == SQLITE_OK && step < steps.size(); ++step)
        rc = sqlite3_exec(db, std::string(steps[step]).c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, ("PRAGMA user_version = " + std::to_string(steps.size())).c_str(),
                          nullptr, nullptr, nullptr);
    return rc;
}

std::string_view kindInFile(MaterialKind kind) {
    for (const KindText& known : kKindTexts)
        if (known.kind == kind) return known.text;
    return kKindTexts[0].text;
}

// The match is exact, case included: "primer" gives Primer, "Primer" gives nothing. The caller
// decides what an unknown text means, where writing has a fallback.
std::optional<MaterialKind> kindFromFile(std::string_view text) {
    for (const KindText& known : kKindTexts)
        if (known.text == text) return known.kind;
    return std::nullopt;
}

std::string_view originInFile(MaterialOrigin origin) {
    for (const OriginText& known : kOriginTexts)
        if (known.origin == origin) return known.text;
    return kOriginTexts[1].text;
}

std::optional<MaterialOrigin> originFromFile(std::string_view text) {
    for (const OriginText& known : kOriginTexts)
        if (known.text == text) return known.origin;
    return std::nullopt;
}

std::string_view sourceKindInFile(SourceKind kind) {
    for (const SourceKindText& known : kSourceKindTexts)
        if (known.kind == kind) return known.text;
    return kSourceKindTexts[0].text;
}

std::optional<SourceKind> sourceKindFromFile(std::string_view text) {
    for (const SourceKindText& known : kSourceKindTexts)
        if (known.text == text) return known.kind;
    return std::nullopt;
}

}  // namespace tarvesko::project
