// SPDX-License-Identifier: MIT
#pragma once

// The files of a plant in a folder of the program's own: every source's report and the plant's
// summary, as the window's «Рассчитать все», its «Открыть отчет» and tarvesko-calc --project
// --output-dir write them — in one order, by one loop, so that they cannot drift apart.

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/output_folder.h"
#include "project/outputs/plant_sink.h"
#include "project/outputs/report_file_names.h"
#include "project/outputs/task_threads.h"
#include "project/project_run.h"
#include "report/report_writer.h"

namespace tarvesko::project {

// What the writing tells as it goes; any of them may be left empty. They are called on the
// thread that writes.
struct OutputEvents {
    // After each source's report: the source's place in the project, its outcome, the report's
    // path (as messages name it) and whether the report was written there.
    std::function<void(std::size_t source, const SourceOutcome& outcome, const std::string& path,
                       bool written)>
        report;
    // After each file of the summary: its path, whether it was written and, if not, why (in
    // Russian, naming the path).
    std::function<void(const std::string& path, bool written, const std::string& message)> summary;
    // Asked before each source and before the summary: true stops there, and no summary is
    // written.
    std::function<bool()> stop;
    // The outcome the caller already has of a source, or nullptr: a source it has is written
    // from that outcome, not computed again.
    std::function<const SourceOutcome*(std::size_t source)> known;
};

// The files of the whole plant in its folder, in the order they are finished: kSummaryCsvName,
// kSummaryWorkbookName, then the inventory's (inventorySinks). Each is fed every source as it
// is computed (project/plant_sink.h).
std::vector<std::unique_ptr<PlantSink>> plantSinks(const OutputFolder& folder, const Plant& plant,
                                                   const ReportFooter& footer);

// The one way a plant's files are written, whoever asks: the command, for a plant read from its
// file a source at a time, and the window, for the plant it holds (through writePlantOutputs).
// add() gives a source to worker threads, which compute it (unless the caller has its outcome),
// render its report and lay it out for each of the plant's files (PlantSink::prepare) side by
// side; the sources are then handed to the plant's files in their order, and each report put in
// place on a thread of its own, so that the next sources are made while the disk syncs this
// one's file. finish() puts the plant's files in place after the last. Nothing of a source is
// kept once its report is written but what the plant's files need, so the memory it takes is
// that of a few reports and the files' rows, not of the plant. The events come in the sources'
// order, each report's a few sources late, on the thread that calls add() and finish(); the
// sources' indexes count from 0 in the order added; `known` is not asked (add() is given the
// outcome instead). Dropped unfinished, it waits for the reports under way and leaves none of
// the plant's files.
class PlantOutputStream {
  public:
    // What is written: every source's report and the plant's files, or the reports alone (a
    // part of the plant, whose files are of the whole plant).
    enum class Scope { WholePlant, ReportsOnly };

    PlantOutputStream(const OutputFolder& folder, Plant plant, char decimalSeparator,
                      ReportFooter footer, OutputEvents events, Scope scope = Scope::WholePlant);
    ~PlantOutputStream();
    PlantOutputStream(const PlantOutputStream&) = delete;
    PlantOutputStream& operator=(const PlantOutputStream&) = delete;

    // False, and nothing done, once events.stop has said to stop. With `known`, the source is
    // written from that outcome (copied), not computed again.
    bool add(const Source& source, const SourceOutcome* known = nullptr);
    // The same under the report's name `reportName`: for a part of a plant, whose reports keep
    // the names the whole plant gives them (sourceReportFileNames).
    bool addNamed(const Source& source, std::string reportName, const SourceOutcome* known);
    void finish();

  private:
    struct Job;
    struct Pending;
    // A worker's part of a source: computed, its report rendered, laid out for each of the
    // plant's files. Reads only what is fixed before the first source: the separator, the
    // footer, the sinks' prepare(), which reads only what each sink was made with.
    void makeReady(Job& job) const;
    // Whether events.stop has said to stop, now or before.
    bool stopRequested();
    // The oldest source being made ready waited for and handed to the plant's files, its report
    // to the putter.
    void takeOldest();
    // The oldest report under way waited for and told.
    void tellOldest();

    const OutputFolder& folder_;
    Plant plant_;
    char decimalSeparator_;
    ReportFooter footer_;
    OutputEvents events_;
    std::vector<std::unique_ptr<PlantSink>> sinks_;
    ReportFileNamer names_;
    Totals gross_;
    std::size_t added_ = 0;
    bool stopped_ = false;
    std::size_t sourcesAhead_ = 0;
    std::deque<std::shared_ptr<Job>> making_;
    std::deque<Pending> pending_;
    std::unique_ptr<TaskThreads> putter_;  // puts the reports in place
    // Each of the plant's files written on a thread of its own, in the order of sinks_.
    std::vector<std::unique_ptr<TaskThreads>> lanes_;
    std::unique_ptr<TaskThreads> workers_;  // last: they end before what they read goes
};

// The plant the caller holds through PlantOutputStream: its sources (those the caller does not
// know already are computed) and their reports into `folder` under the names of
// sourceReportFileNames, in the project's order, then the plant's files (plantSinks). With
// `only`, just those sources (indexes, in that order) and no plant's files, which are of the
// whole plant. A file that cannot be written is told and the rest written all the same. The
// events' indexes are the sources' places in the project; a stop ends the adding, and the
// sources already under way are written and told. Returns the outcomes, with the index of each,
// in the order written.
std::vector<std::pair<std::size_t, SourceOutcome>> writePlantOutputs(
    const OutputFolder& folder, const Project& project, char decimalSeparator,
    const ReportFooter& footer, const OutputEvents& events,
    const std::optional<std::vector<std::size_t>>& only = std::nullopt);

}  // namespace tarvesko::project
