// SPDX-License-Identifier: MIT
#include "project/outputs/plant_outputs.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "project/outputs/inventory_files.h"
#include "project/outputs/plant_payment.h"
#include "project/outputs/plant_source_report.h"
#include "project/outputs/plant_summary.h"
#include "project/outputs/report_file_names.h"
#include "project/outputs/task_threads.h"

namespace tarvesko::project {
namespace {

using Computed = std::vector<std::pair<std::size_t, SourceOutcome>>;
using Sinks = std::vector<std::unique_ptr<PlantSink>>;

// What finishing one of the plant's files came to.
struct Finished {
    bool written = false;
    std::string message;
};

// Each of the plant's files told, in their order.
void tellFinished(const OutputFolder& folder, const OutputEvents& events, const Sinks& sinks,
                  const std::vector<Finished>& finished) {
    if (!events.summary) return;
    for (std::size_t i = 0; i < sinks.size(); ++i)
        events.summary(folder.pathOf(sinks[i]->name()), finished[i].written, finished[i].message);
}

}  // namespace

Sinks plantSinks(const OutputFolder& folder, const Plant& plant, const ReportFooter& footer) {
    Sinks sinks;
    sinks.push_back(summaryCsvSink(folder));
    sinks.push_back(summaryWorkbookSink(folder, plant));
    for (std::unique_ptr<PlantSink>& sink : inventorySinks(folder, plant, footer))
        sinks.push_back(std::move(sink));
    return sinks;
}

// A report whose file is being put in place: what its event tells once it is.
struct PlantOutputStream::Pending {
    std::shared_ptr<const Job> job;
    std::string path;
    std::future<bool> written;
};

// A source as a worker makes it ready: computed, its report rendered, laid out for each of the
// plant's files.
struct PlantOutputStream::Job {
    std::size_t index;
    bool known = false;  // the outcome came with the source
    Source source;
    std::string name;
    SourceOutcome outcome;
    std::string report;
    std::vector<std::any> prepared;  // a sink's each, in the sinks' order
    std::promise<void> readyPromise;
    std::future<void> ready = readyPromise.get_future();
};

namespace {

// Reports rendered ahead of the disk: enough to keep it busy while the next are computed, few
// enough to hold.
constexpr std::size_t kReportsAhead = 4;

// Reports told at a time once too many are under way: the thread that tells them waits for the
// newest of them, and so is woken once for all, while the disk has the rest to go on with.
constexpr std::size_t kReportsTold = 3;
static_assert(kReportsTold <= kReportsAhead);

// Sources a plant's file may have waiting: enough to even out the sources' sizes, few enough to
// hold.
constexpr std::size_t kSourcesBehind = 32;

// Sources a plant's file takes at a time once it has caught up: most files take a source in far
// less time than it takes to wake their thread for it.
constexpr std::size_t kSourcesBatched = 8;

// Sources the workers take at a time once they have caught up: a source is made ready in less
// time than a wakening of a worker for it costs. The thread that waits for one hurries them.
constexpr std::size_t kSourcesMadeAtOnce = 3;

// The workers: the machine's cores but for the thread that hands sources on and the one that
// puts reports in place; a few more would only wait for the disk.
std::size_t workerCount() {
    const std::size_t cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores > 2 ? cores - 2 : 1, 1, 12);
}

}  // namespace

PlantOutputStream::PlantOutputStream(const OutputFolder& folder, Plant plant, char decimalSeparator,
                                     ReportFooter footer, OutputEvents events, Scope scope)
    : folder_(folder),
      plant_(withPaymentYear(std::move(plant), yearNow())),
      decimalSeparator_(decimalSeparator),
      footer_(std::move(footer)),
      events_(std::move(events)),
      sinks_(scope == Scope::WholePlant ? plantSinks(folder_, plant_, footer_) : Sinks()),
      gross_(plantGross({})),
      putter_(std::make_unique<TaskThreads>()) {
    events_.known = nullptr;
    // Each of the plant's files is written on a thread of its own, a few sources behind at most.
    for (std::size_t i = 0; i < sinks_.size(); ++i)
        lanes_.push_back(std::make_unique<TaskThreads>(1, kSourcesBehind, kSourcesBatched));
    const std::size_t count = workerCount();
    sourcesAhead_ = 2 * count;
    workers_ = std::make_unique<TaskThreads>(count, 0, kSourcesMadeAtOnce);
}

void PlantOutputStream::makeReady(Job& job) const {
    if (!job.known) job.outcome = computeSource(job.source, decimalSeparator_);
    // The files that hold the source's report (the plant's document) read it as it is rendered
    // for its own file: its sections run once for them all. The sinks were made with footer_.
    std::vector<std::unique_ptr<PlantSink::ReportReader>> readers(sinks_.size());
    std::vector<report::ReportSink*> reading;
    for (std::size_t i = 0; i < sinks_.size(); ++i)
        if ((readers[i] = sinks_[i]->reportReader(job.index, job.source, job.outcome)))
            reading.push_back(&readers[i]->sink());
    job.report = renderSourceReport(job.source, job.outcome, footer_, reading);
    job.prepared.reserve(sinks_.size());
    for (std::size_t i = 0; i < sinks_.size(); ++i)
        job.prepared.push_back(readers[i] ? readers[i]->prepared()
                                          : sinks_[i]->prepare(job.index, job.source, job.outcome));
    job.readyPromise.set_value();
}

