// SPDX-License-Identifier: MIT
#include "viewer/report_contents_wire.h"

#include <array>
#include <cmath>

namespace tarvesko::viewer {
namespace {

using wire::putByte;
using wire::putBytes;
using wire::putDouble;
using wire::putNumber;
using wire::Reader;

// The order here is the order on the link: putInput and readInput both walk this list, and no
// field carries a name. Adding, removing or moving an entry changes the message, so
// kProtocolVersion must change with it. The same holds for the lists below.
constexpr std::array kTexts = {
    &CalculationInput::brand,           &CalculationInput::method,
    &CalculationInput::annualMass,      &CalculationInput::paintingHours,
    &CalculationInput::paintingMinutes, &CalculationInput::workingDays,
    &CalculationInput::sourceNumber,    &CalculationInput::dryingHours,
    &CalculationInput::dryingMinutes,
};

// This order is its own and need not follow kTexts: the working days come last here but sixth
// there.
constexpr std::array kNumbers = {
    &InputNumbers::annualMass,  &InputNumbers::paintingHours, &InputNumbers::paintingMinutes,
    &InputNumbers::dryingHours, &InputNumbers::dryingMinutes, &InputNumbers::workingDays,
};

// One byte each on the link, in this order.
constexpr std::array kFlags = {
    &InputErrorFlags::selectionMissing, &InputErrorFlags::tooManyDays,
    &InputErrorFlags::tooFewDays,       &InputErrorFlags::zeroDays,
    &InputErrorFlags::inputOutOfRange,  &InputErrorFlags::commaFractionIgnored,
    &InputErrorFlags::zeroPaintingTime, &InputErrorFlags::zeroDryingTime,
    &InputErrorFlags::resultOutOfRange, &InputErrorFlags::reportNotWritten,
    &InputErrorFlags::noReferenceData,
};

constexpr std::array kResultValues = {
    &CalculationResult::dailyMassKg,       &CalculationResult::paintingSeconds,
    &CalculationResult::dryingSeconds,     &CalculationResult::aerosolTotal,
    &CalculationResult::aerosolDryPercent, &CalculationResult::aerosolDryFraction,
    &CalculationResult::aerosolGross,      &CalculationResult::aerosolMaxOneTime,
};

// Written for one substance after another, so all six values of a substance stand together.
constexpr std::array kEmissionValues = {
    &SubstanceEmission::grossPainting, &SubstanceEmission::grossDrying,
    &SubstanceEmission::grossTotal,    &SubstanceEmission::maxPainting,
    &SubstanceEmission::maxDrying,     &SubstanceEmission::maxCombined,
};

// The highest values readRun accepts before it casts a byte to the enumeration. An enumerator
// added with a larger value would be refused until these are moved.
constexpr auto kLastKind = static_cast<std::uint8_t>(MaterialKind::Thinner);
constexpr auto kLastOrigin = static_cast<std::uint8_t>(MaterialOrigin::User);

// Used twice for each run, for the texts as taken and for the texts as typed, so both have the
// same layout.
void putInput(std::string& out, const CalculationInput& input) {
    for (auto text : kTexts) putBytes(out, input.*text);
    putByte(out, input.splitPaintingAndDrying ? 1 : 0);
}

// Stops at the first field that fails and leaves `input` partly filled; the callers then drop the
// whole message.
bool readInput(Reader& in, CalculationInput& input) {
    for (auto text : kTexts)
        if (!in.bytes(input.*text)) return false;
    return in.flag(input.splitPaintingAndDrying);
}

// A number the run left in its inputs, a result or a material: always finite.
bool readFinite(Reader& in, double& value) { return in.real(value) && std::isfinite(value); }

// readRun must take the fields in exactly this order: nothing on the link marks where one ends and
// the next begins, so a swapped pair would be read as each other's values or fail much later.
void putRun(std::string& out, const RunOutcome& run) {
    putNumber(out, std::uint32_t(run.messages.size()));
    for (const std::string& message : run.messages) putBytes(out, message);
    // Any non-zero flag is written as 1, since Reader::flag refuses a byte above 1.
    for (auto flag : kFlags) putByte(out, run.flags.*flag ? 1 : 0);
    putInput(out, run.input);
    for (auto number : kNumbers) putDouble(out, run.numbers.*number);
    putInput(out, run.typed);

    const MaterialSnapshot& material = run.material;
    putBytes(out, material.brand);
    putByte(out, static_cast<std::uint8_t>(material.kind));
    putDouble(out, material.volatileShare);
    // No count goes ahead of these values: the reader fills as many as its own material holds, so
    // both ends must agree on the number. The substances of the result below travel the same way.
    for (double content : material.content) putDouble(out, content);
    putByte(out, material.hasReferenceData ? 1 : 0);
    putByte(out, material.listedTwice ? 1 : 0);
    putBytes(out, material.userSource);
    putByte(out, static_cast<std::uint8_t>(material.origin));

    // The method is a row of the compiled table, which both ends have: its name says which.
    putBytes(out, run.method.name);
    for (auto value : kResultValues) putDouble(out, run.result.*value);
    for (const SubstanceEmission& emission : run.result.substances)
        for (auto value : kEmissionValues) putDouble(out, emission.*value);
    putByte(out, std::uint8_t(run.decimalSeparator));
    // The bare count of the system clock's own ticks, with no unit written; both ends must be
    // built with the same tick length.
    const auto ticks = run.calculatedAt.time_since_epoch().count();
    wire::putNumber64(out, static_cast<std::uint64_t>(ticks));
}

// Expects a fresh `run`, since the messages are appended to what it holds. On false it is partly
// filled and must not be used.
bool readRun(Reader& in, RunOutcome& run) {
    std::uint32_t count = 0;
    if (!in.number(count)) return false;
    // The count is not used to reserve memory. Each message takes at least the four bytes of its
    // length, so a count larger than the frame can hold ends at a failed read.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string message;
        if (!in.bytes(message)) return false;
        run.messages.push_back(std::move(message));
    }
    for (auto flag : kFlags) {
        bool set = false;
        if (!in.flag(set)) return false;
        run.flags.*flag = set ? 1 : 0;
    }
    if (!readInput(in, run.input)) return false;
    for (auto number : kNumbers)
        if (!readFinite(in, run.numbers.*number)) return false;
    if (!readInput(in, run.typed)) return false;

