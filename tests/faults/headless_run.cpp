// SPDX-License-Identifier: MIT
#include "headless_run.h"

#include <sstream>
#include <vector>

#include "app/command_line.h"

namespace tarvesko::testsupport {

// Runs the command line inside the test process with its streams caught in strings, and builds the
// exact texts to compare with the result.
HeadlessRun runWithReportAt(const std::string& reportPath) {
    const std::vector<std::string> args = {"--brand=НЦ-0135", "--method=Пневматический",
                                           "--decimal-separator=.", "--report=" + reportPath};
    const CommandLineDefaults defaults{'.', "", {"version", "http://site/", "mail@site"}};
    std::ostringstream out, err;
    const int status = runCommandLine(args, out, err, defaults);
    // Errors follow all of standard output, so the order between the two streams is lost.
    return {status, out.str() + err.str()};
}

std::string outputWhenNotWritten(const std::string& reportPath) {
    // The path stands as given to the run: a link is named, not its target.
    return "Text5: 2.61\n"
           "Text6: 14400\n"
           "message: Не удалось записать отчет в файл " +
           reportPath +
           " !!!\n"
           "Text5: Ошибка в исх. данных\n"
           "Text6: Ошибка в исх. данных\n"
           "outcome: error\n";
}

std::string outputWhenWritten() {
    // Both figures depend on the arguments above; changing those means changing them here and in
    // the failure text.
    return "Text5: 2.61\n"
           "Text6: 14400\n"
           "outcome: report\n";
}

}  // namespace tarvesko::testsupport
