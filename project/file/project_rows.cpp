// SPDX-License-Identifier: MIT
#include "project/file/project_rows.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "calc/payment.h"
#include "project/file/project_schema.h"

namespace tarvesko::project {

namespace {

// The columns of a use after its id, its source and its position, in the order both the read
// and the insert list them.
std::string useColumns() {
    // This text goes into the SELECT, INSERT and UPDATE of uses alike, while bindUse and readUse
    // take the columns purely by place. A column added here needs the same place in both of them
    // and a change of kUseColumnCount.
    std::string columns =
        "brand, method, annual_mass, painting_hours, painting_minutes, working_days, "
        "drying_hours, drying_minutes, split, material_brand, material_kind, volatile_share";
    // Each content column brings its own leading comma, so the list joins on without a gap or a
    // doubled comma. The inner parentheses make both appends act on the same string.
    for (std::string_view column : kContentColumns) (columns += ", ") += column;
    return columns + ", has_reference_data, origin, user_source, workshop, section";
}
// Twelve columns stand before the contents and five after; with ten content columns the count
// would be 12 + 10 + 5 = 27. If it disagreed with useColumns, the INSERT would have unequal
// numbers of columns and values, and SQLite would refuse to prepare it.
constexpr int kUseColumnCount = 12 + static_cast<int>(kVolatileCount) + 5;

// The columns of the plant's one row, in the order the read and the update list them.
constexpr std::string_view kPlantColumns =
    "name, notes, address, performer, payment_year, payment_coefficient";

// The columns of a source after its id and its position, in the order the read, the insert and
// the update list them.
constexpr std::string_view kSourceColumns =
    "number, name, workshop, simultaneous, notes, kind, height, diameter, length, width, x1, y1, "
    "x2, y2, velocity, volume, temperature, cleaning_unit, cleaning_aerosol, cleaning_solvents, "
    "cleaning_coverage";
// Counts commas and adds one, so "a, b, c" gives 3. An empty list would give 1, and a name or
// expression holding a comma would be counted twice.
constexpr int columnCount(std::string_view columns) {
    int count = 1;
    for (char c : columns) count += c == ',';
    return count;
}
constexpr int kSourceColumnCount = columnCount(kSourceColumns);
// The 21 are six columns from number to kind, eleven from kParameterColumns and four of the gas
// cleaning. A column added to the list stops the build here, as a reminder that bindSource and
// readSource must handle it too.
static_assert(kSourceColumnCount == 21);

// A source's numbers as they are given, in kSourceColumns order.
constexpr std::array<std::optional<double> SourceParameters::*, 11> kParameterColumns = {
    &SourceParameters::height, &SourceParameters::diameter,   &SourceParameters::length,
    &SourceParameters::width,  &SourceParameters::x1,         &SourceParameters::y1,
    &SourceParameters::x2,     &SourceParameters::y2,         &SourceParameters::velocity,
    &SourceParameters::volume, &SourceParameters::temperature};

// Gives "?, ?, ?" for 3. The first mark is there before the loop, so a count of 0 would still give
// one.
std::string placeholders(int count) {
    std::string text = "?";
    for (int i = 1; i < count; ++i) text += ", ?";
    return text;
}

// Binds kUseColumnCount values in useColumns order, starting at `first`. Indexes count from 0
// here, unlike SQLite's own: an insert passes 3, after id, source and position, and an update
// passes 0.
int bindUse(sqlite3_stmt* statement, int first, const MaterialUse& use) {
    const CalculationInput& in = use.input;
    const MaterialSnapshot& material = use.material;
    int rc = SQLITE_OK;
    int column = first;
    // The three lambdas do nothing once rc holds an error, so the first failure is what the
    // function returns, and the calls below need no checks between them.
    auto text = [&](std::string_view value) {
        if (rc == SQLITE_OK) rc = sqlite::bindText(statement, column++, value);
    };
    auto integer = [&](std::int64_t value) {
        if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, column++, value);
    };
    auto number = [&](double value) {
        if (rc == SQLITE_OK) rc = sqlite::bindDouble(statement, column++, value);
    };
    text(in.brand);
    text(in.method);
    text(in.annualMass);
    text(in.paintingHours);
    text(in.paintingMinutes);
    text(in.workingDays);
    text(in.dryingHours);
    text(in.dryingMinutes);
    integer(in.splitPaintingAndDrying ? 1 : 0);
    text(material.brand);
    // Kinds and origins are stored as text. What these functions write must be parsed back by
    // kindFromFile and originFromFile, or readUse reports the row as malformed.
    text(kindInFile(material.kind));
    number(material.volatileShare);
    // Goes in the order of material.content, which therefore has to match the order of
    // kContentColumns; a mismatch would file the shares under the wrong substances without an
    // error.
    for (double content : material.content) number(content);
    integer(material.hasReferenceData ? 1 : 0);
    text(originInFile(material.origin));
    text(material.userSource);
    text(use.workshop);
    text(use.section);
    return rc;
}

int bindSource(sqlite3_stmt* statement, int first, const Source& source) {
    int rc = SQLITE_OK;
    int column = first;
    auto text = [&](std::string_view value) {
        if (rc == SQLITE_OK) rc = sqlite::bindText(statement, column++, value);
    };
    // A value not given is bound as NULL, which keeps it apart from a real 0 when the source is
    // read again.
    auto number = [&](std::optional<double> value) {
        if (rc == SQLITE_OK)
            rc = value ? sqlite::bindDouble(statement, column++, *value)
                       : sqlite::bindNull(statement, column++);
    };
    text(source.number);
    text(source.name);
    text(source.workshop);
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, column++, source.simultaneous ? 1 : 0);
    text(source.notes);
    text(sourceKindInFile(source.parameters.kind));
    // readSource walks the same table of members, so the eleven parameters cannot be written in
    // one order and read in another. The table itself has to follow kSourceColumns.
    for (auto member : kParameterColumns) number(source.parameters.*member);
    const std::optional<GasCleaning>& cleaning = source.cleaning;
    // Without a cleaning unit the four columns are still bound, as NULL. Resetting a statement
    // keeps its bindings, so a skipped column would store the value of the source bound before
    // this one.
    if (cleaning) {
        text(cleaning->unit);
    } else if (rc == SQLITE_OK) {
        rc = sqlite::bindNull(statement, column++);
    }
    number(cleaning ? std::optional(cleaning->aerosolEfficiency) : std::nullopt);
    number(cleaning ? std::optional(cleaning->solventsEfficiency) : std::nullopt);
    number(cleaning ? std::optional(cleaning->coverage) : std::nullopt);
    return rc;
}