    MaterialSnapshot& material = run.material;
    std::uint8_t kind = 0;
    // The range is tested on the byte, before the cast, so `material.kind` never holds a value
    // outside the enumeration's known ones.
    if (!in.bytes(material.brand) || !in.byte(kind) || kind > kLastKind ||
        !readFinite(in, material.volatileShare))
        return false;
    material.kind = static_cast<MaterialKind>(kind);
    for (double& content : material.content)
        if (!readFinite(in, content)) return false;
    std::uint8_t origin = 0;
    if (!in.flag(material.hasReferenceData) || !in.flag(material.listedTwice) ||
        !in.bytes(material.userSource) || !in.byte(origin) || origin > kLastOrigin)
        return false;
    material.origin = static_cast<MaterialOrigin>(origin);

    std::string method;
    if (!in.bytes(method)) return false;
    // The table is searched by name and the row found must bear that very name; otherwise the run
    // would be shown with a method it was not calculated by.
    run.method = findMethod(method);
    if (run.method.name != method) return false;
    for (auto value : kResultValues)
        if (!readFinite(in, run.result.*value)) return false;
    for (SubstanceEmission& emission : run.result.substances)
        for (auto value : kEmissionValues)
            if (!readFinite(in, emission.*value)) return false;
    std::uint8_t separator = 0;
    std::uint64_t ticks = 0;
    if (!in.byte(separator) || (separator != '.' && separator != ',') || !in.number64(ticks))
        return false;
    run.decimalSeparator = char(separator);
    using Ticks = std::chrono::system_clock::duration;
    // The cast back to a signed count undoes the one in putRun, so a time before the epoch
    // survives the trip as well.
    run.calculatedAt = std::chrono::system_clock::time_point(Ticks(static_cast<Ticks::rep>(ticks)));
    return true;
}

void putSummary(std::string& out, const SourceSummary& source) {
    putBytes(out, source.number);
    putBytes(out, source.name);
    putBytes(out, source.workshop);
    putByte(out, source.simultaneous ? 1 : 0);
    // Only the two numbers of each total travel. Which substance they belong to follows from their
    // place, and readSummary restores it from totalsOf.
    for (const SubstanceTotal& total : source.totals) {
        putDouble(out, total.gross);
        putDouble(out, total.maxOneTime);
    }
    putNumber(out, std::uint32_t(source.erroneousUses));
    putByte(out, source.cleaning ? 1 : 0);
    // Without a cleaning unit the summary ends at the 0 byte just written, and readSummary returns
    // at the same point.
    if (!source.cleaning) return;
    const CleaningSummary& cleaning = *source.cleaning;
    putBytes(out, cleaning.unit);
    putDouble(out, cleaning.aerosolEfficiency);
    putDouble(out, cleaning.solventsEfficiency);
    putDouble(out, cleaning.coverage);
    for (const SubstanceTotal& total : cleaning.emitted) {
        putDouble(out, total.gross);
        putDouble(out, total.maxOneTime);
    }
}

bool readSummary(Reader& in, SourceSummary& source) {
    if (!in.bytes(source.number) || !in.bytes(source.name) || !in.bytes(source.workshop) ||
        !in.flag(source.simultaneous))
        return false;
    // The substances stand in their fixed order: the aerosol, then the volatile ones.
    source.totals = totalsOf(CalculationResult{});
    // The number of totals comes from totalsOf, not from the frame; the loop only replaces their
    // values.
    for (SubstanceTotal& total : source.totals)
        if (!readFinite(in, total.gross) || !readFinite(in, total.maxOneTime)) return false;
    std::uint32_t erroneous = 0;
    if (!in.number(erroneous)) return false;
    source.erroneousUses = int(erroneous);
    bool cleaned = false;
    if (!in.flag(cleaned)) return false;
    if (!cleaned) return true;
    CleaningSummary& cleaning = source.cleaning.emplace();
    if (!in.bytes(cleaning.unit) || !readFinite(in, cleaning.aerosolEfficiency) ||
        !readFinite(in, cleaning.solventsEfficiency) || !readFinite(in, cleaning.coverage))
        return false;
    // Copied for the substances it names and their order; the loop below then overwrites both
    // numbers of each entry with the emission after cleaning.
    cleaning.emitted = source.totals;
    for (SubstanceTotal& total : cleaning.emitted)
        if (!readFinite(in, total.gross) || !readFinite(in, total.maxOneTime)) return false;
    return true;
}

}  // namespace

