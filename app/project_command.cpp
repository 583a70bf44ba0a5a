// SPDX-License-Identifier: MIT
#include "app/project_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/command_line.h"
#include "calc/messages.h"
#include "desktop/user_materials.h"
#include "files/output_folder.h"
#include "project/file/project_file.h"
#include "project/import/import_table.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"
#include "project/outputs/plant_outputs.h"
#include "project/outputs/plant_summary.h"
#include "project/project_run.h"

namespace tarvesko {
namespace {

using project::OpenIntent;
using project::Project;
using project::ProjectFile;

void line(std::ostream& out, std::string_view label, std::string_view text) {
    out << label << escapeForLine(text) << '\n';
}

void stopLine(std::ostream& err, std::string_view text) {
    err << kProgramName << ": " << escapeForLine(text) << '\n';
}

std::string refusedLine(const std::string& path, const project::ImportFault& fault) {
    return path + (fault.line > 0 ? ":" + std::to_string(fault.line) : std::string()) + ": " +
           fault.text;
}

// What the plant's writing tells, as lines of `out`: each source's messages and report, each
// summary file; `written` false when any file could not be written, `inputErrors` true when a
// use had an input error. `numberOf` gives a source's number by its index.
project::OutputEvents toldOn(std::ostream& out,
                             const std::function<std::string_view(std::size_t)>& numberOf,
                             bool& written, bool& inputErrors) {
    project::OutputEvents events;
    events.report = [&out, numberOf, &written, &inputErrors](
                        std::size_t s, const project::SourceOutcome& computed,
                        const std::string& path, bool reported) {
        line(out, "source: ", numberOf(s));
        for (std::size_t u = 0; u < computed.uses.size(); ++u) {
            const std::string label = "use " + std::to_string(u + 1) + ": message: ";
            for (const std::string& message : computed.uses[u].messages) line(out, label, message);
        }
        inputErrors = inputErrors || computed.erroneousUses > 0;
        if (reported) {
            line(out, "report: ", path);
        } else {
            line(out, "message: ", messages::reportNotWritten(path));
            written = false;
        }
    };
    events.summary = [&out, &written](const std::string& path, bool summarised,
                                      const std::string& message) {
        if (summarised) {
            line(out, "summary: ", path);
        } else {
            line(out, "message: ", message);
            written = false;
        }
    };
    return events;
}

// Every source's report and the summary into the folder, of a project in memory (one just
// imported into); false when any could not be written, which its own line tells, naming the
// path.
bool writeOutputs(const OutputFolder& folder, const Project& project, char decimalSeparator,
                  const ReportFooter& footer, std::ostream& out, bool& inputErrors) {
    bool written = true;
    const auto numberOf = [&project](std::size_t s) -> std::string_view {
        return project.sources[s].number;
    };
    project::OutputEvents events = toldOn(out, numberOf, written, inputErrors);
    // Each outcome is told and gone: the command keeps none of them.
    project::PlantOutputStream stream(folder, project.plant, decimalSeparator, footer, events);
    for (const project::Source& source : project.sources) stream.add(source);
    stream.finish();
    return written;
}

// The same for the project in its file, read a source at a time: a source is computed, written
// and gone before the next is read, so that a plant of any size takes the memory of its summary.
// A file that cannot be read to its end stops the writing there, the summary left unwritten, and
// is told in a line.
bool writeOutputsAsRead(const OutputFolder& folder, const ProjectFile& file, char decimalSeparator,
                        const ReportFooter& footer, std::ostream& out, bool& inputErrors) {
    bool written = true;
    // The numbers of the sources read whose reports are not told yet, oldest first: a report is
    // told a few sources after it was read.
    std::deque<std::string> numbers;
    std::string told;
    const auto numberOf = [&numbers, &told](std::size_t) -> std::string_view {
        told = std::move(numbers.front());
        numbers.pop_front();
        return told;
    };
    const project::OutputEvents events = toldOn(out, numberOf, written, inputErrors);
    std::optional<project::PlantOutputStream> stream;
    std::string problem;
    const bool read = file.readEach(
        [&](const project::Plant& plant) {
            stream.emplace(folder, plant, decimalSeparator, footer, events);
        },
        [&](project::Source& source) {
            numbers.push_back(source.number);
            return stream->add(source);
        },
        problem);
    if (!read) {
        line(out, "message: ", problem);
        return false;
    }
    if (stream) stream->finish();
    return written;
}

// The folder of the plant's files, or a line saying why there is none.
std::optional<OutputFolder> openFolder(const std::string& folderPath, std::ostream& out) {
    // The project may be someone else's, with links among the files of the reports' names.
    OutputFolder folder(folderPath);
    if (folder.isOpen()) return folder;
    line(out, "message: ", folder.problem());
    return std::nullopt;
}

}  // namespace

int runProjectCommand(const ProjectOptions& options, const MaterialSet& materials,
                      char decimalSeparator, const ReportFooter& footer, std::ostream& out,
                      std::ostream& err) {
    const bool importingUses = options.importPath.has_value();
    const bool importingSources = options.importSourcesPath.has_value();
    const bool importing = importingUses || importingSources;
    const bool changing = importing || options.plantName || options.plantAddress ||
                          options.performer || options.paymentYear || options.paymentCoefficient;
    project::UseTable table;
    project::SourceTable sources;
    for (const std::optional<std::string>* path :
         {&options.importPath, &options.importSourcesPath}) {
        if (!*path) continue;
        std::string message;
        const std::optional<std::string> bytes = readTableFileBytes(**path, message);
        const std::optional<project::ImportTable> read =
            bytes ? project::importTableOf(*bytes, **path, options.sheet.value_or(""), message)
                  : std::nullopt;
        if (!read) {
            stopLine(err, message);
            return kExitUsage;
        }
        if (path == &options.importPath)
            table = project::readUseTable(read->source(), materials);
        else
            sources = project::readSourceTable(read->source());
    }
    // Lines taken with something to do after (a brand without data) and cells taken as they are
    // but perhaps not as typed: told whatever comes of the import.
    for (const project::ImportFault& warning : sources.warnings)
        line(out, "warning: ", refusedLine(*options.importSourcesPath, warning));
    for (const project::ImportFault& warning : table.warnings)
        line(out, "warning: ", refusedLine(*options.importPath, warning));
    // Every line refused of both tables, in the order of their files.
    const auto faulty = [&] { return !table.faults.empty() || !sources.faults.empty(); };
    const auto tellRefused = [&] {
        for (const project::ImportFault& fault : sources.faults)
            line(out, "refused: ", refusedLine(*options.importSourcesPath, fault));
        for (const project::ImportFault& fault : table.faults)
            line(out, "refused: ", refusedLine(*options.importPath, fault));
    };
    const auto nothingChanged = [&] {
        if (importingSources) out << "imported sources: 0\n";
        if (importingUses) out << "imported: 0\n";
        out << "outcome: error\n";
        return kExitInputError;
    };
    // A missing project would be made by the open before the lines could be held against it:
    // against the empty project it will be they are held now (once more after the open, which
    // changes nothing then), so that a refused call makes no file and tells every line.
    if (struct stat status;
        importing && ::stat(options.projectPath.c_str(), &status) != 0 && errno == ENOENT)
        project::refuseConflictsWith(Project{}, sources, table);
    // Nothing is changed then, so the project is left unopened, and a missing one uncreated.
    if (faulty() && !options.skipBadLines) {
        tellRefused();
        return nothingChanged();
    }

    project::OpenOutcome opened = project::openProjectFile(
        options.projectPath, changing ? OpenIntent::CreateIfMissing : OpenIntent::OpenExisting);
    if (!opened.file) {
        stopLine(err, opened.message);
        return kExitUsage;
    }
    ProjectFile& file = *opened.file;
    if (file.readOnly() && changing) {
        stopLine(err, opened.message);
        return kExitProjectBusy;
    }
    if (!opened.message.empty()) line(out, "message: ", opened.message);
    std::string problem;
    bool success = true;
    if (!changing) {
        // Read through once before anything is written, as a load would: a file that cannot be
        // read is refused whole, not found out halfway through the reports.
        if (!file.readEach([](const project::Plant&) {}, [](project::Source&) { return true; },
                           problem)) {
            stopLine(err, problem);
            return kExitUsage;
        }
        if (options.outputDir) {
            bool inputErrors = false;
            const std::optional<OutputFolder> folder = openFolder(*options.outputDir, out);
            const bool written = folder && writeOutputsAsRead(*folder, file, decimalSeparator,
                                                              footer, out, inputErrors);
            success = written && !inputErrors;
        }
        out << "outcome: "
            << (!success            ? "error"
                : options.outputDir ? "report"
                                    : "imported")
            << '\n';
        return success ? kExitReport : kExitInputError;
    }
    std::optional<Project> loaded = file.load(problem);
    if (!loaded) {
        stopLine(err, problem);
        return kExitUsage;
    }
    Project& project = *loaded;

    {
        // The sources first, then the uses held against the project and the sources' table as
        // they will be; all or nothing as above, and only now can the lines be held against the
        // project.
        project::refuseConflictsWith(project, sources, table);
        if (faulty() && !options.skipBadLines) {
            tellRefused();
            return nothingChanged();
        }
        project::applySources(project, sources.sources);
        tellRefused();
        success = !faulty();
        project::addUses(project, table.uses);
        if (options.plantName) project.plant.name = *options.plantName;
        if (options.plantAddress) project.plant.address = *options.plantAddress;
        if (options.performer) project.plant.performer = *options.performer;
        if (options.paymentYear) project.plant.paymentYear = *options.paymentYear;
        if (options.paymentCoefficient)
            project.plant.paymentCoefficient = *options.paymentCoefficient;
        if (!file.save(project, problem)) {
            line(out, "message: ", problem);
            return nothingChanged();
        }
        if (!file.lastSaveNote().empty()) line(out, "message: ", file.lastSaveNote());
        if (importingSources) out << "imported sources: " << sources.sources.size() << '\n';
        if (importingUses) out << "imported: " << table.uses.size() << '\n';
    }
    if (options.outputDir) {
        bool inputErrors = false;
        const std::optional<OutputFolder> folder = openFolder(*options.outputDir, out);
        const bool written =
            folder && writeOutputs(*folder, project, decimalSeparator, footer, out, inputErrors);
        success = success && written && !inputErrors;
    }
    out << "outcome: "
        << (!success            ? "error"
            : options.outputDir ? "report"
            : importing         ? "imported"
                                : "saved")
        << '\n';
    return success ? kExitReport : kExitInputError;
}

}  // namespace tarvesko