// Reads a row column by column, remembering whether any held what this program never writes.
// Each column's value is taken once and read through it: every column accessor of SQLite locks
// the connection, a value's own do not, and a plant's uses are some thirty columns each. Such a
// value is left unguarded by the connection's lock, so it is read at once, on the thread that
// steps the statement, which no other thread steps meanwhile.
class RowReader {
  public:
    // The statement must stand on a row. `first` is the zero-based column to begin at, which lets
    // the callers read the ids with one reader and the rest with another.
    RowReader(sqlite3_stmt* statement, int first) : statement_(statement), column_(first) {}
    // Starts true and, once false, stays so. Reading goes on after a fault, with each read still
    // moving past its column, so the caller checks once at the end; the values read may then be
    // placeholders.
    bool good() const { return good_; }

    // As sqlite::columnText: the bytes as they are, embedded zero bytes included.
    void text(std::string& value) {
        // The type is asked before the bytes, because SQLite leaves a value's type undefined after
        // a conversion. A number or a blob in a text column is a fault and leaves `value` as it
        // was.
        sqlite3_value* column = next();
        if (sqlite3_value_type(column) != SQLITE_TEXT) {
            good_ = false;
            return;
        }
        const void* bytes = sqlite3_value_blob(column);
        const int size = sqlite3_value_bytes(column);
        value.assign(bytes ? static_cast<const char*>(bytes) : "", static_cast<std::size_t>(size));
    }
    // SQLite stores a NaN as NULL; it comes back as a NaN (sqlite::valueDouble).
    void number(double& value) { good_ &= sqlite::valueDouble(next(), value); }
    // NULL: not given; a NaN is never stored (SQLite would make it NULL).
    void optionalNumber(std::optional<double>& value) {
        sqlite3_value* column = next();
        double read = 0;
        // Needed because valueDouble turns NULL into a NaN: without this test a parameter that was
        // not given would come back as a number that is a NaN.
        const bool null = sqlite3_value_type(column) == SQLITE_NULL;
        good_ &= sqlite::valueDouble(column, read);
        value = null ? std::nullopt : std::optional(read);
    }
    void optionalYear(std::optional<int>& value) {
        // Looks at the type without moving on, since integer() below takes the column itself. On
        // NULL the column is passed by hand; otherwise the later reads would be one column behind.
        if (sqlite3_column_type(statement_, column_) == SQLITE_NULL) {
            ++column_;
            value.reset();
            return;
        }
        const std::int64_t read = integer();
        // A value of another type arrives as 0 from integer() and fails this range as well. One
        // too large for int is still narrowed on the next line, but the row is already marked as
        // faulty.
        good_ &= read >= 1 && read <= 9999;
        value = static_cast<int>(read);
    }
    // NULL for nothing.
    void optionalText(std::optional<std::string>& value) {
        if (sqlite3_column_type(statement_, column_) == SQLITE_NULL) {
            ++column_;
            value.reset();
            return;
        }
        // emplace makes an empty string for text() to fill. If the column holds neither text nor
        // NULL, the string stays present and empty and the row is faulty.
        text(value.emplace());
    }
    // For rules that span several columns or a range, which the single reads cannot check.
    void fault() { good_ = false; }
    std::int64_t integer() {
        sqlite3_value* column = next();
        // Tests how the value is stored, not what it looks like: a REAL 1.0 or the text "1" is a
        // fault. The 0 returned then differs from a stored 0 only through good().
        if (sqlite3_value_type(column) != SQLITE_INTEGER) {
            good_ = false;
            return 0;
        }
        return sqlite3_value_int64(column);
    }
    bool flag() {
        const std::int64_t value = integer();
        // A stored 2 is a fault and reads as false, since bindUse and bindSource write nothing but
        // 0 and 1.
        good_ &= value == 0 || value == 1;
        return value == 1;
    }
    template <typename T>
    T named(std::optional<T> (*parse)(std::string_view)) {
        std::string value;
        text(value);
        const std::optional<T> parsed = parse(value);
        // A word the parser does not know makes the row faulty; T{} merely gives the caller
        // something to hold until it checks good().
        good_ &= parsed.has_value();
        return parsed.value_or(T{});
    }

