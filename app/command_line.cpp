// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <map>
#include <ostream>
#include <string_view>

#include "calc/calculation_run.h"
#include "calc/material_catalogue.h"
#include "calc/method_table.h"

namespace tarvesko {
namespace {

constexpr std::string_view kProgram = "tarvesko-calc";

std::string helpText() {
    std::string help =
        "Использование: tarvesko-calc [ПАРАМЕТРЫ]\n"
        "Один расчет выбросов, как по кнопке \"Рассчитать и сформировать отчет\".\n"
        "Значения по умолчанию - исходные тексты окна программы.\n"
        "  --brand=ТЕКСТ              марка краски (список: --list-brands)\n"
        "  --method=ТЕКСТ             способ окраски (список: --list-methods)\n";
    // The default shown is the one a run without the option takes: the window's initial text.
    const CalculationInput defaults;
    const auto withDefault = [&help](std::string_view line, const std::string& value) {
        help.append(line).append(" (").append(value).append(")\n");
    };
    withDefault("  --annual-mass=ТЕКСТ        масса краски за год, кг", defaults.annualMass);
    withDefault("  --painting-hours=ТЕКСТ     время окраски в день, часы", defaults.paintingHours);
    withDefault("  --painting-minutes=ТЕКСТ   время окраски в день, минуты",
                defaults.paintingMinutes);
    withDefault("  --drying-hours=ТЕКСТ       время сушки, часы", defaults.dryingHours);
    withDefault("  --drying-minutes=ТЕКСТ     время сушки, минуты", defaults.dryingMinutes);
    withDefault("  --working-days=ТЕКСТ       рабочих дней в году", defaults.workingDays);
    withDefault("  --source=ТЕКСТ             номер источника выброса", defaults.sourceNumber);
    help +=
        "  --split                    разделить выброс от операций покраски и сушки\n"
        "  --decimal-separator=. или ,  десятичный разделитель (по умолчанию - из LC_NUMERIC)\n"
        "  --report=ПУТЬ              файл отчета\n"
        "  --list-brands, --list-methods  вывести список и выйти\n"
        "Числа вводятся через точку: у числа с запятой (\"470,5\") дробная часть не учитывается,\n"
        "и расчет заканчивается ошибкой в исходных данных.\n"
        "Код возврата: 0 - отчет сформирован, 1 - ошибка в исходных данных, 2 - ошибка вызова.\n";
    return help;
}

// Prints the run's events in the order they happen.
class ConsoleWindow final : public RunWindow {
  public:
    explicit ConsoleWindow(std::ostream& out) : out_(out) {}
    void showMessage(const std::string& text) override { out_ << "message: " << text << '\n'; }
    void setText5(const std::string& text) override { out_ << "Text5: " << text << '\n'; }
    void setText6(const std::string& text) override { out_ << "Text6: " << text << '\n'; }
    void showReportFile(const std::string&) override {}

  private:
    std::ostream& out_;
};

struct Options {
    CalculationInput input;
    char decimalSeparator;
    std::string reportPath;
    bool listBrands = false;
    bool listMethods = false;
    bool help = false;
};

std::map<std::string_view, std::string CalculationInput::*> textOptions() {
    return {{"--brand", &CalculationInput::brand},
            {"--method", &CalculationInput::method},
            {"--annual-mass", &CalculationInput::annualMass},
            {"--painting-hours", &CalculationInput::paintingHours},
            {"--painting-minutes", &CalculationInput::paintingMinutes},
            {"--drying-hours", &CalculationInput::dryingHours},
            {"--drying-minutes", &CalculationInput::dryingMinutes},
            {"--working-days", &CalculationInput::workingDays},
            {"--source", &CalculationInput::sourceNumber}};
}

// Fills `options`; on a usage error returns its one-line explanation.
std::string parse(const std::vector<std::string>& args, Options& options) {
    const auto texts = textOptions();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        auto takeValue = [&](std::string& value) -> bool {
            if (inlineValue) {
                value = arg.substr(equals + 1);
                return true;
            }
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        const bool isFlag = name == "--split" || name == "--list-brands" ||
                            name == "--list-methods" || name == "--help";
        if (isFlag && inlineValue) return "параметр " + name + " не принимает значения";
        if (name == "--split") {
            options.input.splitPaintingAndDrying = true;
        } else if (name == "--list-brands") {
            options.listBrands = true;
        } else if (name == "--list-methods") {
            options.listMethods = true;
        } else if (name == "--help") {
            options.help = true;
        } else if (const auto field = texts.find(name); field != texts.end()) {
            if (!takeValue(options.input.*(field->second)))
                return "для параметра " + name + " не указано значение";
        } else if (name == "--report") {
            if (!takeValue(options.reportPath)) return "для параметра --report не указано значение";
        } else if (name == "--decimal-separator") {
            std::string value;
            if (!takeValue(value)) return "для параметра --decimal-separator не указано значение";
            if (value != "." && value != ",")
                return "десятичный разделитель должен быть . или , (указано: " + value + ")";
            options.decimalSeparator = value[0];
        } else {
            return "неизвестный параметр " + arg;
        }
    }
    return {};
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults) {
    Options options{{}, defaults.decimalSeparator, defaults.reportPath};
    if (const std::string problem = parse(args, options); !problem.empty()) {
        err << kProgram << ": " << problem << " (справка: " << kProgram << " --help)\n";
        return kExitUsage;
    }
    if (options.help) {
        out << helpText();
        return kExitReport;
    }
    if (options.listBrands || options.listMethods) {
        if (options.listBrands)
            for (std::string_view brand : MaterialCatalogue::brandList()) out << brand << '\n';
        if (options.listMethods)
            for (const ApplicationMethod& method : MethodTable::rows()) out << method.name << '\n';
        return kExitReport;
    }
    ConsoleWindow window(out);
    const RunSetup setup =
        reportingRunSetup(options.decimalSeparator, options.reportPath, defaults.footer);
    const InputErrorFlags flags = runCalculation(options.input, window, setup);
    const bool success = flags.sum() == 0;
    out << "outcome: " << (success ? "report" : "error") << '\n';
    return success ? kExitReport : kExitInputError;
}

}  // namespace tarvesko
