// SPDX-License-Identifier: MIT
#pragma once

// A document's blocks as a scratch file keeps them between their coming and their layout: a
// paragraph, the start of a table or a table's row per record, in this machine's byte order (the
// file is the process's own and never outlives it).

#include <cstdio>
#include <string>

#include "export/document_model.h"

namespace tarvesko::exports {

enum class RecordKind : char { Paragraph = 'P', TableStart = 'T', Row = 'R' };

void appendParagraphRecord(std::string& out, const Paragraph& paragraph);
void appendTableStartRecord(std::string& out);
void appendRowRecord(std::string& out, const TableRow& row);

// Reads the records of a file from where it stands.
class RecordReader {
  public:
    explicit RecordReader(std::FILE* file) : file_(file) {}

    // The next record into `paragraph` or `row` as its kind says; false at the end of the file
    // and when what stands there is no record (failed() then).
    bool next(RecordKind& kind, Paragraph& paragraph, TableRow& row);
    bool failed() const { return failed_; }

  private:
    bool bytes(void* to, std::size_t count);
    bool flag(bool& value);
    bool number(int& value);
    bool count(std::size_t& value);
    bool text(std::string& value);
    bool paragraphOf(Paragraph& paragraph);

    std::FILE* file_;
    bool failed_ = false;
};

}  // namespace tarvesko::exports