  private:
    sqlite3_value* next() { return sqlite3_column_value(statement_, column_++); }

    sqlite3_stmt* statement_;
    int column_;
    bool good_ = true;
};

// The mirror of bindUse: the reads must stay in the same order. `use` is filled in part even when
// the result is false, so it counts as read on true alone.
bool readUse(sqlite3_stmt* statement, int first, MaterialUse& use) {
    CalculationInput& in = use.input;
    MaterialSnapshot& material = use.material;
    RowReader row(statement, first);
    row.text(in.brand);
    row.text(in.method);
    row.text(in.annualMass);
    row.text(in.paintingHours);
    row.text(in.paintingMinutes);
    row.text(in.workingDays);
    row.text(in.dryingHours);
    row.text(in.dryingMinutes);
    in.splitPaintingAndDrying = row.flag();
    row.text(material.brand);
    material.kind = row.named(kindFromFile);
    row.number(material.volatileShare);
    for (double& content : material.content) row.number(content);
    material.hasReferenceData = row.flag();
    material.origin = row.named(originFromFile);
    row.text(material.userSource);
    row.text(use.workshop);
    row.text(use.section);
    return row.good();
}

bool readSource(sqlite3_stmt* statement, int first, Source& source) {
    RowReader row(statement, first);
    row.text(source.number);
    row.text(source.name);
    row.text(source.workshop);
    source.simultaneous = row.flag();
    row.text(source.notes);
    source.parameters.kind = row.named(sourceKindFromFile);
    for (auto member : kParameterColumns) row.optionalNumber(source.parameters.*member);
    // The four cleaning columns go into locals first, because they are valid only together. A row
    // with a unit and both efficiencies but a NULL coverage is thus malformed, not a source with
    // half a unit.
    std::optional<std::string> unit;
    std::optional<double> aerosol, solvents, coverage;
    row.optionalText(unit);
    row.optionalNumber(aerosol);
    row.optionalNumber(solvents);
    row.optionalNumber(coverage);
    // A unit has all four of its values, a source without one none of them.
    if (unit && aerosol && solvents && coverage)
        source.cleaning = GasCleaning{std::move(*unit), *aerosol, *solvents, *coverage};
    else if (unit || aerosol || solvents || coverage)
        row.fault();
    return row.good();
}

bool readPlant(sqlite3_stmt* statement, Plant& plant) {
    RowReader row(statement, 0);
    row.text(plant.name);
    row.text(plant.notes);
    row.text(plant.address);
    row.text(plant.performer);
    row.optionalYear(plant.paymentYear);
    // A NULL here comes back as a NaN, which fails both comparisons below. As the range test is
    // negated as a whole, the NaN counts as a fault; testing for below 0 or above the limit would
    // let it through.
    row.number(plant.paymentCoefficient);
    // A coefficient the program would never have stored. A year is any of the calendar's (the
    // rates' years change): it is priced only if the rates have it.
    if (!(plant.paymentCoefficient >= 0 && plant.paymentCoefficient <= kLargestPaymentCoefficient))
        row.fault();
    return row.good();
}

// A source's row as the reads select it: its id, then its columns.
bool readSourceRow(sqlite3_stmt* statement, Source& source) {
    RowReader row(statement, 0);
    source.id = row.integer();
    // This reader has taken the id alone, and readSource starts a second one at column 1, so both
    // verdicts count. readSource stands first so that the source is filled even when the id is
    // faulty.
    return readSource(statement, 1, source) && row.good();
}

// A use's row as the reads select it: its id, its source's id, then its columns.
bool readUseRow(sqlite3_stmt* statement, MaterialUse& use, std::int64_t& sourceId) {
    RowReader row(statement, 0);
    use.id = row.integer();
    sourceId = row.integer();
    return readUse(statement, 2, use) && row.good();
}

// Steps a statement that returns no rows and makes it ready for the next use.
int run(sqlite3_stmt* statement) {
    // The result is kept before the reset, which is needed because SQLite refuses to bind to a
    // statement that has been stepped and not reset. Bindings survive it, so the next use must
    // bind its values anew.
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Steps a statement that changes one row by its id: SQLITE_CORRUPT when there is no such row,
// as the file then is not what this program last read or wrote.
int runOnRow(sqlite3* db, sqlite3_stmt* statement) {
    const int rc = run(statement);
    // SQLite counts a row that an UPDATE matched even when its values stay the same, so saving
    // equal data still gives 1. The count is that of the latest change on the connection and must
    // be taken before another statement runs.
    return rc == SQLITE_OK && sqlite3_changes(db) != 1 ? SQLITE_CORRUPT : rc;
}

// The positions a statement of (id, position) rows gives.
int readPositions(sqlite3_stmt* statement,
                  std::unordered_map<std::int64_t, std::int64_t>& positions) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        positions[sqlite3_column_int64(statement, 0)] = sqlite3_column_int64(statement, 1);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether `id` is one to keep: a file's id that no earlier row of the save has taken.
bool keeps(std::unordered_set<std::int64_t>& taken, std::int64_t id) {
    // For the ids 7, 7 and 0 in turn this gives true, false, false: the second 7, as in a copied
    // source, and the 0 of a new one both get fresh ids. An id of 0 or below is not put into the
    // set.
    return id > 0 && taken.insert(id).second;
}

}  // namespace

