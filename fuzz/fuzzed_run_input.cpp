// SPDX-License-Identifier: MIT
#include "fuzz/fuzzed_run_input.h"

#include <string>
#include <string_view>

#include "calc/material_catalogue.h"
#include "calc/method_table.h"

namespace tarvesko::fuzz {

// Turns any bytes, even none, into a run: switches first, then the ended texts in field order,
// then the list choices, which come last so that they override a text.
FuzzedRun decodeRun(const std::uint8_t* data, std::size_t size) {
    FuzzedRun run;
    const auto byteAt = [&](std::size_t i) -> unsigned { return i < size ? data[i] : 0; };
    const unsigned switches = byteAt(0);
    run.input.splitPaintingAndDrying = switches & 1;
    run.decimalSeparator = (switches & 2) ? ',' : '.';
    run.reportFails = switches & 16;

    std::string_view rest;
    // The size test keeps `size - 3` from wrapping round.
    if (size > 3) rest = std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3);
    CalculationInput& in = run.input;
    for (std::string* field :
         {&in.brand, &in.method, &in.annualMass, &in.paintingHours, &in.paintingMinutes,
          &in.workingDays, &in.sourceNumber, &in.dryingHours, &in.dryingMinutes}) {
        const std::size_t end = rest.find('\x1E');
        // A text without its end byte is dropped: after the three leading bytes, A, 0x1E, B sets
        // the brand to A and leaves the method and later fields alone.
        if (end == std::string_view::npos) break;
        *field = std::string(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    if (switches & 4) {
        const auto brands = MaterialCatalogue::brandList();
        in.brand = std::string(brands[byteAt(1) % brands.size()]);
    }
    if (switches & 8) {
        const auto methods = MethodTable::rows();
        in.method = std::string(methods[byteAt(2) % methods.size()].name);
    }
    return run;
}

}  // namespace tarvesko::fuzz