PlantOutputStream::~PlantOutputStream() {
    // The sources given to the workers are made ready all the same, and dropped; what the
    // plant's files were given is written into them, and the files dropped unfinished; the
    // reports under way are written all the same, their events not told.
    workers_.reset();
    lanes_.clear();
    putter_.reset();
}

bool PlantOutputStream::add(const Source& source, const SourceOutcome* known) {
    return addNamed(source, names_.next(source.number), known);
}

bool PlantOutputStream::stopRequested() {
    stopped_ = stopped_ || (events_.stop && events_.stop());
    return stopped_;
}

bool PlantOutputStream::addNamed(const Source& source, std::string reportName,
                                 const SourceOutcome* known) {
    if (stopRequested()) return false;
    auto job = std::make_shared<Job>();
    job->index = added_++;
    job->source = source;
    job->name = std::move(reportName);
    if (known) {
        job->outcome = *known;
        job->known = true;
    }
    workers_->give([this, job] { makeReady(*job); });
    making_.push_back(std::move(job));
    while (making_.size() > sourcesAhead_) takeOldest();
    return true;
}

void PlantOutputStream::takeOldest() {
    const std::shared_ptr<Job> job = std::move(making_.front());
    making_.pop_front();
    if (job->ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        workers_->hurry();
    job->ready.wait();
    auto written = std::make_shared<std::promise<bool>>();
    std::future<bool> putting = written->get_future();
    auto report = std::make_shared<std::string>(std::move(job->report));
    putter_->give([this, written, report, name = job->name] {
        written->set_value(folder_.put(name, *report));
    });
    // Each file takes its own of what the workers laid out; the source and its outcome are
    // only read, by them all at once.
    for (std::size_t i = 0; i < sinks_.size(); ++i)
        lanes_[i]->give([this, job, i] {
            sinks_[i]->addPrepared(job->index, job->source, job->outcome,
                                   std::move(job->prepared[i]));
        });
    addToPlantGross(gross_, job->outcome);
    pending_.push_back({job, folder_.pathOf(job->name), std::move(putting)});
    if (pending_.size() > kReportsAhead) {
        // The reports are put in place in their order: once this one is, so are the older.
        pending_[kReportsTold - 1].written.wait();
        for (std::size_t i = 0; i < kReportsTold; ++i) tellOldest();
    }
}

void PlantOutputStream::tellOldest() {
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    const bool written = oldest.written.get();
    if (events_.report)
        events_.report(oldest.job->index, oldest.job->outcome, oldest.path, written);
}

void PlantOutputStream::finish() {
    while (!making_.empty()) takeOldest();
    while (!pending_.empty()) tellOldest();
    // A stream of the reports alone has no plant's files to finish.
    if (!sinks_.empty() && !stopRequested()) {
        // The plant's files are finished side by side, each on its thread, and told in order.
        std::vector<Finished> finished(sinks_.size());
        for (std::size_t i = 0; i < sinks_.size(); ++i)
            lanes_[i]->give([this, i, &finished] {
                finished[i].written =
                    sinks_[i]->finish(folder_, plant_, gross_, finished[i].message);
            });
        for (const std::unique_ptr<TaskThreads>& lane : lanes_) lane->wait();
        tellFinished(folder_, events_, sinks_, finished);
    }
    for (const std::unique_ptr<TaskThreads>& lane : lanes_) lane->wait();
    lanes_.clear();
    sinks_.clear();
}

Computed writePlantOutputs(const OutputFolder& folder, const Project& project,
                           char decimalSeparator, const ReportFooter& footer,
                           const OutputEvents& events,
                           const std::optional<std::vector<std::size_t>>& only) {
    std::vector<std::size_t> places;
    if (only) {
        places = *only;
    } else {
        places.resize(project.sources.size());
        for (std::size_t i = 0; i < places.size(); ++i) places[i] = i;
    }
    // The stream counts its sources in the order added; the caller's events name their places.
    Computed computed;
    computed.reserve(places.size());
    OutputEvents told;
    told.report = [&](std::size_t added, const SourceOutcome& outcome, const std::string& path,
                      bool written) {
        computed.emplace_back(places[added], outcome);
        if (events.report) events.report(places[added], outcome, path, written);
    };
    told.summary = events.summary;
    told.stop = events.stop;
    const std::vector<std::string> names = sourceReportFileNames(project);
    PlantOutputStream stream(
        folder, project.plant, decimalSeparator, footer, std::move(told),
        only ? PlantOutputStream::Scope::ReportsOnly : PlantOutputStream::Scope::WholePlant);
    for (std::size_t place : places) {
        const SourceOutcome* known = events.known ? events.known(place) : nullptr;
        if (!stream.addNamed(project.sources[place], names[place], known)) break;
    }
    stream.finish();
    return computed;
}

}  // namespace tarvesko::project