namespace {

std::vector<std::string> splitColumns(std::string_view keys, std::string_view columns) {
    std::vector<std::string> names;
    std::string all = std::string(keys) + ", " + std::string(columns);
    std::size_t start = 0;
    while (start <= all.size()) {
        // After the last comma find gives npos, which min cuts to the end of the text. For "id,
        // name" the commas are 2 and 8, the names "id" and "name", and start moves 0, 4, 10 and
        // ends the loop. Exactly one space must follow each comma.
        const std::size_t comma = std::min(all.find(',', start), all.size());
        names.push_back(all.substr(start, comma - start));
        start = comma + 2;  // past ", "
    }
    return names;
}

}  // namespace

// Built from the same lists as the statements, so the two cannot drift apart. The keys are named
// separately because some appear in the WHERE, ORDER BY or INSERT parts and not in the shared
// lists.
std::vector<TableColumns> readColumns() {
    return {{"plant", splitColumns("id", kPlantColumns)},
            {"sources", splitColumns("id, position", kSourceColumns)},
            {"uses", splitColumns("id, source, position", useColumns())}};
}

// Expects ids of the same shape as the project, as replace fills them; indexes are not checked, so
// the project must not gain sources or uses in between. It is a separate step so that ids can be
// taken over once the save has succeeded.
void applyIds(Project& project, const SavedIds& ids) {
    for (std::size_t s = 0; s < project.sources.size(); ++s) {
        Source& source = project.sources[s];
        source.id = ids.sources[s];
        for (std::size_t u = 0; u < source.uses.size(); ++u) source.uses[u].id = ids.uses[s][u];
    }
}

// Must succeed before the other methods step their statements. With forWriting false the writing
// statements are not prepared, so only reading may follow. The connection is kept for the counts
// of changed rows and the last inserted ids.
bool ProjectRows::prepare(sqlite3* db, bool forWriting) {
    db_ = db;
    const std::string uses = useColumns();
    readPlant_ =
        sqlite::prepare(db, "SELECT " + std::string(kPlantColumns) + " FROM plant WHERE id = 1");
    const std::string sources(kSourceColumns);
    // The id breaks ties, so sources sharing a position still come in the same order on each read.
    readSources_ =
        sqlite::prepare(db, "SELECT id, " + sources + " FROM sources ORDER BY position, id");
    readUses_ = sqlite::prepare(
        db, "SELECT id, source, " + uses + " FROM uses ORDER BY source, position, id");
    readUsesOf_ = sqlite::prepare(
        db, "SELECT id, source, " + uses + " FROM uses WHERE source = ? ORDER BY position, id");
    // Lets readEach notice uses whose source does not exist, since reading the uses source by
    // source would pass them by.
    countUses_ = sqlite::prepare(db, "SELECT count(*) FROM uses");
    bool good = readPlant_ && readSources_ && readUses_ && readUsesOf_ && countUses_;
    if (!forWriting) return good;
    // AUTOINCREMENT hands out one above the highest id the table has held, which is in
    // sqlite_sequence or, when that row is missing, the table's own highest.
    highestId_ = sqlite::prepare(db,
                                 "SELECT max(coalesce((SELECT max(seq) FROM sqlite_sequence), 0), "
                                 "coalesce((SELECT max(id) FROM sources), 0), "
                                 "coalesce((SELECT max(id) FROM uses), 0))");
    clearUses_ = sqlite::prepare(db, "DELETE FROM uses");
    clearSources_ = sqlite::prepare(db, "DELETE FROM sources");
    writePlant_ =
        sqlite::prepare(db, "UPDATE plant SET (" + std::string(kPlantColumns) + ") = (" +
                                placeholders(columnCount(kPlantColumns)) + ") WHERE id = 1");
    // The two extra marks are for id and position, so the source's own columns begin at index 2; a
    // use has three before its own. A NULL bound as the id makes SQLite choose one.
    insertSource_ =
        sqlite::prepare(db, "INSERT INTO sources (id, position, " + sources + ") VALUES (" +
                                placeholders(2 + kSourceColumnCount) + ")");
    insertUse_ = sqlite::prepare(db, "INSERT INTO uses (id, source, position, " + uses +
                                         ") VALUES (" + placeholders(3 + kUseColumnCount) + ")");
    // The mark of the WHERE comes after the columns, so its zero-based index equals
    // kSourceColumnCount, 21. Position is not in the list: an update leaves the row's place to
    // moveSource_.
    updateSource_ = sqlite::prepare(db, "UPDATE sources SET (" + sources + ") = (" +
                                            placeholders(kSourceColumnCount) + ") WHERE id = ?");
    moveSource_ = sqlite::prepare(db, "UPDATE sources SET position = ? WHERE id = ?");
    deleteSource_ = sqlite::prepare(db, "DELETE FROM sources WHERE id = ?");
    sourcePositions_ = sqlite::prepare(db, "SELECT id, position FROM sources");
    updateUse_ = sqlite::prepare(db, "UPDATE uses SET (" + uses + ") = (" +
                                         placeholders(kUseColumnCount) + ") WHERE id = ?");
    moveUse_ = sqlite::prepare(db, "UPDATE uses SET position = ? WHERE id = ?");
    deleteUse_ = sqlite::prepare(db, "DELETE FROM uses WHERE id = ?");
    deleteUsesOf_ = sqlite::prepare(db, "DELETE FROM uses WHERE source = ?");
    usePositions_ = sqlite::prepare(db, "SELECT id, position FROM uses WHERE source = ?");
    return good && highestId_ && clearUses_ && clearSources_ && writePlant_ && insertSource_ &&
           insertUse_ && updateSource_ && moveSource_ && deleteSource_ && sourcePositions_ &&
           updateUse_ && moveUse_ && deleteUse_ && deleteUsesOf_ && usePositions_;
}

