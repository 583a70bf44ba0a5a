// SPDX-License-Identifier: MIT
// Number conversions on any bytes: the typed text's leading number and where it ends, its
// canonical text with either separator, and that text read back.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "calc/numbers.h"
#include "fuzz/canonical_text.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/leading_number_reference.h"

namespace {

using namespace tarvesko;
using namespace tarvesko::fuzz;

std::string describe(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g (%a)", x, x);
    return buffer;
}

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void checkFormatting(double x) {
    const double rounded = roundedTo15Digits(x);
    const std::string point = formatNumber(x, '.');
    for (const char separator : {'.', ','}) {
        const std::string text = formatNumber(x, separator);
        check(isCanonicalText(text, separator, rounded), "formatNumber gives a canonical text",
              describe(x) + " -> " + text);
        const double back = numberOf(text, separator);
        check(back == rounded, "numberOf(formatNumber(x)) is x rounded to 15 digits",
              describe(x) + " -> " + text + " -> " + describe(back) + ", wanted " +
                  describe(rounded));
        // Within 5E+292 of the largest double, 15 digits round past it and read back as an
        // infinity, whose text is "0"; the run's result check catches such values.
        if (std::isfinite(back))
            check(formatNumber(back, separator) == text, "the canonical text is a fixed point",
                  text);
        std::string pointed = text;
        for (char& c : pointed)
            if (c == separator) c = '.';
        check(pointed == point, "the separators differ only in the separator", text + " " + point);
    }
    // Typed back into a field, the canonical text gives the value it stands for.
    check(parseLeadingNumber(point) == rounded, "typed canonical text reads back", point);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double typed = parseLeadingNumber(text);
    const double reference = referenceLeadingNumber(text);
    check(sameValue(typed, reference), "parseLeadingNumber agrees with strtod on the prefix",
          describe(typed) + " vs " + describe(reference));
    const std::string packed = withoutDroppedBlanks(text);
    check(leadingNumberLength(packed) == referenceNumberLength(packed),
          "the number read ends where the reference's prefix ends", packed);
    check(fractionAfterComma(text) == referenceFractionAfterComma(text),
          "a comma and a digit after the number are seen as the reference sees them", packed);
    checkFormatting(typed);
    // The bytes as a double reach every value, NaNs and subnormals included.
    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        checkFormatting(raw);
    }
    return 0;
}
