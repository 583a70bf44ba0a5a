// SPDX-License-Identifier: MIT
#include "app/projects_exports.h"

#include <ostream>
#include <streambuf>

#include "app/command_line.h"
#include "export/word_document.h"
#include "export/workbook.h"

namespace tarvesko {
namespace {

// A stream of this side's C++ library whose bytes go to one of the program's outputs as they come.
class ForwardingBuffer final : public std::streambuf {
  public:
    // No put area is ever set, so nothing is held back here: single characters arrive through
    // overflow, runs of text through xsputn. `output` is kept by reference and has to outlive the
    // buffer.
    ForwardingBuffer(CommandOutput& output, void (CommandOutput::*write)(std::string_view))
        : output_(output), write_(write) {}

  protected:
    int_type overflow(int_type c) override {
        // An eof argument carries no character, so nothing is written; not_eof turns it into a
        // value that the stream doesn't read as failure.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        (output_.*write_)(std::string_view(&byte, 1));
        return c;
    }
    // The whole size is reported as taken because CommandOutput's functions return nothing: a
    // failed write can't reach the stream's state from here.
    std::streamsize xsputn(const char* text, std::streamsize size) override {
        (output_.*write_)(std::string_view(text, static_cast<std::size_t>(size)));
        return size;
    }

  private:
    CommandOutput& output_;
    void (CommandOutput::*write_)(std::string_view);
};

class LinkedProjectsAndExports final : public ProjectsAndExports {
  public:
    bool writeWordDocument(const std::string& path, const RunOutcome& run,
                           const ReportFooter& footer) const override {
        // The qualification is needed: the bare name would find this member and not the function
        // in exports.
        return exports::writeWordDocument(path, run, footer);
    }
    bool writeWorkbook(const std::string& path, const RunOutcome& run) const override {
        return exports::writeWorkbook(path, run);
    }
    int runProject(const ProjectOptions& options, const MaterialSet& materials,
                   char decimalSeparator, const ReportFooter& footer,
                   CommandOutput& output) const override {
        // Declared before the streams that point to them, the buffers are destroyed after them.
        // With nothing buffered, no flush is needed on return.
        ForwardingBuffer outBuffer(output, &CommandOutput::out);
        ForwardingBuffer errBuffer(output, &CommandOutput::err);
        std::ostream out(&outBuffer);
        std::ostream err(&errBuffer);
        return runProjectCommand(options, materials, decimalSeparator, footer, out, err);
    }
};

}  // namespace

const ProjectsAndExports& linkedProjectsAndExports() {
    // Built on the first call and kept to the end of the process, so callers may hold the pointer
    // or reference.
    static const LinkedProjectsAndExports linked;
    return linked;
}

// Supplies a source that can't fail, so its problem text stays untouched.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults) {
    return runCommandLine(args, out, err, defaults,
                          [](std::string&) { return &linkedProjectsAndExports(); });
}

}  // namespace tarvesko