// The two results are separate: the code tells whether SQLite could read, `malformed` whether the
// content is acceptable. The flag is set here but not cleared, so faults found earlier are kept.
int ProjectRows::readPlantRow(Plant& plant, bool& malformed) {
    int rc = sqlite3_step(readPlant_.get());
    if (rc == SQLITE_ROW) {
        malformed |= !readPlant(readPlant_.get(), plant);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        // The plant's row is made with the tables and never removed.
        malformed = true;
        rc = SQLITE_OK;
    }
    sqlite3_reset(readPlant_.get());
    return rc;
}

// Reads the plant, then the sources, then the uses in one pass, placing each use by its source's
// id. Rows are appended, so the project should come in empty. A malformed row does not stop the
// reading; the caller must check both the code and the flag.
RowsOutcome ProjectRows::load(Project& project) {
    RowsOutcome outcome;
    int rc = readPlantRow(project.plant, outcome.malformed);

    std::unordered_map<std::int64_t, std::size_t> sourceIndex;
    // rc is SQLITE_OK on entry and SQLITE_ROW after a row, so the loop accepts both. An error from
    // the plant's row skips this loop and the next and reaches the outcome unchanged.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(readSources_.get());
        if (rc != SQLITE_ROW) break;
        Source& source = project.sources.emplace_back();
        outcome.malformed |= !readSourceRow(readSources_.get(), source);
        sourceIndex.emplace(source.id, project.sources.size() - 1);
    }
    sqlite3_reset(readSources_.get());

    // The end of the sources is turned into SQLITE_OK so that the loop over uses may start; an
    // error stays and keeps it from starting.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(readUses_.get());
        if (rc != SQLITE_ROW) break;
        MaterialUse use;
        std::int64_t sourceId = 0;
        const bool good = readUseRow(readUses_.get(), use, sourceId);
        const auto source = sourceIndex.find(sourceId);
        // A use of an unknown source has nowhere to go: it is dropped and the file counts as
        // malformed. rc is still SQLITE_ROW, so the loop goes on to the next use.
        if (source == sourceIndex.end()) {
            outcome.malformed = true;
            continue;
        }
        outcome.malformed |= !good;
        project.sources[source->second].uses.push_back(std::move(use));
    }
    sqlite3_reset(readUses_.get());
    outcome.code = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return outcome;
}

// Hands over one source at a time with its uses, so the whole project need not be in memory.
// Unlike load it stops at the first fault, and `each` is not given the faulty source; returning
// false from `each` ends the walk without an error.
RowsOutcome ProjectRows::readEach(const std::function<void(const Plant&)>& plant,
                                  const std::function<bool(Source&)>& each) {
    RowsOutcome outcome;
    Plant read;
    int rc = readPlantRow(read, outcome.malformed);
    if (rc != SQLITE_OK || outcome.malformed) {
        outcome.code = rc;
        return outcome;
    }
    plant(read);

    std::int64_t usesRead = 0;
    bool stopped = false;
    Source source;
    while (rc == SQLITE_OK && !stopped) {
        rc = sqlite3_step(readSources_.get());
        if (rc != SQLITE_ROW) break;
        rc = SQLITE_OK;
        // A fresh source per row: readSource sets the cleaning only when the row has one and uses
        // are appended, so the last source's values would otherwise show through. It also allows
        // `each` to move things out of the source.
        source = Source();
        outcome.malformed |= !readSourceRow(readSources_.get(), source);
        sqlite3_stmt* uses = readUsesOf_.get();
        // A second statement runs inside the walk over sources, which stays on its row meanwhile.
        // It is reset after the inner loop, also on an error, because the next source's id could
        // not be bound otherwise.
        rc = sqlite::bindInteger(uses, 0, source.id);
        while (rc == SQLITE_OK) {
            rc = sqlite3_step(uses);
            if (rc != SQLITE_ROW) break;
            rc = SQLITE_OK;
            std::int64_t sourceId = 0;
            outcome.malformed |= !readUseRow(uses, source.uses.emplace_back(), sourceId);
            ++usesRead;
        }
        sqlite3_reset(uses);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        if (rc != SQLITE_OK || outcome.malformed) break;
        stopped = !each(source);
    }
    sqlite3_reset(readSources_.get());
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    // Compared only after a full walk, as an early stop or a fault leaves uses unread. If the
    // table holds 10 uses and 9 were read, one belongs to no source, and the file is malformed.
    if (rc == SQLITE_OK && !stopped && !outcome.malformed) {
        rc = sqlite3_step(countUses_.get());
        if (rc == SQLITE_ROW) {
            outcome.malformed = sqlite3_column_int64(countUses_.get(), 0) != usesRead;
            rc = SQLITE_OK;
        }
        sqlite3_reset(countUses_.get());
    }
    outcome.code = rc;
    return outcome;
}