// The source comes before the runs, with a byte telling whether there is one, so a report of a
// single run costs only that byte.
void putContents(std::string& out, const ReportSubject& subject) {
    putByte(out, subject.source ? 1 : 0);
    if (subject.source) putSummary(out, *subject.source);
    putNumber(out, std::uint32_t(subject.runs.size()));
    for (const RunOutcome& run : subject.runs) putRun(out, run);
}

// Reads just the fields of the contents and does not ask whether `in` is at its end: bytes after
// the last run stay there for the caller to judge.
std::optional<ReportContents> readContents(Reader& in) {
    ReportContents contents;
    bool hasSource = false;
    std::uint32_t runs = 0;
    if (!in.flag(hasSource)) return std::nullopt;
    if (hasSource) {
        contents.source.emplace();
        if (!readSummary(in, *contents.source)) return std::nullopt;
    }
    if (!in.number(runs)) return std::nullopt;
    // As with the messages, nothing is reserved from the count: each run takes bytes from the
    // frame, so too large a count fails once they run out.
    for (std::uint32_t i = 0; i < runs; ++i) {
        RunOutcome& run = contents.runs.emplace_back();
        if (!readRun(in, run)) return std::nullopt;
    }
    // Each field can be in range and the whole still not make a report, so the parts are judged
    // together after all are read.
    if (!contents.valid()) return std::nullopt;
    // A source cannot have more erroneous uses than runs. The cast back to unsigned also catches a
    // count that became negative as an int: 0xFFFFFFFF is held as -1, compares as 4294967295 and
    // is refused.
    if (contents.source && std::uint32_t(contents.source->erroneousUses) > contents.runs.size())
        return std::nullopt;
    return contents;
}

}  // namespace tarvesko::viewer
