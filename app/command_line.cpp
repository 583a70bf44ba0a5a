// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_set>

#include "app/project_command.h"
#include "calc/calculation_run.h"
#include "calc/material_set.h"
#include "calc/method_table.h"
#include "calc/payment.h"
#include "calc/source_number.h"
#include "calc/utf8.h"
#include "desktop/settings.h"
#include "desktop/user_materials.h"
#include "files/failure_message.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"
#include "project/outputs/plant_file_names.h"

namespace tarvesko {
namespace {

// Turns command-line arguments into one run of the calculator and an exit status. `parse` fills an
// `Options` value, then `runCommandLine` works through it in a fixed order: usage error, help,
// version, loading of the projects and exports module, the materials file, a project's run, the
// lists, and last a single calculation. A step that settles the status returns at once, so later
// steps rely on the checks made before them. The returns of `runCommandLine` go through
// `finished`, which flushes the output and replaces the status if that failed. Text taken from
// arguments passes `escapeForLine` before this code prints it, so that it cannot break a line in
// two.
template <std::size_t N>
std::string tableHeader(const std::array<std::string_view, N>& columns) {
    // An empty `header` marks the first column, which gets no comma before it: {"a", "b"} gives
    // "a,b". This needs a first name that is not empty.
    std::string header;
    for (std::string_view column : columns) header.append(header.empty() ? "" : ",").append(column);
    return header;
}

// Every file of a plant's folder, one a line under the option's text.
std::string plantFolderLines() {
    // Each name ends its own line, so the text that `helpText` puts after this block starts on a
    // fresh one.
    std::string lines;
    for (std::string_view name : project::kPlantFolderFileNames)
        lines.append("                               ").append(name).append("\n");
    return lines;
}

// The text is put together in pieces because parts of it are values of the program: the input
// defaults, the column names, the plant's file names and the payment years. `materialsPath` is the
// path used without --materials; one given on the same command line is not shown.
std::string helpText(const std::string& materialsPath) {
    std::string help =
        "Использование: tarvesko-calc [ПАРАМЕТРЫ]\n"
        "Один расчет выбросов, как по кнопке \"Рассчитать и сформировать отчет\".\n"
        "Значения по умолчанию - исходные тексты окна программы.\n"
        "  --brand=ТЕКСТ              марка краски (список: --list-brands)\n"
        "  --method=ТЕКСТ             способ окраски (список: --list-methods)\n";
    // The default shown is the one a run without the option takes: the window's initial text.
    const CalculationInput defaults;
    // Appends straight to `help`, so the order of the calls below is the order of the printed
    // lines. A value of "8" would end its line with " (8)".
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
        "  --list-brands, --list-methods  вывести список и выйти; в списке марок после марки и\n"
        "                             табуляции - откуда ее состав: методика, нет данных или\n"
        "                             пользователь\n"
        "  -h, --help                 вывести эту справку и выйти\n"
        "  --version                  вывести название и версию программы и выйти\n";
    // The explicit std::string gives both branches of the conditional one type and makes + join
    // strings. An empty default path is shown as a word, since nothing between the words would
    // read as a mistake.
    help +=
        "  --materials=ПУТЬ           файл собственных материалов пользователя (по умолчанию - " +
        (materialsPath.empty() ? std::string("нет") : materialsPath) +
        ");\n"
        "                             --materials= - без него, только справочник методики\n";
    help +=
        "Марка с пометкой \"нет данных\" считается, когда ее состав внесен по паспорту продукта\n"
        "(паспорт безопасности, ТУ): в окне \"Справочник материалов\" программы tarvesko (кнопка\n"
        "\"Справочник…\") или строкой в файле материалов. Файл с ошибками - ошибка вызова.\n"
        "Числа вводятся через точку: у числа с запятой (\"470,5\") дробная часть не учитывается,\n"
        "и расчет заканчивается ошибкой в исходных данных.\n"
        "Код возврата: 0 - отчет сформирован, 1 - ошибка в исходных данных, 2 - ошибка вызова.\n"
        "Код возврата 3 - не удалось записать результат в стандартный вывод (закрыт, диск полон).\n"
        "Код возврата 5 - программа установлена не полностью: нет ее части для проекта и файлов\n"
        "--odt и --xlsx или эта часть повреждена; ничего не сделано.\n"
        "Отчет в /dev/null, /dev/stdout или именованный канал пишется напрямую; символьная ссылка\n"
        "ведет к файлу, который заменяется.\n"
        "Перевод строки, возврат каретки, табуляция, \\ и прочие управляющие символы, а также\n"
        "байты не в UTF-8 выводятся как \\n, \\r, \\t, \\\\, \\xNN: каждое событие - одна строка.\n";
    help +=
        "  --odt=ПУТЬ                 файл отчета для Word (OpenDocument, .odt)\n"
        "  --xlsx=ПУТЬ                файл для Excel (.xlsx): исходные данные и итоговая таблица\n"
        "Файлы --odt и --xlsx пишутся при каждом расчете вместе с отчетом, из тех же значений, как\n"
        "экспорт из окна отчета. Если файл записать нельзя - сообщение \"Не удалось записать файл\n"
        "ПУТЬ !!!\", outcome: error и код возврата 1; другие файлы все равно записываются.\n";
    // The table header comes from `kUseColumns`, so a column added there appears by itself. The
    // rules for its values are plain words and have to be edited by hand.
    help +=
        "Проект предприятия (файл .tarvesko, источники и расход материалов на них):\n"
        "  --project=ПУТЬ             файл проекта; каждый расход считается по данным материала,\n"
        "                             сохраненным в проекте\n"
        "  --output-dir=ПАПКА         записать в папку (она создается) отчет каждого источника\n"
        "                             и файлы предприятия:\n" +
        plantFolderLines() +
        "                             Нужен, если нет --import-uses. В summary.csv и summary.xlsx\n"
        "                             каждое вещество до очистки и после очистки (столбцы\n"
        "                             gross_t_per_year, max_g_per_s и в конце\n"
        "                             gross_after_cleaning_t_per_year, max_after_cleaning_g_per_s;\n"
        "                             строки ИТОГО - валовый выброс предприятия, после очистки -\n"
        "                             сумма по emissions.csv)\n"
        "  --import-uses=ПУТЬ.csv     добавить в проект расходы из таблицы CSV (нет проекта - он\n"
        "                             создается); с --output-dir затем и расчет\n"
        "  --skip-bad-lines           добавить верные строки таблицы, даже если в других ошибки\n"
        "  --sheet=ЛИСТ               лист книги, из которого импортировать (без него - первый)\n"
        "С --project действуют еще --decimal-separator и --materials (данные марок при импорте).\n"
        "Заголовок таблицы: " +
        tableHeader(project::kUseColumns) +
        "\n"
        "(запятая или точка с запятой, UTF-8 или Windows-1251; числа - только числа, дробная\n"
        "часть через точку или запятую, масса и время не меньше 0, дней от 1 до 365, окраска\n"
        "не дольше 24 часов; simultaneous и split - 0 или 1, марка и способ - из списков; способ -\n"
        "в любом регистре и с похожими латинскими буквами). После split могут идти необязательные\n"
        "столбцы workshop,section (цех и участок расхода). Пустое название источника в строке\n"
        "или в проекте берется из другой; ошибка - только два указанных разных названия или\n"
        "разные simultaneous. Каждая ошибочная строка\n"
        "выводится как \"refused: ФАЙЛ:СТРОКА: причина\" (у неизвестной марки - с похожими, как у\n"
        "--brand); без --skip-bad-lines при любой ошибке в\n"
        "проект ничего не добавляется. Марка без данных о составе принимается со строкой\n"
        "\"warning: ФАЙЛ:СТРОКА: ...\": расход считается, когда ее состав внесен в окне\n"
        "\"Справочник материалов\" или в файл материалов.\n"
        "Вместо CSV - книга .xlsx, .ods или .xls, ее первый лист или --sheet, по тем же\n"
        "правилам: ячейка берется как текст, число - с точкой, формула - по сохраненному\n"
        "значению; число в ячейке source_number или brand выводится как \"warning: ФАЙЛ:СТРОКА:\n"
        "...\" (ведущие нули такого номера могли потеряться), строка принимается.\n"
        "Символы номера источника, недопустимые в имени файла,\n"
        "заменяются на _; если имена отчетов двух источников совпадают, следующий по порядку\n"
        "получает -2, -3 и т. д. Вывод: source: НОМЕР, use N: message: ТЕКСТ, report: ПУТЬ,\n"
        "summary: ПУТЬ, imported: ЧИСЛО, outcome: report, imported или error. Файл проекта, который\n"
        "не найден или поврежден, - ошибка вызова (код 2), он не изменяется. Код возврата 4 -\n"
        "проект открыт только для чтения (его изменяет другая программа или он защищен от\n"
        "записи): импорт и поля предприятия не изменены; расчет идет и по такому проекту.\n";
    // Only the payment years and the two headers are taken from the program's own data here. The
    // ranges for heights, speeds, temperatures and the like are literal text, so a change to the
    // checks needs the same change in these lines.
    help +=
        "  --import-sources=ПУТЬ.csv  параметры источников и газоочистка из таблицы CSV: источник\n"
        "                             проекта (по номеру) получает их вместо своих, нового\n"
        "                             источника - он добавляется (нет проекта - он создается)\n"
        "  --plant-name=ТЕКСТ, --plant-address=ТЕКСТ, --performer=ТЕКСТ  наименование и адрес\n"
        "                             предприятия, исполнитель (пустой текст - очистить);\n"
        "                             сохраняются в проекте вместе с импортом\n"
        "  --payment-year=ГОД, --payment-coefficient=K  год ставок платы за выбросы (" +
        paymentYearsText() +
        "; не указан -\n"
        "                             текущий или ближайший из них) и коэффициент к ставкам (от 0\n"
        "                             до 1000, по умолчанию 1); сохраняются в проекте, плата -\n"
        "                             в payment.csv папки --output-dir\n"
        "Заголовок таблицы источников: " +
        tableHeader(project::kSourceColumns) +
        "\n"
        "(те же варианты CSV и правило \"все или ничего\", что и у --import-uses; любая ячейка,\n"
        "кроме source_number, может быть пустой - не указано; после coverage_pct может идти\n"
        "необязательный столбец simultaneous: 0, 1 или пусто). type: организованный,\n"
        "неорганизованный (в любом регистре) или пусто; высота от 0 до 1000 м; устье - диаметр от 0.01 до 50 м или\n"
        "длина и ширина от 0.01 до 1000 м, не то и другое; координаты x1, y1 (x2, y2 - второй\n"
        "конец линейного или площадного источника) от -100000000 до 100000000 м; скорость 0 или\n"
        "от 0.01 до 100 м/с; объем ГВС 0 или от 0.000001 до 1000000 м3/с; температура от -60\n"
        "до 1500 °C. Принимается и sources.csv папки расчета (заголовок " +
        tableHeader(project::kWrittenSourceColumns) +
        "),\n"
        "рассчитанный объем из него не берется. Номер источника - без невидимых знаков, особых\n"
        "пробелов и похожих на дефис (сообщение называет код знака). Газоочистка есть, если\n"
        "заполнено cleaning_unit или\n"
        "любое из ее чисел: название обязательно, КПД по аэрозолю и по растворителям и охват K\n"
        "от 0 до 100 %, со знаком % или без (пусто: КПД 0, K 100). source_name пусто - название\n"
        "источника в проекте остается; другое название или simultaneous - строка не принимается.\n"
        "С --import-uses в одном вызове сначала берутся источники, затем расход: пустое в одной\n"
        "таблице поле (название, simultaneous) берется из другой, ошибка - только два указанных\n"
        "разных значения; вызов с ошибкой не создает проект и не меняет его файл. Вывод:\n"
        "imported sources: ЧИСЛО; без импорта и --output-dir - outcome: saved.\n";
    return help;
}

// Shared by both exports so that they fail with the same wording. The path goes in as it is;
// `ConsoleWindow` escapes it when the message is shown.
std::string exportNotWritten(std::string_view path) {
    return failureMessage("записать файл", path);
}

// Prints the run's events in the order they happen.
class ConsoleWindow final : public RunWindow {
  public:
    // Keeps a reference, so the stream has to outlive the window.
    explicit ConsoleWindow(std::ostream& out) : out_(out) {}
    void showMessage(const std::string& text) override { line("message: ", text); }
    void setText5(const std::string& text) override { line("Text5: ", text); }
    void setText6(const std::string& text) override { line("Text6: ", text); }
    // Prints nothing, because the outcome is not settled yet when the calculation ends: the
    // exports follow, and `runCommandLine` writes the outcome line after them.
    void showReportFile(const std::string&, const RunOutcome&) override {}