// Empties both tables and writes the project anew, giving the ids through `ids` and leaving
// `project` as it is. It begins no transaction, so after an error the deletions and inserts
// already made stand until the caller rolls them back.
int ProjectRows::replace(const Project& project, SavedIds& ids) {
    int rc = run(clearUses_.get());
    if (rc == SQLITE_OK) rc = run(clearSources_.get());
    if (rc == SQLITE_OK) rc = writePlant(project.plant);

    const std::size_t count = project.sources.size();
    // A 0 marks a row without an id yet. After a failure some may remain, so the ids are of use
    // only when the result is SQLITE_OK.
    ids.sources.assign(count, 0);
    ids.uses.assign(count, {});
    // The rows that keep their ids go in first, so that a new id (one above the highest the file
    // ever gave) cannot take one of theirs.
    std::unordered_set<std::int64_t> taken;
    for (std::size_t s = 0; s < count; ++s)
        if (keeps(taken, project.sources[s].id)) ids.sources[s] = project.sources[s].id;
    // Pass 0 writes the kept ids, pass 1 the new ones. With the ids 0 and 7 the second source goes
    // in first as 7, then the first gets 8 or more. Its position is still s, so the order of the
    // project does not depend on the order of insertion.
    for (int pass = 0; pass < 2 && rc == SQLITE_OK; ++pass) {
        const bool kept = pass == 0;
        for (std::size_t s = 0; s < count && rc == SQLITE_OK; ++s) {
            if ((ids.sources[s] != 0) != kept) continue;
            const Source& source = project.sources[s];
            sqlite3_stmt* statement = insertSource_.get();
            rc = kept ? sqlite::bindInteger(statement, 0, ids.sources[s])
                      : sqlite::bindNull(statement, 0);
            if (rc == SQLITE_OK)
                rc = sqlite::bindInteger(statement, 1, static_cast<std::int64_t>(s));
            if (rc == SQLITE_OK) rc = bindSource(statement, 2, source);
            if (rc == SQLITE_OK) rc = run(statement);
            // Read at once: the next insert on this connection, into whichever table, would
            // replace the value.
            if (rc == SQLITE_OK && !kept) ids.sources[s] = sqlite3_last_insert_rowid(db_);
        }
    }

    // Sources and uses are numbered in separate tables, so a use may have the same id as a source.
    // Among uses an id must be unique over the whole project, hence one set for all sources.
    taken.clear();
    for (std::size_t s = 0; s < count; ++s) {
        const std::vector<MaterialUse>& uses = project.sources[s].uses;
        ids.uses[s].assign(uses.size(), 0);
        for (std::size_t u = 0; u < uses.size(); ++u)
            if (keeps(taken, uses[u].id)) ids.uses[s][u] = uses[u].id;
    }
    for (int pass = 0; pass < 2 && rc == SQLITE_OK; ++pass) {
        const bool kept = pass == 0;
        for (std::size_t s = 0; s < count && rc == SQLITE_OK; ++s) {
            const std::vector<MaterialUse>& uses = project.sources[s].uses;
            for (std::size_t u = 0; u < uses.size() && rc == SQLITE_OK; ++u) {
                std::int64_t& id = ids.uses[s][u];
                if ((id != 0) != kept) continue;
                sqlite3_stmt* statement = insertUse_.get();
                rc = kept ? sqlite::bindInteger(statement, 0, id) : sqlite::bindNull(statement, 0);
                // Takes the id from ids.sources, not from the project, where a new or copied
                // source has none that is valid in the file. The sources are all in place by now.
                if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, 1, ids.sources[s]);
                if (rc == SQLITE_OK)
                    rc = sqlite::bindInteger(statement, 2, static_cast<std::int64_t>(u));
                if (rc == SQLITE_OK) rc = bindUse(statement, 3, uses[u]);
                if (rc == SQLITE_OK) rc = run(statement);
                if (rc == SQLITE_OK && !kept) id = sqlite3_last_insert_rowid(db_);
            }
        }
    }
    return rc;
}

