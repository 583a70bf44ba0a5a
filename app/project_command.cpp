// SPDX-License-Identifier: MIT
#include "app/project_command.h"

#include <ostream>

#include "app/command_line.h"
#include "calc/messages.h"
#include "desktop/user_materials.h"
#include "files/output_folder.h"
#include "project/plant_outputs.h"
#include "project/plant_summary.h"
#include "project/project_file.h"
#include "project/project_run.h"
#include "project/source_import.h"
#include "project/use_import.h"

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

// Every source's report and the summary into the folder; false when any could not be written,
// which its own line tells, naming the path.
bool writeOutputs(const std::string& folderPath, const Project& project, char decimalSeparator,
                  const ReportFooter& footer, std::ostream& out, bool& inputErrors) {
    // The project may be someone else's, with links among the files of the reports' names.
    const OutputFolder folder(folderPath);
    if (!folder.isOpen()) {
        line(out, "message: ", folder.problem());
        return false;
    }
    bool written = true;
    project::OutputEvents events;
    events.report = [&](std::size_t s, const project::SourceOutcome& computed,
                        const std::string& path, bool reported) {
        line(out, "source: ", project.sources[s].number);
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
    events.summary = [&](const std::string& path, bool summarised, const std::string& message) {
        if (summarised) {
            line(out, "summary: ", path);
        } else {
            line(out, "message: ", message);
            written = false;
        }
    };
    project::writePlantOutputs(folder, project, decimalSeparator, footer, events);
    return written;
}

}  // namespace

int runProjectCommand(const ProjectOptions& options, const MaterialSet& materials,
                      char decimalSeparator, const ReportFooter& footer, std::ostream& out,
                      std::ostream& err) {
    const bool importingUses = options.importPath.has_value();
    const bool importingSources = options.importSourcesPath.has_value();
    const bool importing = importingUses || importingSources;
    const bool changing =
        importing || options.plantName || options.plantAddress || options.performer;
    project::UseTable table;
    project::SourceTable sources;
    for (const std::optional<std::string>* path :
         {&options.importPath, &options.importSourcesPath}) {
        if (!*path) continue;
        std::string message;
        const std::optional<std::string> text = readTableFile(**path, message);
        if (!text) {
            stopLine(err, message);
            return kExitUsage;
        }
        if (path == &options.importPath)
            table = project::readUseTable(*text, materials);
        else
            sources = project::readSourceTable(*text);
    }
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
    std::optional<Project> loaded = file.load(problem);
    if (!loaded) {
        stopLine(err, problem);
        return kExitUsage;
    }
    Project& project = *loaded;

    bool success = true;
    if (changing) {
        // The sources first, so that the uses are held against the sources as they will be;
        // all or nothing as above, and only now can the lines be held against the project.
        project::refuseConflictsWith(project, sources);
        project::applySources(project, sources.sources);
        project::refuseConflictsWith(project, table);
        if (faulty() && !options.skipBadLines) {
            tellRefused();
            return nothingChanged();
        }
        tellRefused();
        success = !faulty();
        project::addUses(project, table.uses);
        if (options.plantName) project.plant.name = *options.plantName;
        if (options.plantAddress) project.plant.address = *options.plantAddress;
        if (options.performer) project.plant.performer = *options.performer;
        if (!file.save(project, problem)) {
            line(out, "message: ", problem);
            return nothingChanged();
        }
        if (importingSources) out << "imported sources: " << sources.sources.size() << '\n';
        if (importingUses) out << "imported: " << table.uses.size() << '\n';
    }
    if (options.outputDir) {
        bool inputErrors = false;
        const bool written =
            writeOutputs(*options.outputDir, project, decimalSeparator, footer, out, inputErrors);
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
