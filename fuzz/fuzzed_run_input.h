// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include "calc/calculation_run.h"

namespace tarvesko::fuzz {

// One click of the calculate button, read from fuzzer bytes.
//
// Byte 0 holds switches: 1 split, 2 comma as decimal separator, 4 brand taken from the brand
// list, 8 method taken from the method list, 16 the report cannot be written. Byte 1 picks the
// brand and byte 2 the method from their lists (modulo the list's size). Then the texts of
// brand, method, annual mass, painting hours, painting minutes, working days, source number,
// drying hours and drying minutes follow, each ended by the byte 0x1E; a text that is not there
// keeps the window's initial text. A brand or method taken from its list ignores its text.
struct FuzzedRun {
    CalculationInput input;
    char decimalSeparator = '.';
    bool reportFails = false;
};

FuzzedRun decodeRun(const std::uint8_t* data, std::size_t size);

}  // namespace tarvesko::fuzz