// The indexes follow kPlantColumns by hand, so a change of that list has to be repeated here and
// in readPlant. A missing plant row gives SQLITE_CORRUPT through runOnRow; it is not created.
int ProjectRows::writePlant(const Plant& plant) {
    int rc = sqlite::bindText(writePlant_.get(), 0, plant.name);
    if (rc == SQLITE_OK) rc = sqlite::bindText(writePlant_.get(), 1, plant.notes);
    if (rc == SQLITE_OK) rc = sqlite::bindText(writePlant_.get(), 2, plant.address);
    if (rc == SQLITE_OK) rc = sqlite::bindText(writePlant_.get(), 3, plant.performer);
    if (rc == SQLITE_OK)
        rc = plant.paymentYear ? sqlite::bindInteger(writePlant_.get(), 4, *plant.paymentYear)
                               : sqlite::bindNull(writePlant_.get(), 4);
    if (rc == SQLITE_OK) rc = sqlite::bindDouble(writePlant_.get(), 5, plant.paymentCoefficient);
    return rc == SQLITE_OK ? runOnRow(db_, writePlant_.get()) : rc;
}

// Writes the source's row alone, and its uses are the caller's task. `id` is set only on success.
int ProjectRows::insertSource(const Source& source, std::int64_t position, std::int64_t& id) {
    sqlite3_stmt* statement = insertSource_.get();
    int rc = sqlite::bindNull(statement, 0);
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, 1, position);
    if (rc == SQLITE_OK) rc = bindSource(statement, 2, source);
    if (rc == SQLITE_OK) rc = run(statement);
    if (rc == SQLITE_OK) id = sqlite3_last_insert_rowid(db_);
    return rc;
}

int ProjectRows::insertUse(std::int64_t source, const MaterialUse& use, std::int64_t position,
                           std::int64_t& id) {
    sqlite3_stmt* statement = insertUse_.get();
    int rc = sqlite::bindNull(statement, 0);
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, 1, source);
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(statement, 2, position);
    if (rc == SQLITE_OK) rc = bindUse(statement, 3, use);
    if (rc == SQLITE_OK) rc = run(statement);
    if (rc == SQLITE_OK) id = sqlite3_last_insert_rowid(db_);
    return rc;
}

// Indexes in the change refer to `before`, whose ids must be those in the file. The plant and the
// changed sources are written first, then the removal, then the insertions, which place new rows
// among those that remain. As in replace, undoing a partial write is left to the caller.
int ProjectRows::write(const Project& before, const ProjectChange& change, ChangeIds& ids) {
    int rc = change.plant ? writePlant(*change.plant) : SQLITE_OK;
    ids.changedUses.assign(change.changed.size(), {});
    for (std::size_t c = 0; c < change.changed.size() && rc == SQLITE_OK; ++c)
        rc = writeChanged(before.sources[change.changed[c].index], change.changed[c].source,
                          ids.changedUses[c]);
    if (rc == SQLITE_OK && change.removed) {
        const std::int64_t id = before.sources[*change.removed].id;
        // The uses go before their source. Their deletion uses plain run, because a source without
        // uses deletes no rows; the source itself must be exactly one row.
        rc = sqlite::bindInteger(deleteUsesOf_.get(), 0, id);
        if (rc == SQLITE_OK) rc = run(deleteUsesOf_.get());
        if (rc == SQLITE_OK) rc = sqlite::bindInteger(deleteSource_.get(), 0, id);
        if (rc == SQLITE_OK) rc = runOnRow(db_, deleteSource_.get());
    }
    if (rc == SQLITE_OK && !change.inserted.empty()) rc = writeInserted(before, change, ids);
    return rc;
}

