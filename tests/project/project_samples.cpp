// SPDX-License-Identifier: MIT
#include "tests/project/project_samples.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "calc/method_table.h"
#include "project/file/project_schema.h"

namespace tarvesko::testsupport {

using project::GasCleaning;
using project::MaterialUse;
using project::Project;
using project::Source;
using project::SourceKind;
using project::SourceParameters;

namespace {

// Builds "Цех 1-3" from "Цех", 1 and 3. With the variant and the index both in the text, a row
// that ends up in a wrong place or project is told apart by its wording.
std::string numbered(std::string_view text, int variant, int index) {
    return std::string(text) + " " + std::to_string(variant) + "-" + std::to_string(index);
}

// The outcome depends on the two arguments alone, so a test can build the same use again as its
// expected value. Both must not be negative: the remainders below would leave their ranges.
MaterialUse sampleUse(int variant, int index) {
    MaterialUse use;
    const auto methods = MethodTable::rows();
    use.input.brand = numbered("ПФ-115", variant, index);
    // The index walks through the methodology's rows and starts again after the last, so the name
    // is one the table knows.
    use.input.method = std::string(methods[static_cast<std::size_t>(index) % methods.size()].name);
    // Variant 1 and index 0 give "107.5".
    use.input.annualMass = std::to_string(100 + variant * 7 + index) + ".5";
    use.input.paintingHours = std::to_string(index % 24);
    use.input.paintingMinutes = std::to_string(variant % 60);
    // The remainder runs from 0 to 364, so the days stay within 1 to 365: index 364 with variant 1
    // wraps round to 1.
    use.input.workingDays = std::to_string(1 + (index + variant) % 365);
    // The number belongs to the source and is filled in when a run is set up; compareUse doesn't
    // look at it here.
    use.input.sourceNumber.clear();
    use.input.dryingHours = std::to_string(24 + variant);
    use.input.dryingMinutes = "00";
    use.input.splitPaintingAndDrying = (index + variant) % 2 == 1;
    // A snapshot the materials' rules allow, as every one this program saves: a user's entry
    // with its data and source, or a catalogue brand without data.
    MaterialSnapshot& material = use.material;
    material.brand = use.input.brand;
    // Gives the values 1 to 5, so 0 doesn't occur among the samples.
    material.kind = static_cast<MaterialKind>(1 + (index + variant) % 5);
    // Every third use has no data. Its share, contents and user source then keep their defaults,
    // since the block below is skipped.
    material.hasReferenceData = (index + variant) % 3 != 0;
    material.origin = material.hasReferenceData ? MaterialOrigin::User : MaterialOrigin::NoData;
    if (material.hasReferenceData) {
        // A thinner is volatile altogether. For the others the last term is at most 149 / 3, so
        // the share stays under 95.2 plus variant / 1024, within 100 for the small variants in
        // use. Thirds have no finite binary form, so a store that rounds would show.
        material.volatileShare = material.kind == MaterialKind::Thinner
                                     ? 100
                                     : 45.5 + variant / 1024.0 + (index % 150) / 3.0;
        // Neighbouring entries differ by 1/7, so swapped columns are noticed. Entry 0 of variant 1
        // and index 0 is 1/7 + 1/64, about 0.158.
        for (std::size_t i = 0; i < material.content.size(); ++i)
            material.content[i] =
                static_cast<double>(i + 1) / 7.0 + variant / 64.0 + (index % 97) / 256.0;
        material.userSource = numbered("Паспорт качества", variant, index);
    }
    return use;
}

// The decimal form has six significant digits, too few to tell close doubles apart: 0.1 + 0.2 and
// 0.3 both print as 0.3, but their bits end in 4 and 3.
std::string bitsOf(double value) {
    std::ostringstream text;
    text << value << " (bits " << std::hex << std::bit_cast<std::uint64_t>(value) << ")";
    return text.str();
}

// Keeps a failure message readable: the name of 100021 bytes in oddProject shows its first 200 and
// then its size. The cut counts bytes and may fall inside a character.
std::string clipped(const std::string& text) {
    return text.size() <= 200
               ? text
               : text.substr(0, 200) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Holds the first difference found. Once difference_ is not empty the later checks leave it alone,
// so callers can list their comparisons without testing after each one, and an empty string at the
// end means equality.
class Comparison {
  public:
    explicit Comparison(bool compareIds) : compareIds_(compareIds) {}
    const std::string& difference() const { return difference_; }

    // std::string compares by length and bytes, so a text cut at a zero byte counts as different.
    void text(const std::string& where, const std::string& expected, const std::string& actual) {
        if (difference_.empty() && expected != actual)
            difference_ =
                where + ": \"" + clipped(expected) + "\" against \"" + clipped(actual) + "\"";
    }
    // Compares the bits, because == would take -0.0 for 0.0 and would call a NaN different from
    // itself.
    void number(const std::string& where, double expected, double actual) {
        if (difference_.empty() &&
            std::bit_cast<std::uint64_t>(expected) != std::bit_cast<std::uint64_t>(actual))
            difference_ = where + ": " + bitsOf(expected) + " against " + bitsOf(actual);
    }
    // Also serves flags, enums and counts, which the callers widen to a signed 64-bit number.
    void integer(const std::string& where, std::int64_t expected, std::int64_t actual) {
        if (difference_.empty() && expected != actual)
            difference_ =
                where + ": " + std::to_string(expected) + " against " + std::to_string(actual);
    }
    // With compareIds off, ids are passed over, so a project built in memory can be compared with
    // one whose rows have been given ids.
    void id(const std::string& where, std::int64_t expected, std::int64_t actual) {
        if (compareIds_) integer(where + " id", expected, actual);
    }

  private:
    bool compareIds_;
    std::string difference_;
};

void compareUse(Comparison& c, const std::string& at, const MaterialUse& e, const MaterialUse& a) {
    c.id(at, e.id, a.id);
    c.text(at + " brand", e.input.brand, a.input.brand);
    c.text(at + " method", e.input.method, a.input.method);
    c.text(at + " annual mass", e.input.annualMass, a.input.annualMass);
    c.text(at + " painting hours", e.input.paintingHours, a.input.paintingHours);
    c.text(at + " painting minutes", e.input.paintingMinutes, a.input.paintingMinutes);
    c.text(at + " working days", e.input.workingDays, a.input.workingDays);
    c.text(at + " drying hours", e.input.dryingHours, a.input.dryingHours);
    c.text(at + " drying minutes", e.input.dryingMinutes, a.input.dryingMinutes);
    c.integer(at + " split", e.input.splitPaintingAndDrying, a.input.splitPaintingAndDrying);
    const MaterialSnapshot& em = e.material;
    const MaterialSnapshot& am = a.material;
    c.text(at + " snapshot brand", em.brand, am.brand);
    c.integer(at + " kind", static_cast<int>(em.kind), static_cast<int>(am.kind));
    c.number(at + " f_p", em.volatileShare, am.volatileShare);
    // Both arrays have the same fixed size, so the expected one's length serves for the two.
    for (std::size_t i = 0; i < em.content.size(); ++i)
        c.number(at + " content " + std::to_string(i), em.content[i], am.content[i]);
    c.integer(at + " has reference data", em.hasReferenceData, am.hasReferenceData);
    c.integer(at + " origin", static_cast<int>(em.origin), static_cast<int>(am.origin));
    c.text(at + " user source", em.userSource, am.userSource);
    c.text(at + " workshop", e.workshop, a.workshop);
    c.text(at + " section", e.section, a.section);
}

// Whether a value is given is compared first, so an absent height differs from a height of 0. The
// values are read when both exist.
void compareNumber(Comparison& c, const std::string& where, const std::optional<double>& expected,
                   const std::optional<double>& actual) {
    c.integer(where + " given", expected.has_value(), actual.has_value());
    if (expected && actual) c.number(where, *expected, *actual);
}

void compareFields(Comparison& c, const std::string& at, const Source& e, const Source& a) {
    const SourceParameters& ep = e.parameters;
    const SourceParameters& ap = a.parameters;
    c.integer(at + " kind", static_cast<int>(ep.kind), static_cast<int>(ap.kind));
    compareNumber(c, at + " height", ep.height, ap.height);
    compareNumber(c, at + " diameter", ep.diameter, ap.diameter);
    compareNumber(c, at + " length", ep.length, ap.length);
    compareNumber(c, at + " width", ep.width, ap.width);
    compareNumber(c, at + " x1", ep.x1, ap.x1);
    compareNumber(c, at + " y1", ep.y1, ap.y1);
    compareNumber(c, at + " x2", ep.x2, ap.x2);
    compareNumber(c, at + " y2", ep.y2, ap.y2);
    compareNumber(c, at + " velocity", ep.velocity, ap.velocity);
    compareNumber(c, at + " volume", ep.volume, ap.volume);
    compareNumber(c, at + " temperature", ep.temperature, ap.temperature);
    c.integer(at + " has cleaning", e.cleaning.has_value(), a.cleaning.has_value());
    // If one side alone has cleaning, the line above has already recorded it; if neither has,
    // nothing is left to compare. Going on would dereference an empty optional.
    if (!e.cleaning || !a.cleaning) return;
    c.text(at + " cleaning unit", e.cleaning->unit, a.cleaning->unit);
    c.number(at + " aerosol efficiency", e.cleaning->aerosolEfficiency,
             a.cleaning->aerosolEfficiency);
    c.number(at + " solvents efficiency", e.cleaning->solventsEfficiency,
             a.cleaning->solventsEfficiency);
    c.number(at + " coverage", e.cleaning->coverage, a.cleaning->coverage);
}

}  // namespace

// Equal arguments give equal projects, so a test can rebuild what it saved instead of keeping it.
// A count of 0 gives an empty list.
Project sampleProject(int sources, int usesPerSource, int variant) {
    Project project;
    project.plant.name = numbered("ОАО «Завод»", variant, 0);
    project.plant.notes = numbered("Инвентаризация", variant, 0);
    for (int s = 0; s < sources; ++s) {
        Source& source = project.sources.emplace_back();
        // Source 0 of variant 1 is "16001", of variant 2 "26001"; the numbers of neighbouring
        // variants don't meet below 10000 sources.
        source.number = std::to_string(6001 + s + variant * 10000);
        source.name = numbered("Окрасочная камера", variant, s);
        // Seven workshops are reused in turn, so sources share them as soon as there are more than
        // seven.
        source.workshop = numbered("Цех", variant, s % 7);
        source.simultaneous = (s + variant) % 2 == 0;
        source.notes = numbered("Вытяжка", variant, s);
        // The index runs on through the whole project: with 8 uses per source, use 3 of source 2
        // gets 2 * 8 + 3 = 19. Thus no two uses of a project are built from the same index.
        for (int u = 0; u < usesPerSource; ++u)
            source.uses.push_back(sampleUse(variant, s * usesPerSource + u));
    }
    return project;
}

// A project of values that survive only if they are stored unchanged: zero bytes, invalid UTF-8,
// quotes and SQL text, line ends, negative zeros, neighbouring doubles. Compare it after loading
// with differenceOf, which looks at bytes and bits.
Project oddProject() {
    using namespace std::string_literals;
    Project project;
    project.plant.name = "\xff\xfe invalid UTF-8 \xc3\x28 and \xed\xa0\x80 a surrogate"s;
    // The s suffix keeps the literal's full length; without it the string would end at the first
    // zero byte.
    project.plant.notes = "zero\0bytes\0\0inside\r\nCR LF\ttab 'quote'); DROP TABLE sources; --"s;
    project.plant.address = "г. Тула,\0 ул. «Заводская», д. 1\r\n"s;
    project.plant.performer = "\xff Инженер-эколог '; --"s;
    project.plant.paymentYear = 2029;
    project.plant.paymentCoefficient = 0.0000123;

    Source& odd = project.sources.emplace_back();
    odd.number = "\"№ 1\"\0"s;
    // The byte C0 never occurs in valid UTF-8, so this is both very long and undecodable up to its
    // readable tail.
    odd.name = std::string(100000, '\xc0') + "длинное имя";
    // Formatting directives and SQL parameter markers, which must come back as plain text.
    odd.workshop = "%s %n ?1 :name @x $y";
    odd.simultaneous = true;
    odd.notes = "";
    // Parameters at the edges of their rules, and doubles a lax store would change.
    const double kSmallest = std::numeric_limits<double>::denorm_min();
    // Filled by position, so a field added or moved in SourceParameters shifts the values. The
    // std::nullopt beside zeros checks that "not given" isn't stored as 0, and nextafter gives the
    // largest double below 1e8.
    odd.parameters = {
        SourceKind::Organised,    -0.0,    std::nullopt, 0.01, 0.1 + 0.2,          -1e8,
        std::nextafter(1e8, 0.0), 1.0 / 3, -0.0,         0.0,  46.000000000000007, -60};
    odd.cleaning = GasCleaning{"Гидрофильтр\0 «ГФ-1»"s, 100, -0.0, 0.1 + 0.2};
    // Doubles that a lax store would change, within the materials' rules (a share above 0 and up
    // to 100, contents adding up to at most 100): the first use, of a brand found nowhere, keeps
    // its zeros negative.
    const double shares[] = {kSmallest, 46.000000000000007, 0.1 + 0.2, 1e300 * 1e-300 / 3};
    const double contents[] = {-0.0, kSmallest, 0.1 + 0.2, 1e300 * 1e-300 / 3};
    const MaterialKind kinds[] = {MaterialKind::NoKind,  MaterialKind::Primer,
                                  MaterialKind::Enamel,  MaterialKind::Putty,
                                  MaterialKind::Varnish, MaterialKind::Thinner};
    const MaterialOrigin origins[] = {MaterialOrigin::Methodology, MaterialOrigin::NoData,
                                      MaterialOrigin::User};
    for (std::size_t i = 0; i < 6; ++i) {
        MaterialUse& use = odd.uses.emplace_back();
        use.input.brand = i == 0 ? ""s : "Эмаль\0ПФ"s + std::to_string(i);
        use.input.method = i == 1 ? "\x98\x99 not a method"s : "Пневматический"s;
        // These texts are kept as typed. A store that turned them into numbers would lose the
        // blanks, the decimal comma, the sign of "-0", and the digits of a number too large for 64
        // bits.
        use.input.annualMass = "1,5e3";
        use.input.paintingHours = " 4 ";
        use.input.paintingMinutes = "";
        use.input.workingDays = "-0";
        use.input.dryingHours = "\n";
        use.input.dryingMinutes = "99999999999999999999";
        use.input.splitPaintingAndDrying = i % 2 == 0;
        MaterialSnapshot& material = use.material;
        material.kind = kinds[i];
        // Use 0 is forced to NoData; the rest take turns: 1 and 4 NoData, 2 and 5 User, 3
        // Methodology. Whether there is data, and a user source, follows from this.
        material.origin = i == 0 ? MaterialOrigin::NoData : origins[i % 3];
        material.hasReferenceData = material.origin != MaterialOrigin::NoData;
        // A brand of no list is kept as typed, whatever its bytes.
        material.brand = i == 0 ? "\xff\xfe \xc3\x28 \0"s : "Эмаль «ПФ-" + std::to_string(i) + "»";
        if (material.hasReferenceData) {
            material.volatileShare =
                material.kind == MaterialKind::Thinner ? 100 : shares[i % std::size(shares)];
            // Entry i gets the large value and the others cycle through the small ones: for use 2
            // entry 0 is 0.1 + 0.2, entry 1 about a third, entry 2 the 46 and entry 3 the smallest
            // double.
            for (std::size_t c = 0; c < material.content.size(); ++c)
                material.content[c] =
                    c == i ? 46.000000000000007 : contents[(i + c) % std::size(contents)];
        } else {
            // Equal to zero under ==, so a lost sign shows only in the bit comparison.
            material.volatileShare = -0.0;
            material.content.fill(i == 0 ? -0.0 : 0.0);
        }
        if (material.origin == MaterialOrigin::User)
            material.userSource = "ТУ 6-10-1642-77 «с изм. 1»";
        use.workshop = i == 2 ? "Цех № 2\0"s : "";
        use.section = i == 3 ? "\xc3\x28 участок окраски" : "";
    }
    // Adding a source may move the existing ones in memory, so the reference odd is not used from
    // here on.
    project.sources.emplace_back();  // no uses, every text empty
    Source& last = project.sources.emplace_back();
    last.number = "2";
    last.parameters.kind = SourceKind::Unorganised;
    last.parameters.diameter = 0.5;
    // The ends of the range, 0 and 100, next to the fractions of the first source.
    last.cleaning = GasCleaning{"ПУ-1", 0, 0, 100};
    // 9 + 9 is divisible by 3, so this use comes without reference data.
    last.uses.push_back(sampleUse(9, 9));
    return project;
}

// Builds a file of schema version 1 by hand, for loading to be compared with version1Project. The
// values stand in both functions and have to be changed together.
std::string version1Sql() {
    std::string contents;
    // Each column brings its own leading comma, so the list fits in after volatile_share without
    // one there; values and zeros are built the same way.
    for (std::string_view column : project::kContentColumns) (contents += ", ") += column;
    std::string values, zeros;
    for (std::size_t i = 0; i < project::kContentColumns.size(); ++i) {
        // Gives 1.25, 2.25 and so on, a different number for each column. Quarters are exact in
        // binary, so the text converts to the very double version1Project holds.
        values += ", " + std::to_string(i + 1) + ".25";
        zeros += ", 0";
    }
    const std::string useColumns =
        "id, source, position, brand, method, annual_mass, painting_hours, painting_minutes, "
        "working_days, drying_hours, drying_minutes, split, material_brand, material_kind, "
        "volatile_share" +
        contents + ", has_reference_data, origin, user_source";
    // The first migration alone runs, as it must create the tables before the rows go in. UPDATE
    // changes an existing plant row and adds none. Source 7 is inserted before source 3 but has
    // position 1, so the loaded order must be 3, then 7. The version is set last, after the
    // contents it describes.
    return "PRAGMA application_id = " + std::to_string(project::kApplicationId) + ";" +
           std::string(project::projectMigrations()[0]) +
           "UPDATE plant SET name = 'ОАО «Завод»', notes = 'Инвентаризация 2024';"
           "INSERT INTO sources (id, position, number, name, workshop, simultaneous, notes) "
           "VALUES (7, 1, '6002', 'Камера 2', 'Цех 1', 0, ''), "
           "(3, 0, '6001', 'Камера 1', 'Цех 2', 1, 'Вытяжка');"
           "INSERT INTO uses (" +
           useColumns +
           ") VALUES (11, 3, 0, 'ПФ-115', 'Пневматический', '470.5', '4', '30', '250', '24', "
           "'0', 1, 'ПФ-115', 'enamel', 45.5" +
           values +
           ", 1, 'user', 'Паспорт качества'), "
           "(12, 7, 0, 'Марка', 'Пневматический', '1', '2', '3', '4', '5', '6', 0, 'Марка', "
           "'none', 0" +
           zeros +
           ", 0, 'no-data', '');"
           "PRAGMA user_version = 1;";
}

// Carries the ids from the SQL, so it can be compared with ids on. Fields that the SQL doesn't set
// keep their defaults.
Project version1Project() {
    Project project;
    project.plant.name = "ОАО «Завод»";
    project.plant.notes = "Инвентаризация 2024";
    Source& first = project.sources.emplace_back();
    first.id = 3;
    first.number = "6001";
    first.name = "Камера 1";
    first.workshop = "Цех 2";
    first.simultaneous = true;
    first.notes = "Вытяжка";
    MaterialUse& use = first.uses.emplace_back();
    use.id = 11;
    // By position; the empty seventh text is the source number, which has no column among the
    // uses.
    use.input = {"ПФ-115", "Пневматический", "470.5", "4", "30", "250", "", "24", "0", true};
    use.material.brand = "ПФ-115";
    use.material.kind = MaterialKind::Enamel;
    use.material.volatileShare = 45.5;
    for (std::size_t i = 0; i < use.material.content.size(); ++i)
        use.material.content[i] = static_cast<double>(i + 1) + 0.25;
    use.material.hasReferenceData = true;
    use.material.origin = MaterialOrigin::User;
    use.material.userSource = "Паспорт качества";
    Source& second = project.sources.emplace_back();
    second.id = 7;
    second.number = "6002";
    second.name = "Камера 2";
    second.workshop = "Цех 1";
    MaterialUse& other = second.uses.emplace_back();
    other.id = 12;
    other.input = {"Марка", "Пневматический", "1", "2", "3", "4", "", "5", "6", false};
    // Kind, share and contents are left at their defaults, which have to match the 'none' and the
    // zeros in the SQL.
    other.material.brand = "Марка";
    other.material.origin = MaterialOrigin::NoData;
    return project;
}

// Returns an empty string for equal projects, otherwise the first difference with its place,
// expected value first, such as "source 0 use 1 kind: 2 against 3".
std::string differenceOf(const Project& expected, const Project& actual, bool compareIds) {
    Comparison c(compareIds);
    c.text("plant name", expected.plant.name, actual.plant.name);
    c.text("plant notes", expected.plant.notes, actual.plant.notes);
    c.text("plant address", expected.plant.address, actual.plant.address);
    c.text("plant performer", expected.plant.performer, actual.plant.performer);
    c.integer("plant payment year", expected.plant.paymentYear.value_or(0),
              actual.plant.paymentYear.value_or(0));
    c.number("plant payment coefficient", expected.plant.paymentCoefficient,
             actual.plant.paymentCoefficient);
    c.integer("number of sources", static_cast<std::int64_t>(expected.sources.size()),
              static_cast<std::int64_t>(actual.sources.size()));
    // A different number of sources has been recorded just above and keeps the loop from starting,
    // so actual.sources[s] stays within bounds. The same test ends the loop after the first source
    // that differs.
    for (std::size_t s = 0; s < expected.sources.size() && c.difference().empty(); ++s) {
        const Source& e = expected.sources[s];
        const Source& a = actual.sources[s];
        const std::string at = "source " + std::to_string(s);
        c.id(at, e.id, a.id);
        c.text(at + " number", e.number, a.number);
        c.text(at + " name", e.name, a.name);
        c.text(at + " workshop", e.workshop, a.workshop);
        c.integer(at + " simultaneous", e.simultaneous, a.simultaneous);
        c.text(at + " notes", e.notes, a.notes);
        compareFields(c, at, e, a);
        c.integer(at + " number of uses", static_cast<std::int64_t>(e.uses.size()),
                  static_cast<std::int64_t>(a.uses.size()));
        // Guarded like the outer loop: unequal numbers of uses stop it before a.uses is indexed.
        for (std::size_t u = 0; u < e.uses.size() && c.difference().empty(); ++u)
            compareUse(c, at + " use " + std::to_string(u), e.uses[u], a.uses[u]);
    }
    return c.difference();
}

}  // namespace tarvesko::testsupport