  private:
    // A message may carry the report path, and with it any bytes at all.
    void line(std::string_view label, const std::string& text) {
        // The label is a literal and needs no escaping. The line ends with '\n' and no flush,
        // since `finished` flushes once for the whole run.
        out_ << label << escapeForLine(text) << '\n';
    }

    std::ostream& out_;
};

// What `parse` found. `runCommandLine` puts the caller's defaults for the separator, the report
// path and the materials path in first, so an option that is not given leaves them in force.
struct Options {
    CalculationInput input;
    char decimalSeparator = '.';
    std::string reportPath;
    // Empty optional: no such export was asked for. A given but empty text is still a value, and
    // `exportTo` then tries to write and reports the failure if there is one.
    std::optional<std::string> odtPath = std::nullopt;
    std::optional<std::string> xlsxPath = std::nullopt;
    // May be empty, either by default or through `--materials=`. An empty path does not count as a
    // missing file in `materialsProblems`.
    std::string materialsPath;
    // Decides whether an absent file is an error: a file the user named must exist, while the
    // default one may not have been created yet.
    bool materialsNamed = false;  // by --materials, not by default
    bool listBrands = false;
    bool listMethods = false;
    bool help = false;
    bool version = false;
    // Set by the first option that belongs to projects, even when --project itself is absent. That
    // lets `projectUsageProblem` notice the missing path after all the arguments are read.
    std::optional<ProjectOptions> project = std::nullopt;
    // The options of one run given, which a project's run does not take.
    std::vector<std::string> singleRunOptions = {};
    // Names in the order given, without --project. The first one is quoted when the project's path
    // is missing.
    std::vector<std::string> projectOnlyOptions = {};
};

// Ties an option's name to the input field it fills, so one branch of `parse` serves them all and
// a new text option needs an entry here and a line in the help. The keys are views of literals and
// stay valid for as long as the program runs.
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

// What is wrong with the options of a project's run, or nothing.
std::string projectUsageProblem(const Options& options) {
    // `options.project` must be set; `parse` makes sure of it before the call.
    const ProjectOptions& project = *options.project;
    // An empty path can only mean that --project was not given, since `parse` refuses an empty
    // one. The project was then created by another option, which also put its name in
    // `projectOnlyOptions`, so front() exists. For example, --output-dir=x alone is reported under
    // the name --output-dir.
    if (project.projectPath.empty())
        return "параметр " + options.projectOnlyOptions.front() + " действует только с --project";
    // With --project=p --brand=X the run is refused instead of leaving the brand out silently.
    // Only the first such option is named.
    if (!options.singleRunOptions.empty())
        return "параметр " + options.singleRunOptions.front() +
               " относится к одному расчету и с --project не действует";
    // Skipping lines and choosing a sheet both act on a table being read, so either import will
    // do, but one of them must be there.
    if (project.skipBadLines && !project.importPath && !project.importSourcesPath)
        return "параметр --skip-bad-lines действует только с --import-uses или --import-sources";
    if (project.sheet && !project.importPath && !project.importSourcesPath)
        return "параметр --sheet действует только с --import-uses или --import-sources";
    // A project has to be given something to do: a calculation into a folder, an import, or a
    // field to store. Each optional counts as soon as it is given, even with an empty text,
    // because clearing a plant field is also a change.
    if (!project.outputDir && !project.importPath && !project.importSourcesPath &&
        !project.plantName && !project.plantAddress && !project.performer && !project.paymentYear &&
        !project.paymentCoefficient)
        return "с --project укажите --output-dir (папку для отчетов и сводки), --import-uses, "
               "--import-sources или --plant-name, --plant-address, --performer, "
               "--payment-year, --payment-coefficient";
    // An empty text means no problem, the same convention as in `parse`.
    return {};
}

// Fills `options`; on a usage error returns its one-line explanation.
std::string parse(const std::vector<std::string>& args, Options& options) {
    const auto texts = textOptions();
    // Counts by index because `takeValue` moves `i` forward when the value is the next argument.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Splits at the first '=', so a value may hold more of them: --report=a=b gives the name
        // --report and the value a=b. Without '=' the position is npos and the whole argument is
        // the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string::npos;
        // Takes the value from after '=' or, failing that, from the next argument, which is used
        // whatever it looks like, even if it starts with dashes. Returns false only when no
        // argument is left. An empty text after '=' is a value, which is how `--materials=`
        // switches the file off; options that cannot be empty check for it themselves.
        auto takeValue = [&](std::string& value) -> bool {
            if (inlineValue) {
                value = arg.substr(equals + 1);
                return true;
            }
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        const bool asksAbout = name == "--help" || name == "-h" || name == "--version";
        const bool isFlag = name == "--split" || name == "--list-brands" ||
                            name == "--list-methods" || asksAbout || name == "--skip-bad-lines";
        // --split=0 is refused here; otherwise the flag would be switched on and the 0 ignored.
        if (isFlag && inlineValue) return "параметр " + name + " не принимает значения";
        const bool plantOption =
            name == "--plant-name" || name == "--plant-address" || name == "--performer";
        const bool paymentOption = name == "--payment-year" || name == "--payment-coefficient";
        const bool projectOption = name == "--project" || name == "--output-dir" ||
                                   name == "--import-uses" || name == "--import-sources" ||
                                   name == "--skip-bad-lines" || name == "--sheet" || plantOption ||
                                   paymentOption;
        // Created once and then added to: a second emplace would throw away what earlier options
        // had stored. Later branches for project options dereference it without a check because of
        // this line.
        if (projectOption && !options.project) options.project.emplace();
        // Leaves out --project so that the list holds only names that need it.
        if (projectOption && name != "--project") options.projectOnlyOptions.push_back(name);
        // Options that suit both kinds of run. Anything else counts as belonging to one
        // calculation, the two list options included, so --project together with --list-brands is
        // a usage error. An unknown name is also added below, but `parse` returns an error for it
        // before the list is looked at.
        const bool sharedOption =
            projectOption || asksAbout || name == "--materials" || name == "--decimal-separator";
        if (!sharedOption) options.singleRunOptions.push_back(name);
        // Paths share one branch because an empty one is refused for all of them.
        // `projectUsageProblem` relies on that to tell a missing --project from an empty one. When
        // an option is repeated, the last value stays.
        if (name == "--project" || name == "--output-dir" || name == "--import-uses" ||
            name == "--import-sources") {
            std::string value;
            if (!takeValue(value)) return "для параметра " + name + " не указано значение";
            if (value.empty()) return "для параметра " + name + " указан пустой путь";
            // The path is a plain string, while the other three are optionals of one type. The
            // conditional therefore picks the field itself, and the value is moved right into it.
            if (name == "--project")
                options.project->projectPath = std::move(value);
            else
                (name == "--output-dir"    ? options.project->outputDir
                 : name == "--import-uses" ? options.project->importPath
                                           : options.project->importSourcesPath) = std::move(value);
        } else if (plantOption) {
            // An empty text clears the field.
            std::string value;
            // Only a missing value is an error here. An empty text still sets the optional, which
            // keeps "clear the field" apart from "leave it alone".
            if (!takeValue(value)) return "для параметра " + name + " не указано значение";
            (name == "--plant-name"      ? options.project->plantName
             : name == "--plant-address" ? options.project->plantAddress
                                         : options.project->performer) = std::move(value);
        } else if (paymentOption) {
            std::string value;
            if (!takeValue(value)) return "для параметра " + name + " не указано значение";
            // Says whether the text was accepted. The field is assigned before the check, which
            // does no harm: on a fault `parse` returns an error and the options are not used.
            std::string fault;
            if (name == "--payment-year") {
                options.project->paymentYear = paymentYearOf(value, fault);
            } else {
                options.project->paymentCoefficient = paymentCoefficientOf(value, fault);
            }
            if (!fault.empty()) return "для параметра " + name + " указан " + fault;
        } else if (name == "--sheet") {
            std::string value;
            if (!takeValue(value)) return "для параметра --sheet не указано значение";
            // Leaving the option out is the way to ask for the first sheet, so an empty name is
            // taken for a mistake.
            if (value.empty()) return "для параметра --sheet указано пустое имя листа";
            options.project->sheet = std::move(value);
        } else if (name == "--skip-bad-lines") {
            options.project->skipBadLines = true;
        } else if (name == "--split") {
            options.input.splitPaintingAndDrying = true;
        } else if (name == "--list-brands") {
            options.listBrands = true;
        } else if (name == "--list-methods") {
            options.listMethods = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (const auto field = texts.find(name); field != texts.end()) {
            // Writes into the field through the pointer to member. Numbers stay as typed: a bad
            // mass or time is not a usage error here but is left to the calculation.
            if (!takeValue(options.input.*(field->second)))
                return "для параметра " + name + " не указано значение";
            // The source number is the one text of this table checked during parsing, so a bad one
            // ends with the usage status before any file is read.
            if (name == "--source")
                if (std::string fault = sourceNumberFault(options.input.sourceNumber);
                    !fault.empty())
                    return "параметр --source: " + fault;
        } else if (name == "--report") {
            if (!takeValue(options.reportPath)) return "для параметра --report не указано значение";
        } else if (name == "--odt" || name == "--xlsx") {
            // Read into a local string first, so that the optional stays empty if the value is
            // missing.
            std::string path;
            if (!takeValue(path)) return "для параметра " + name + " не указано значение";
            (name == "--odt" ? options.odtPath : options.xlsxPath) = std::move(path);
        } else if (name == "--materials") {
            if (!takeValue(options.materialsPath))
                return "для параметра --materials не указано значение";
            options.materialsNamed = true;
        } else if (name == "--decimal-separator") {
            std::string value;
            if (!takeValue(value)) return "для параметра --decimal-separator не указано значение";
            // Accepts just the two one-character texts, so `value[0]` below is the whole value.
            if (value != "." && value != ",")
                return "десятичный разделитель должен быть . или , (указано: " + value + ")";
            options.decimalSeparator = value[0];
        } else {
            // Arguments without dashes end up here too, as no positional ones are accepted. The
            // message quotes the whole argument with its value, not only the name.
            return "неизвестный параметр " + arg;
        }
    }
    // Help and version need no complete project command, so --project=p --help prints the help.
    // Faults found in the loop are returned before this point and win over both.
    return options.project && !options.help && !options.version ? projectUsageProblem(options)
                                                                : std::string();
}

// The program's streams as the module of projects and exports writes to them.
class StreamOutput final : public CommandOutput {
  public:
    StreamOutput(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void out(std::string_view text) override {
        // Passes exactly size() bytes on, with no need for a terminating zero. Nothing is escaped
        // and no line end is added, so the caller must hand over finished lines.
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    void err(std::string_view text) override {
        err_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }

  private:
    std::ostream& out_;
    std::ostream& err_;
};

// Every status goes out through here: output that did not arrive overrides it.
int finished(int status, std::ostream& out, std::ostream& err) {
    // A stream keeps its failure state, so this one test covers the earlier writes as well as the
    // flush, and the code above need not check each of them. A run that would return 0 returns 3
    // if the disk filled up halfway.
    if (out.flush()) return status;
    err << kOutputFailedLine;
    return kExitOutputFailed;
}

}  // namespace

std::string escapeForLine(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Only a starting size: an escaped byte grows to two or four characters, and the string then
    // grows by itself.
    out.reserve(text.size());
    // Writes one byte as a backslash, x and two digits. For 0x1B the high half gives 1 and the low
    // half B, so the result is \x1B.
    const auto escapeByte = [&](unsigned char b) {
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    };
    // No step in the loop header, because each branch moves `i` on by the number of bytes it used.
    for (std::size_t i = 0; i < text.size();) {
        // Plain char may be signed, and a byte such as 0xD0 would then be negative and pass for
        // ASCII in the next test.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\t') {
                out += "\\t";
            } else if (c == '\\') {
                // Doubled so that the output can be read back: a backslash and an n typed by the
                // user come out as \\n, a real line end as \n.
                out += "\\\\";
            } else if (c < 0x20 || c == 0x7F) {
                // The remaining C0 controls and DEL, the escape character that starts terminal
                // sequences among them.
                escapeByte(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        char32_t cp = 0;
        // Looks at the text from `i` on and gives the length of the character found there, or 0 if
        // the bytes do not form one.
        const std::size_t length = utf8::decode(text.substr(i), cp);
        if (length == 0) {
            // Escapes one byte and tries again from the next, so a single bad byte does not take
            // good text with it: the bytes FF 41 become \xFF followed by A.
            escapeByte(c);
            ++i;
        } else if (cp >= 0x80 && cp <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: a terminal may act on them.
            escapeByte(c);
            // Code points from U+0080 to U+009F take two bytes in UTF-8, so the second one is
            // there to read. U+0085 comes out as \xC2\x85.
            escapeByte(static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            // Copied whole, so Cyrillic and other printable text stays readable.
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

namespace {

// Gives the words that the help text promises after the tab in the list of brands. They are part
// of the output, so a script may depend on them and the two places have to agree.
std::string_view originWord(MaterialOrigin origin) {
    switch (origin) {
        case MaterialOrigin::Methodology:
            return "методика";
        case MaterialOrigin::NoData:
            return "нет данных";
        case MaterialOrigin::User:
            return "пользователь";
    }
    // Reached only by a value with no case above; the list would then show an empty word.
    return {};
}

// "марка «НЦ-0136» не найдена; похожие: НЦ-0135, НЦ-0140 (список: --list-brands)"
std::string unknownBrand(std::string_view brand, const MaterialSet& set) {
    std::string text = "марка «" + std::string(brand) + "» не найдена";
    // May come back empty. The loop then adds nothing and the message goes straight on to the hint
    // about the list. The brand is put in unescaped, as the caller escapes the finished text.
    const std::vector<std::string_view> closest = set.closestBrands(brand, 5);
    for (std::size_t i = 0; i < closest.size(); ++i)
        text.append(i == 0 ? "; похожие: " : ", ").append(closest[i]);
    return text + " (список: --list-brands)";
}

// Why the materials file cannot be used, one line each: its faulty lines, or why it is unreadable.
std::vector<std::string> materialsProblems(const Options& options,
                                           const MaterialsFileState& state) {
    // Three things have to meet: the path came from the option, it is not empty, and there is no
    // file. An absent default file is accepted and the run goes on.
    if (options.materialsNamed && !options.materialsPath.empty() && !state.present)
        return {"файл материалов " + options.materialsPath + " не найден"};
    // A file that could not be read has one reason to report, so its lines are not gone through.
    if (state.unreadable) return {state.problem};
    // Kept as separate lines and not joined, because the caller escapes each one and would turn a
    // joining line end into \n. An empty list means that the file may be used.
    std::vector<std::string> lines;
    for (const MaterialFileFault& fault : state.loaded.faults)
        lines.push_back(faultLine(options.materialsPath, fault));
    return lines;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CommandLineDefaults& defaults,
                   const ProjectsAndExportsSource& projectsAndExports) {
    Options options;
    // The defaults go in before `parse`, which overwrites only what the arguments name. After it,
    // they could undo the user's choice.
    options.decimalSeparator = defaults.decimalSeparator;
    options.reportPath = defaults.reportPath;
    options.materialsPath = defaults.materialsPath;
    if (const std::string problem = parse(args, options); !problem.empty()) {
        // The problem may quote an argument, which can hold any bytes, so it is escaped. It goes
        // to `err`, and `out` stays empty on a usage error.
        err << kProgramName << ": " << escapeForLine(problem) << " (справка: " << kProgramName
            << " --help)\n";
        return finished(kExitUsage, out, err);
    }
    // Help comes before version, so both given together print the help. Both come before the
    // module and the materials file, and so they work when either of those is missing or faulty.
    if (options.help) {
        out << helpText(defaults.materialsPath);
        return finished(kExitReport, out, err);
    }
    if (options.version) {
        out << kProgramName << ' ' << settings::kProgramVersion << '\n';
        return finished(kExitReport, out, err);
    }
    // Asked for before any work, so that a program installed in part does nothing at all.
    const bool listing = options.listBrands || options.listMethods;
    // Stays null in a run with neither a project nor an export. Later uses depend on the same
    // conditions as the loading below, so they do not test it again.
    const ProjectsAndExports* module = nullptr;
    // A list ends before the exports are reached, so --list-brands with --odt does not need the
    // module.
    if (options.project || (!listing && (options.odtPath || options.xlsxPath))) {
        std::string problem;
        // A source that is not set is treated like one that returns null: in both cases the run
        // ends with `kExitNotInstalled`.
        module = projectsAndExports ? projectsAndExports(problem) : nullptr;
        if (!module) {
            err << kProgramName << ": " << escapeForLine(problem) << '\n';
            return finished(kExitNotInstalled, out, err);
        }
    }
    // Read afresh for every run, as the window does: another copy of the program may have saved.
    // A project's uses are computed from their own snapshots: only an import needs the file.
    MaterialsFileState materials;
    // With a project only --import-uses needs the file; --import-sources does not. Without one,
    // --list-methods alone does not need it, while --list-brands, both lists together or a
    // calculation do. A faulty file therefore cannot stop a run that has no use for it.
    const bool needsMaterials = options.project ? options.project->importPath.has_value()
                                                : options.listBrands || !options.listMethods;
    if (needsMaterials) {
        materials = readMaterialsFile(options.materialsPath);
        // Checked before anything is written to `out`, so a faulty file gives no half of a list or
        // report.
        const std::vector<std::string> problems = materialsProblems(options, materials);
        for (const std::string& line : problems)
            err << kProgramName << ": " << escapeForLine(line) << '\n';
        // Leaves after all the problems are printed, so the user can correct the file in one go.
        if (!problems.empty()) return finished(kExitUsage, out, err);
    }
    const MaterialSet& set = materials.loaded.materials;
    if (options.project) {
        StreamOutput output(out, err);
        // The module is loaded by now, since a project is one of the conditions for loading it.
        // The status that `runProject` returns is passed on unless the output failed.
        return finished(module->runProject(*options.project, set, options.decimalSeparator,
                                           defaults.footer, output),
                        out, err);
    }
    if (listing) {
        // When both lists are asked for, the brands come first and the methods follow with no
        // heading between them.
        if (options.listBrands) {
            // A brand the catalogue lists twice is printed once, where it first comes; the views
            // are of the set's own texts. A user's file may add tens of thousands of brands.
            const std::vector<std::string_view> brands = set.brandList();
            // The count only sets the initial number of buckets, which saves rehashing for a long
            // list.
            std::unordered_set<std::string_view> listed(brands.size());
            for (std::string_view brand : brands) {
                // insert reports false for a text already there, which keeps the first place and
                // drops the repeats.
                if (!listed.insert(brand).second) continue;
                // The result of `originOf` is used without a test because the brand comes from
                // this very set. The raw tab is the only one in the line: a tab inside a brand is
                // escaped, so a reader can split the line at it.
                out << escapeForLine(brand) << '\t' << originWord(*set.originOf(brand)) << '\n';
            }
        }
        if (options.listMethods)
            for (const ApplicationMethod& method : MethodTable::rows())
                out << escapeForLine(method.name) << '\n';
        return finished(kExitReport, out, err);
    }
    // A brand typed on a command line is no choice from a list: a typo would compute with no
    // material at all and pass for a report.
    if (const std::string& brand = options.input.brand; !brand.empty() && !set.originOf(brand)) {
        // Stops before the calculation starts, so neither a report nor an event is written. An
        // empty brand is not refused here, and the method is not checked at this point at all.
        err << kProgramName << ": " << escapeForLine(unknownBrand(brand, set)) << '\n';
        return finished(kExitUsage, out, err);
    }
    ConsoleWindow window(out);
    RunSetup setup =
        reportingRunSetup(options.decimalSeparator, options.reportPath, defaults.footer);
    // A pointer, not a copy, so the set must stay in place until `runCalculation` has returned;
    // `materials` above sees to that.
    setup.materials = &set;
    // The exports are written from the run's outcome, in every run, as the report is.
    const RunOutcome run = runCalculation(std::move(options.input), window, setup);
    // Kept apart from the run's own result, so that one failed file can turn the outcome into an
    // error after a good calculation.
    bool exported = true;
    // Does nothing when the path was not given. A failed write is reported and noted but does not
    // end the run, so a bad --odt path leaves --xlsx its chance. The `write` functions use
    // `module` freely, because they are called only with a path, and a path made the program load
    // it.
    const auto exportTo = [&](const std::optional<std::string>& path, auto write) {
        if (!path || write(*path)) return;
        window.showMessage(exportNotWritten(*path));
        exported = false;
    };
    exportTo(options.odtPath, [&](const std::string& path) {
        return module->writeWordDocument(path, run, defaults.footer);
    });
    exportTo(options.xlsxPath,
             [&](const std::string& path) { return module->writeWorkbook(path, run); });
    // Needs both a good run and every requested export. If the calculation is good and the
    // workbook cannot be written, the last line is "outcome: error" and the status is 1.
    const bool success = run.good() && exported;
    // Printed after the messages of the run and the exports, so a reader that waits for this line
    // has seen them all.
    out << "outcome: " << (success ? "report" : "error") << '\n';
    return finished(success ? kExitReport : kExitInputError, out, err);
}

}  // namespace tarvesko