// Updates the source, deletes the uses it lost, rewrites those it keeps, then fixes their order
// and inserts the new ones. The source's own position is left alone. `ids` gets one id per use of
// `after`.
int ProjectRows::writeChanged(const Source& before, const Source& after,
                              std::vector<std::int64_t>& ids) {
    const std::int64_t source = before.id;
    sqlite3_stmt* update = updateSource_.get();
    int rc = bindSource(update, 0, after);
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(update, kSourceColumnCount, source);
    if (rc == SQLITE_OK) rc = runOnRow(db_, update);

    // The uses that keep their ids, as in replace: each id of the source's own, once.
    std::unordered_set<std::int64_t> own;
    // An id counts only if the source had it before, so a use brought from another source cannot
    // overwrite that source's row. With 4 and 5 before and 5, 9, 5 after, ids becomes 5, 0, 0: 4
    // is deleted, the first 5 updated, and the other two inserted.
    for (const MaterialUse& use : before.uses) own.insert(use.id);
    std::unordered_set<std::int64_t> taken;
    ids.assign(after.uses.size(), 0);
    for (std::size_t u = 0; u < after.uses.size(); ++u)
        if (own.count(after.uses[u].id) && keeps(taken, after.uses[u].id))
            ids[u] = after.uses[u].id;
    for (const MaterialUse& use : before.uses) {
        if (rc != SQLITE_OK || taken.count(use.id)) continue;
        rc = sqlite::bindInteger(deleteUse_.get(), 0, use.id);
        if (rc == SQLITE_OK) rc = runOnRow(db_, deleteUse_.get());
    }
    for (std::size_t u = 0; u < after.uses.size() && rc == SQLITE_OK; ++u) {
        if (ids[u] == 0) continue;
        rc = bindUse(updateUse_.get(), 0, after.uses[u]);
        if (rc == SQLITE_OK) rc = sqlite::bindInteger(updateUse_.get(), kUseColumnCount, ids[u]);
        if (rc == SQLITE_OK) rc = runOnRow(db_, updateUse_.get());
    }

    std::unordered_map<std::int64_t, std::int64_t> held;
    // Read after the deletions, so the places of the removed uses are no longer in the way.
    if (rc == SQLITE_OK) rc = sqlite::bindInteger(usePositions_.get(), 0, source);
    if (rc == SQLITE_OK) rc = readPositions(usePositions_.get(), held);
    std::vector<std::optional<std::int64_t>> positions(after.uses.size());
    for (std::size_t u = 0; u < after.uses.size(); ++u)
        if (const auto found = held.find(ids[u]); ids[u] != 0 && found != held.end())
            positions[u] = found->second;
    // New uses have no position to start from and are inserted in this loop; a kept use listed
    // here is merely moved. Kept uses that are not listed hold their places without another write.
    for (const auto& [u, position] : positionsToWrite(positions)) {
        if (rc != SQLITE_OK) break;
        if (ids[u] == 0) {
            rc = insertUse(source, after.uses[u], position, ids[u]);
            continue;
        }
        rc = sqlite::bindInteger(moveUse_.get(), 0, position);
        if (rc == SQLITE_OK) rc = sqlite::bindInteger(moveUse_.get(), 1, ids[u]);
        if (rc == SQLITE_OK) rc = runOnRow(db_, moveUse_.get());
    }
    return rc;
}

int ProjectRows::writeInserted(const Project& before, const ProjectChange& change, ChangeIds& ids) {
    // The sources in their new order: the file's id of each, 0 for one inserted.
    std::vector<std::int64_t> order;
    order.reserve(before.sources.size() + change.inserted.size());
    // change.removed is an optional: when empty it differs from every index, so no source is left
    // out.
    for (std::size_t s = 0; s < before.sources.size(); ++s)
        if (s != change.removed) order.push_back(before.sources[s].id);
    // Each index is a place in the list as it has grown so far: inserting at 0 and then at 2 into
    // 4, 5 gives 0, 4, 0, 5. The insertions must come in ascending order, as the loop below
    // matches zeros with change.inserted from left to right.
    for (const ProjectChange::Inserted& inserted : change.inserted)
        order.insert(order.begin() + std::ptrdiff_t(inserted.index), 0);

    std::unordered_map<std::int64_t, std::int64_t> held;
    // The positions come from the file, because they are not part of a Source and may have gaps
    // after earlier changes.
    int rc = readPositions(sourcePositions_.get(), held);
    std::vector<std::optional<std::int64_t>> positions(order.size());
    for (std::size_t s = 0; s < order.size(); ++s)
        if (const auto found = held.find(order[s]); order[s] != 0 && found != held.end())
            positions[s] = found->second;

    ids.inserted.assign(change.inserted.size(), 0);
    ids.insertedUses.assign(change.inserted.size(), {});
    std::size_t next = 0;  // the inserted source the next new row is
    // `next` moves on at each new source, so the pairs have to come in list order for a zero to
    // meet its own source. Existing sources in the list only change position.
    for (const auto& [s, position] : positionsToWrite(positions)) {
        if (rc != SQLITE_OK) break;
        if (order[s] != 0) {
            rc = sqlite::bindInteger(moveSource_.get(), 0, position);
            if (rc == SQLITE_OK) rc = sqlite::bindInteger(moveSource_.get(), 1, order[s]);
            if (rc == SQLITE_OK) rc = runOnRow(db_, moveSource_.get());
            continue;
        }
        const Source& source = change.inserted[next].source;
        rc = insertSource(source, position, ids.inserted[next]);
        std::vector<std::int64_t>& useIds = ids.insertedUses[next];
        useIds.assign(source.uses.size(), 0);
        // A new source has no uses in the file, so theirs are numbered from 0 by index. If
        // inserting the source failed, rc stops this loop before an invalid source id is used.
        for (std::size_t u = 0; u < source.uses.size() && rc == SQLITE_OK; ++u)
            rc = insertUse(ids.inserted[next], source.uses[u], std::int64_t(u), useIds[u]);
        ++next;
    }
    return rc;
}

// Tells spent ids from a full disk, since SQLite reports both as SQLITE_FULL. The limit is
// 9223372036854775807, after which AUTOINCREMENT gives no more. When prepared for reading alone,
// or when the query fails, the answer is false.
bool ProjectRows::idsExhausted() {
    if (!highestId_) return false;
    std::int64_t highest = 0;
    const bool read = sqlite3_step(highestId_.get()) == SQLITE_ROW &&
                      sqlite::columnInteger(highestId_.get(), 0, highest);
    sqlite3_reset(highestId_.get());
    return read && highest == std::numeric_limits<std::int64_t>::max();
}

}  // namespace tarvesko::project
