// SPDX-License-Identifier: MIT
#pragma once

// A hand-made compound file (the container of an .xls): a root entry and a "Workbook" stream
// entry with nothing in it, the stream's name length field set to `nameLength` (18, its
// name's bytes, in a sound file). A length beyond the field's 64 bytes makes FreeXL 1.0.6 read
// the name outside its buffer on the stack as it converts it.

#include <cstdint>
#include <string>

namespace tarvesko::testsupport {

std::string compoundFileBytes(std::uint16_t nameLength);

}  // namespace tarvesko::testsupport
