// SPDX-License-Identifier: MIT
#pragma once

// A file of the whole plant written as its sources are computed: the plant's writer hands each
// source to every such file once, in the project's order, and asks each to finish after the
// last; a file's calls come one after the other, though not always from the same thread (each
// file may be written on a thread of its own). A file keeps only what it still has to write (its
// rows, its totals), never the sources' outcomes, so that a plant of any size is written in the
// memory of its rows.

#include <any>
#include <cstddef>
#include <memory>
#include <string>

#include "files/output_folder.h"
#include "project/project.h"
#include "project/project_run.h"

namespace tarvesko::report {
class ReportSink;
}

namespace tarvesko::project {

class PlantSink {
  public:
    virtual ~PlantSink() = default;

    // The file's name in the plant's folder.
    virtual std::string_view name() const = 0;

    // Source `index` of the project and its outcome; the outcome is gone after the call.
    virtual void add(std::size_t index, const Source& source, const SourceOutcome& outcome) = 0;

    // What the file lays out of a source before it is added, on any thread and for several
    // sources at once: it reads nothing of the file but what was given when it was made, so that
    // a plant's writer can lay its sources out side by side. Nothing by default.
    virtual std::any prepare(std::size_t, const Source&, const SourceOutcome&) const { return {}; }

    // What a file that holds each source's report, as the report's own file shows it, lays out
    // of it from the pieces of the report's sections (report/report_sink.h).
    class ReportReader {
      public:
        virtual ~ReportReader() = default;
        // Given the source's report, each piece once.
        virtual report::ReportSink& sink() = 0;
        // What prepare() gives for the source, once the report is read.
        virtual std::any prepared() = 0;
    };
    // The reader of the source's report, or nullptr (by default): a plant's writer that renders
    // the source's report for its file with the footer this file was made with gives the same
    // report to the reader as it renders it, so that the sections run once for both, and takes
    // the reader's prepared() in place of prepare(). The same threads and reading as prepare().
    virtual std::unique_ptr<ReportReader> reportReader(std::size_t, const Source&,
                                                       const SourceOutcome&) const {
        return nullptr;
    }
    // add() with what prepare() gave for the source, or nothing when it was not asked.
    virtual void addPrepared(std::size_t index, const Source& source, const SourceOutcome& outcome,
                             std::any) {
        add(index, source, outcome);
    }

    // After the last source: the file is put in `folder` under name() as a report is put in
    // place. False, and `message` saying why in Russian naming the path, when it could not be
    // written.
    virtual bool finish(const OutputFolder& folder, const Plant& plant, const Totals& plantGross,
                        std::string& message) = 0;
};

}  // namespace tarvesko::project
