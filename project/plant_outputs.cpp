// SPDX-License-Identifier: MIT
#include "project/plant_outputs.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "project/inventory_files.h"
#include "project/plant_summary.h"
#include "project/report_file_names.h"
#include "project/source_report.h"

namespace tarvesko::project {
namespace {

using Computed = std::vector<std::pair<std::size_t, SourceOutcome>>;
using Sinks = std::vector<std::unique_ptr<PlantSink>>;

// One source: computed unless the caller has it, its report written and told, then handed to
// each of the plant's files.
SourceOutcome writeSource(const OutputFolder& folder, std::size_t index, const Source& source,
                          const std::string& name, char decimalSeparator,
                          const ReportFooter& footer, const OutputEvents& events, Sinks& sinks) {
    const SourceOutcome* had = events.known ? events.known(index) : nullptr;
    SourceOutcome outcome = had ? *had : computeSource(source, decimalSeparator);
    const bool written = writeSourceReport(folder, name, source, outcome, footer);
    if (events.report) events.report(index, outcome, folder.pathOf(name), written);
    for (const std::unique_ptr<PlantSink>& sink : sinks) sink->add(index, source, outcome);
    return outcome;
}

// After the last source: each of the plant's files put in place and told.
void finishSinks(const OutputFolder& folder, const Plant& plant, const Totals& gross,
                 const OutputEvents& events, Sinks& sinks) {
    if (events.stop && events.stop()) return;
    for (const std::unique_ptr<PlantSink>& sink : sinks) {
        std::string message;
        const bool written = sink->finish(folder, plant, gross, message);
        if (events.summary) events.summary(folder.pathOf(sink->name()), written, message);
    }
}

}  // namespace

Sinks plantSinks(const OutputFolder& folder, const Plant& plant, const ReportFooter& footer) {
    Sinks sinks;
    sinks.push_back(summaryCsvSink(folder));
    sinks.push_back(summaryWorkbookSink(folder, plant));
    for (std::unique_ptr<PlantSink>& sink : inventorySinks(folder, footer))
        sinks.push_back(std::move(sink));
    return sinks;
}

// A report whose file is being put in place: what its event tells once it is.
struct PlantOutputStream::Pending {
    std::size_t index;
    SourceOutcome outcome;
    std::string path;
    std::future<bool> written;
};

// Puts reports in place on a thread of its own, one after the other in the order given.
class PlantOutputStream::ReportPutter {
  public:
    explicit ReportPutter(const OutputFolder& folder)
        : folder_(folder), thread_([this] { run(); }) {}
    ~ReportPutter() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    ReportPutter(const ReportPutter&) = delete;
    ReportPutter& operator=(const ReportPutter&) = delete;

    std::future<bool> put(std::string name, std::string bytes) {
        Job job{std::move(name), std::move(bytes), {}};
        std::future<bool> written = job.written.get_future();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
        return written;
    }

  private:
    struct Job {
        std::string name;
        std::string bytes;
        std::promise<bool> written;
    };

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return ending_ || !jobs_.empty(); });
                // Every report given is written, even when the writing ends early.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job.written.set_value(folder_.put(job.name, job.bytes));
        }
    }

    const OutputFolder& folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool ending_ = false;
    std::thread thread_;  // last: it starts once the rest is in place
};

namespace {

// Reports rendered ahead of the disk: enough to keep it busy while the next are computed, few
// enough to hold.
constexpr std::size_t kReportsAhead = 4;

}  // namespace

PlantOutputStream::PlantOutputStream(const OutputFolder& folder, Plant plant, char decimalSeparator,
                                     ReportFooter footer, OutputEvents events)
    : folder_(folder),
      plant_(std::move(plant)),
      decimalSeparator_(decimalSeparator),
      footer_(std::move(footer)),
      events_(std::move(events)),
      sinks_(plantSinks(folder_, plant_, footer_)),
      gross_(plantGross({})),
      putter_(std::make_unique<ReportPutter>(folder_)) {
    events_.known = nullptr;
}

PlantOutputStream::~PlantOutputStream() {
    // The reports under way are written all the same (the putter's end), their events not told.
    putter_.reset();
}

bool PlantOutputStream::add(const Source& source) {
    stopped_ = stopped_ || (events_.stop && events_.stop());
    if (stopped_) return false;
    const std::size_t index = added_++;
    SourceOutcome outcome = computeSource(source, decimalSeparator_);
    const std::string name = names_.next(source.number);
    std::future<bool> written = putter_->put(name, renderSourceReport(source, outcome, footer_));
    for (const std::unique_ptr<PlantSink>& sink : sinks_) sink->add(index, source, outcome);
    addToPlantGross(gross_, outcome);
    pending_.push_back({index, std::move(outcome), folder_.pathOf(name), std::move(written)});
    while (pending_.size() > kReportsAhead) tellOldest();
    return true;
}

void PlantOutputStream::tellOldest() {
    Pending oldest = std::move(pending_.front());
    pending_.pop_front();
    const bool written = oldest.written.get();
    if (events_.report) events_.report(oldest.index, oldest.outcome, oldest.path, written);
}

void PlantOutputStream::finish() {
    while (!pending_.empty()) tellOldest();
    if (!stopped_) finishSinks(folder_, plant_, gross_, events_, sinks_);
    sinks_.clear();
}

Computed writePlantOutputs(const OutputFolder& folder, const Project& project,
                           char decimalSeparator, const ReportFooter& footer,
                           const OutputEvents& events,
                           const std::optional<std::vector<std::size_t>>& only) {
    std::vector<std::size_t> all;
    if (!only) {
        all.resize(project.sources.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    }
    const std::vector<std::size_t>& sources = only ? *only : all;
    const std::vector<std::string> names = sourceReportFileNames(project);
    // A part of the plant has no summary, which is of the whole plant.
    Sinks sinks = only ? Sinks() : plantSinks(folder, project.plant, footer);
    Computed computed;
    computed.reserve(sources.size());
    for (std::size_t index : sources) {
        if (events.stop && events.stop()) return computed;
        computed.emplace_back(index,
                              writeSource(folder, index, project.sources[index], names[index],
                                          decimalSeparator, footer, events, sinks));
    }
    if (only) return computed;
    Totals gross = plantGross({});
    for (const auto& [index, outcome] : computed) addToPlantGross(gross, outcome);
    finishSinks(folder, project.plant, gross, events, sinks);
    return computed;
}

}  // namespace tarvesko::project
