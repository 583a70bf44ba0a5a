// SPDX-License-Identifier: MIT
// Uses read from a spreadsheet's CSV: the forms a person or an office suite saves, the lines
// refused with their line numbers and why, and where the uses land in a project.
#include "project/import/use_import.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "calc/calculation_run.h"
#include "project/project_run.h"
#include "tests/support/recording_window.h"

namespace tarvesko::project {
namespace {

constexpr const char* kHeader =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split";

// A use as one line of text: where it came from and every field it carries.
std::string described(const ImportedUse& u) {
    const CalculationInput& in = u.use.input;
    // The material snapshot and the id are not part of this text, so a test that cares about them
    // has to look at the use itself.
    return std::to_string(u.line) + "|" + u.sourceNumber + "|" + u.sourceName + "|" +
           (u.simultaneous ? "1" : "0") + "|" + in.brand + "|" + in.method + "|" + in.annualMass +
           "|" + in.paintingHours + "|" + in.paintingMinutes + "|" + in.dryingHours + "|" +
           in.dryingMinutes + "|" + in.workingDays + "|" + (in.splitPaintingAndDrying ? "1" : "0");
}

// Keeps the order of the table, so comparing the result also checks the order in which the uses
// were read.
std::vector<std::string> describedUses(const UseTable& table) {
    std::vector<std::string> uses;
    for (const ImportedUse& u : table.uses) uses.push_back(described(u));
    return uses;
}

// Each fault becomes "line: text", for example "3: кавычка не закрыта"; a line with several faults
// gives several entries.
std::vector<std::string> describedFaults(const UseTable& table) {
    std::vector<std::string> faults;
    for (const ImportFault& f : table.faults)
        faults.push_back(std::to_string(f.line) + ": " + f.text);
    return faults;
}

// Changes each comma, quoted or not. That suits the header, which has no quotes and no fractions;
// the semicolon rows below are written by hand, because the comma of 470,5 has to stay.
std::string semicolons(std::string text) {
    for (char& c : text)
        if (c == ',') c = ';';
    return text;
}

using Lines = std::vector<std::string>;

// The same two uses in every form: separators, line ends, a byte-order mark, quoted fields
// holding the separator or a quote, blank lines. Numbers come through trimmed, with a point.
TEST(UseImport, ReadsEachDialect) {
    const std::string header = kHeader;
    const Lines commaUses = {
        "2|12|Камера, линия 2|1|НЦ-0135|Пневматический|470.5|4|00|24|00|180|0",
        "3|7а|Стол \"Б\"|0|МС-17|Окунание|12|1|30|2|5|250|1",
    };
    // Differs from the list above only in the first name, which holds a semicolon, so that here
    // too the quoted field contains the separator in use.
    const Lines semicolonUses = {
        "2|12|Камера; линия 2|1|НЦ-0135|Пневматический|470.5|4|00|24|00|180|0",
        "3|7а|Стол \"Б\"|0|МС-17|Окунание|12|1|30|2|5|250|1",
    };
    // Inside a quoted field a doubled quote stands for one, so "Стол ""Б""" is read as Стол "Б".
    // The spaces around МС-17 and 12 are there to be trimmed.
    const std::string commaRows =
        "12,\"Камера, линия 2\",1,НЦ-0135,Пневматический,470.5,4,00,24,00,180,0\n"
        "7а,\"Стол \"\"Б\"\"\",0, МС-17 ,Окунание, 12 ,1,30,2,5,250,1\n";
    // The name Стол "Б" is not quoted as a field here: quotes that come after other characters are
    // kept as they are. The mass 470,5 must come out as 470.5.
    const std::string semicolonRows =
        "12;\"Камера; линия 2\";1;НЦ-0135;Пневматический;470,5;4;00;24;00;180;0\n"
        "7а;Стол \"Б\";0;МС-17;Окунание; 12 ;1;30;2;5;250;1\n";
    // Both arms of the conditional are made strings, since a literal and a char have no common
    // type that could be appended as text.
    const auto crlf = [](std::string text) {
        std::string out;
        for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    std::string noFinalLineEnd = crlf(semicolons(header) + "\n" + semicolonRows);
    // Drops the last two characters, the CR LF that crlf made of the final line end, so the last
    // row ends with the text itself.
    noFinalLineEnd.resize(noFinalLineEnd.size() - 2);
    struct Case {
        const char* dialect;
        std::string text;
        Lines uses;
    };
    const Case cases[] = {
        {"commas, LF", header + "\n" + commaRows, commaUses},
        {"semicolons, decimal commas", semicolons(header) + "\n" + semicolonRows, semicolonUses},
        {"byte-order mark, CR LF", "\xEF\xBB\xBF" + crlf(header + "\n" + commaRows), commaUses},
        {"semicolons, CR LF, no line end at the end", noFinalLineEnd, semicolonUses},
        {"blank lines and a line of empty fields",
         "\n  \r\n" + header + "\n\n" + commaRows.substr(0, commaRows.find('\n') + 1) +
             ",,,,,,,,,,,\n\t\n" + commaRows.substr(commaRows.find('\n') + 1) + "\n\n",
         {"5|12|Камера, линия 2|1|НЦ-0135|Пневматический|470.5|4|00|24|00|180|0",
          "8|7а|Стол \"Б\"|0|МС-17|Окунание|12|1|30|2|5|250|1"}},
    };
    for (const Case& c : cases) {
        // An empty MaterialSet is enough, because both brands are known to the program without any
        // materials of the user.
        const UseTable table = readUseTable(c.text, MaterialSet());
        EXPECT_EQ(describedFaults(table), Lines{}) << c.dialect;
        EXPECT_EQ(describedUses(table), c.uses) << c.dialect;
    }
}

// A use carries a copy of its material's data, taken from the set passed to readUseTable. The same
// text is read twice, with the user's materials and without them, to show that only the set makes
// the difference.
TEST(UseImport, TakesTheSnapshotOfTheMaterialsGiven) {
    // The row fills three of the number columns: a volatile share of 45, white spirit 20 and
    // xylene 80, the last two adding up to 100.
    LoadedMaterials user = loadUserMaterials(
        "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,"
        "xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
        "ethylcellosolve,source\n"
        "Тестовая эмаль,эмаль,45,,,20,,80,,,,,,,,,Тестовые данные\n");
    // Stops here if the material itself was refused; otherwise the brand would be reported as
    // unknown further down and hide the cause.
    ASSERT_TRUE(user.faults.empty());
    const std::string text = std::string(kHeader) +
                             "\n1,,0,Тестовая эмаль,Окунание,1,1,0,1,0,1,0\n"
                             "1,,0,ПФ-115,Окунание,1,1,0,1,0,1,0\n";
    const UseTable table = readUseTable(text, user.materials);
    // GoogleTest evaluates the streamed message only when the assertion fails, so element 0 of the
    // faults is not touched when both lines are read and there are none.
    ASSERT_EQ(table.uses.size(), 2u) << describedFaults(table)[0];
    const MaterialSnapshot& own = table.uses[0].use.material;
    EXPECT_EQ(own.origin, MaterialOrigin::User);
    EXPECT_EQ(own.volatileShare, 45);
    EXPECT_EQ(own.userSource, "Тестовые данные");
    // A brand without data is a brand the program knows: the run tells that it has no data.
    EXPECT_EQ(table.uses[1].use.material.origin, MaterialOrigin::NoData);
    // Without the user's materials the brand is unknown.
    EXPECT_EQ(describedFaults(readUseTable(text, MaterialSet())),
              Lines{"2: поле brand: марки «Тестовая эмаль» нет ни в справочнике методики, ни "
                    "среди материалов пользователя"});
}

// Each refused line is told with its number and why; the good lines around it are read.
TEST(UseImport, RefusesFaultyLinesByTheirNumbers) {
    const std::string good = "1,Камера,0,НЦ-0135,Пневматический,470,4,00,24,00,180,0";
    struct Case {
        const char* what;
        std::string line;
        Lines faults;  // of line 3
    };
    const Case cases[] = {
        {"unknown brand",
         "2,,0,НЦ-9999,Окунание,1,1,0,1,0,1,0",
         {"поле brand: марки «НЦ-9999» нет ни в справочнике методики, ни среди материалов "
          "пользователя"}},
        {"no brand", "2,,0, ,Окунание,1,1,0,1,0,1,0", {"поле brand: марка не указана"}},
        {"unknown method",
         "2,,0,МС-17,Кисть,1,1,0,1,0,1,0",
         {"поле method: способ окраски «Кисть» неизвестен: Пневматический, Безвоздушный, "
          "Гидроэлектростатический, Пневмоэлектростатический, Электростатический, Горячее "
          "распыление, Окунание, Струйный облив, Электроосаждение, Покрытие лаком металлических "
          "изделий, Покрытие лаком деревянных изделий"}},
        {"simultaneous not 0 or 1",
         "2,,да,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле simultaneous: должно быть 0 или 1 (указано: «да»)"}},
        {"split not 0 or 1",
         "2,,0,МС-17,Окунание,1,1,0,1,0,1,",
         {"поле split: должно быть 0 или 1 (указано: «»)"}},
        {"no source number",
         " ,Камера,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле source_number: номер источника не указан"}},
        {"several faults, each told",
         "2,,2,МС-1,Окунание,1,1,0,1,0,1,5",
         {"поле simultaneous: должно быть 0 или 1 (указано: «2»)",
          "поле brand: марки «МС-1» нет ни в справочнике методики, ни среди материалов "
          "пользователя; похожие: МС-17, МС-160, МЛ-12, ЛБС-1, РС-2",
          "поле split: должно быть 0 или 1 (указано: «5»)"}},
        {"a field short",
         "2,,0,МС-17,Окунание,1,1,0,1,0,1",
         {"ожидалось полей: 12, найдено: 11 (разделитель полей «,»)"}},
        {"a quote left open", "2,\"Камера,0,МС-17,Окунание,1,1,0,1,0,1,0", {"кавычка не закрыта"}},
        {"not UTF-8",
         "2,\xCA\xE0\xEC\xE5\xF0\xE0,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"строка не в кодировке UTF-8"}},
        {"the same source named otherwise",
         "1,Стол,0,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле source_name: у источника «1» в строке 2 название «Камера», а здесь «Стол»"}},
        {"the same source set otherwise",
         "1,Камера,1,МС-17,Окунание,1,1,0,1,0,1,0",
         {"поле simultaneous: у источника «1» в строке 2 simultaneous 0, а здесь 1"}},
        {"numbers that are none, or out of range",
         "2,,0,МС-17,Окунание,много,-1,,1e9,x,0,1",
         {"поле annual_mass: «много» не число",
          "поле painting_hours: не может быть меньше 0 (указано: «-1»)",
          "поле painting_minutes: не указано", "поле drying_hours: «1e9» не число",
          "поле drying_minutes: «x» не число",
          "поле working_days: должно быть больше 0 и не больше 365 (указано: «0»)"}},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(kHeader) + "\n" + good + "\n" + c.line + "\n" + good;
        const UseTable table = readUseTable(text, MaterialSet());
        Lines expected;
        for (const std::string& f : c.faults) expected.push_back("3: " + f);
        EXPECT_EQ(describedFaults(table), expected) << c.what;
        // The two good lines give two uses; a case that listed no faults would add its own as the
        // third. This has to be an ASSERT, because back() on an empty vector is undefined.
        ASSERT_EQ(table.uses.size(), c.faults.empty() ? 3u : 2u) << c.what;
        EXPECT_EQ(table.uses.back().line, 4) << c.what;
    }
}

// What a Russian spreadsheet saves: commas in the fractions are taken, impossible quantities are
// refused by their field, and the plant adds up the good uses exactly as their own runs.
TEST(UseImport, APlantTakesOnlyRealNumbers) {
    const std::string text = std::string(kHeader) +
                             "\n"
                             "1,,0,НЦ-0135,Пневматический,-470,4,0,24,0,180,0\n"
                             "1,,0,НЦ-0135,Пневматический,abc,4,0,24,0,180,0\n"
                             "1,,0,НЦ-0135,Пневматический,,4,0,24,0,180,0\n"
                             "1,,0,НЦ-0135,Пневматический,470,30,0,24,0,180,0\n"
                             "1,,0,НЦ-0135,Пневматический,\"600,5\",4,0,24,0,180,0\n"
                             "1,,0,МС-17,Пневматический,\"0,5\",4,0,24,0,180,0\n";
    const project::UseTable table = project::readUseTable(text, MaterialSet{});
    // A negative, a wordy and a missing mass each get a message of their own. The 30 hours are a
    // proper number, but longer than a day, and are told under painting_hours with the minutes
    // beside them.
    EXPECT_EQ(describedFaults(table),
              (Lines{"2: поле annual_mass: не может быть меньше 0 (указано: «-470»)",
                     "3: поле annual_mass: «abc» не число", "4: поле annual_mass: не указано",
                     "5: поле painting_hours: окраска в день дольше 24 часов (указано: 30 ч 0 "
                     "мин)"}));
    ASSERT_EQ(table.uses.size(), 2u);
    // The decimal comma is already a point in the stored text, which lets the plant be computed
    // with '.' as its separator.
    EXPECT_EQ(table.uses[0].use.input.annualMass, "600.5");
    EXPECT_EQ(table.uses[1].use.input.annualMass, "0.5");

    project::Project plant;
    project::addUses(plant, table.uses);
    const project::PlantOutcome outcome = project::computePlant(plant, '.');
    // Both uses name source 1, so addUses makes one source of them rather than two.
    ASSERT_EQ(outcome.sources.size(), 1u);
    EXPECT_EQ(outcome.sources[0].erroneousUses, 0);
    double gross = 0;
    for (const char* mass : {"600.5", "0.5"}) {
        // Hours, days and split are not set here, so the reference relies on the defaults of
        // CalculationInput for them; the minutes are written as "0", as in the rows.
        CalculationInput reference;
        // Making a string of the literal compares the characters; two const char pointers would be
        // compared by address.
        reference.brand = mass == std::string("600.5") ? "НЦ-0135" : "МС-17";
        reference.method = "Пневматический";
        reference.annualMass = mass;
        reference.paintingMinutes = "0";
        reference.dryingMinutes = "0";
        gross += testsupport::runOf(reference).result.aerosolGross;
    }
    // The first entry of the plant's gross amounts is the aerosol. EXPECT_EQ on doubles allows no
    // tolerance, so the plant must add the unrounded results of the two runs.
    EXPECT_EQ(outcome.gross[0].gross, gross);
}

TEST(UseImport, AHeaderOtherThanTheColumnsReadsNothing) {
    // Begins with the line end that closes the header, so it can be appended straight to any
    // header text.
    const std::string row = "\n1,,0,МС-17,Окунание,1,1,0,1,0,1,0\n";
    std::string misnamed = kHeader;
    misnamed.replace(misnamed.find("method"), 6, "way");
    std::string swapped = kHeader;
    // The first replace leaves "source_name,source_name,simultaneous"; the next one turns the
    // second of these into source_number. It replaces 12 characters, the leading comma and the
    // name, and leaves the comma behind them in place.
    swapped.replace(0, swapped.find(",source_name"), "source_name");
    swapped.replace(swapped.find(",source_name,"), 12, ",source_number");
    // The optional columns that may follow the header's own, named in every fault of a header.
    const std::string optional = " (после них могут идти необязательные столбцы workshop,section)";
    const std::pair<std::string, Lines> cases[] = {
        {misnamed + row,
         {"1: заголовок: поле 5 должно называться «method», а не «way»" + optional}},
        {swapped + row,
         {"1: заголовок: поле 1 должно называться «source_number», а не «source_name»" + optional}},
        {"\n\n" + std::string(kHeader) + ",notes" + row,
         {"3: первая строка должна быть заголовком: " + std::string(kHeader) + optional}},
        // The optional columns only in their order.
        {std::string(kHeader) + ",section" + row,
         {"1: первая строка должна быть заголовком: " + std::string(kHeader) + optional}},
        // A table that lacks its header: its first row is taken for one.
        {row.substr(1),
         {"1: заголовок: поле 1 должно называться «source_number», а не «1»" + optional}},
        {"", {"0: файл пуст: нет строки заголовка"}},
        {"\r\n \n", {"0: файл пуст: нет строки заголовка"}},
    };
    for (const auto& [text, faults] : cases) {
        const UseTable table = readUseTable(text, MaterialSet());
        EXPECT_EQ(describedFaults(table), faults) << text;
        // The row under a refused header is a good one, yet it is not read: without a trusted
        // order of columns its fields have no meaning.
        EXPECT_TRUE(table.uses.empty()) << text;
    }
    // A header alone is a table of no uses.
    const UseTable empty = readUseTable(std::string(kHeader) + "\r\n", MaterialSet());
    // The header alone, with its line end, is neither an empty file nor a fault.
    EXPECT_TRUE(empty.uses.empty());
    EXPECT_TRUE(empty.faults.empty());
}

// A line for a source the project has must describe it as the project does: another name or
// another simultaneous is refused, naming both; an empty name names none. The table's own
// faults and these stay in the order of the lines.
TEST(UseImport, RefusesWhatDisagreesWithTheProject) {
    Project project;
    // Source 1 is contradicted in its name, source 7 in simultaneous and source 8 in both, while
    // source 2 is named twice in agreement with the project.
    const std::tuple<const char*, const char*, bool> sources[] = {{"1", "Камера", false},
                                                                  {"2", "Участок сушки", true},
                                                                  {"7", "Седьмой", false},
                                                                  {"8", "Восьмой", true}};
    for (const auto& [number, name, simultaneous] : sources) {
        Source source;
        source.number = number;
        source.name = name;
        source.simultaneous = simultaneous;
        project.sources.push_back(source);
    }
    UseTable table = readUseTable(std::string(kHeader) +
                                      "\n1,Стол,0,НЦ-0135,Окунание,1,1,0,1,0,1,0\n"
                                      "2,,1,МС-17,Окунание,1,1,0,1,0,1,0\n"
                                      "3,,0,НЦ-9999,Окунание,1,1,0,1,0,1,0\n"
                                      "7,Седьмой,1,МС-17,Окунание,1,1,0,1,0,1,0\n"
                                      "4,Новый,1,МС-17,Окунание,1,1,0,1,0,1,0\n"
                                      "8,Сушка,0,МС-17,Окунание,1,1,0,1,0,1,0\n"
                                      "2,,1,НЦ-0135,Окунание,1,1,0,1,0,1,0\n",
                                  MaterialSet());
    // Changes the table in place: the uses that disagree leave table.uses and their faults are
    // placed among those already there. It belongs after the reading and before addUses, which
    // does not refuse such uses.
    refuseConflictsWith(project, table);
    EXPECT_EQ(describedFaults(table),
              (Lines{"2: поле source_name: у источника «1» в проекте название «Камера», а здесь "
                     "«Стол»",
                     "4: поле brand: марки «НЦ-9999» нет ни в справочнике методики, ни среди "
                     "материалов пользователя",
                     "5: поле simultaneous: у источника «7» в проекте simultaneous 0, а здесь 1",
                     "7: поле source_name: у источника «8» в проекте название «Восьмой», а здесь "
                     "«Сушка»",
                     "7: поле simultaneous: у источника «8» в проекте simultaneous 1, а здесь 0"}));
    std::vector<int> lines;
    for (const ImportedUse& use : table.uses) lines.push_back(use.line);
    EXPECT_EQ(lines, (std::vector<int>{3, 6, 8}));
}

// A NUL or another control character in a field refuses the line, naming the field, rather than
// cutting the number short ("47" of "47\0" "0").
TEST(UseImport, ControlCharactersRefuseTheLine) {
    // The length 4 keeps the NUL and the 0 after it; without it the string would end at "47". The
    // literal is in two parts so that the second 0 is not read as part of the octal escape. The
    // other row has two control characters in its name, 0x1B and 0x07.
    const std::string text = std::string(kHeader) + "\n1,,0,МС-17,Окунание," +
                             std::string(
                                 "47\0"
                                 "0",
                                 4) +
                             ",1,0,1,0,1,0\n" + "2,\x1B]0;x\x07,0,МС-17,Окунание,1,1,0,1,0,1,0\n";
    const UseTable table = readUseTable(text, MaterialSet());
    EXPECT_TRUE(table.uses.empty());
    // Only the first control character of a field is named: 0x1B is told, the 0x07 behind it is
    // not.
    EXPECT_EQ(describedFaults(table),
              (Lines{"2: поле annual_mass: управляющий символ с кодом 0x00 (NUL), в таблице "
                     "таких быть не может",
                     "3: поле source_name: управляющий символ с кодом 0x1B, в таблице таких быть "
                     "не может"}));
}

// Uses join the source of their number, in the file's order; a number the project lacks becomes
// a source at the end, as its first line describes it.
TEST(UseImport, AddsUsesToTheirSources) {
    // Source 1 has a name and one use, source 2 has neither, and source 3 is yet to come from the
    // table.
    Project project;
    project.sources.resize(2);
    project.sources[0].number = "1";
    project.sources[0].name = "Камера";
    project.sources[0].uses.resize(1);
    project.sources[0].uses[0].input.brand = "МС-17";
    project.sources[1].number = "2";
    const UseTable table = readUseTable(std::string(kHeader) +
                                            "\n3,Стол,1,НЦ-0135,Окунание,1,1,0,1,0,1,0\n"
                                            "1,Другое название,1,НЦ-0135,Окунание,1,1,0,1,0,1,0\n"
                                            "3,Стол,1,МС-17,Окунание,1,1,0,1,0,1,0\n",
                                        MaterialSet());
    ASSERT_TRUE(table.faults.empty());
    addUses(project, table.uses);
    ASSERT_EQ(project.sources.size(), 3u);
    // What the project says of its source stays.
    EXPECT_EQ(project.sources[0].name, "Камера");
    EXPECT_FALSE(project.sources[0].simultaneous);
    ASSERT_EQ(project.sources[0].uses.size(), 2u);
    EXPECT_EQ(project.sources[0].uses[1].input.brand, "НЦ-0135");
    // addUses gives the new use no number of its own; its id stays 0.
    EXPECT_EQ(project.sources[0].uses[1].id, 0);
    EXPECT_TRUE(project.sources[1].uses.empty());
    const Source& added = project.sources[2];
    EXPECT_EQ(added.number, "3");
    EXPECT_EQ(added.name, "Стол");
    EXPECT_TRUE(added.simultaneous);
    ASSERT_EQ(added.uses.size(), 2u);
    EXPECT_EQ(added.uses[0].input.brand, "НЦ-0135");
    EXPECT_EQ(added.uses[1].input.brand, "МС-17");
    // The material read with the line travels with the use into the project.
    EXPECT_EQ(added.uses[1].material.kind, MaterialKind::Enamel);
}

// The uses' source column holds the source numbers to the same rule as the sources' table.
TEST(UseImport, ASourceNumberWithAnInvisibleMarkIsRefusedNamingIt) {
    // The first row has a zero width space after 0001, so the two numbers look alike on the screen
    // but are different strings.
    const UseTable table = readUseTable(std::string(kHeader) +
                                            "\n0001\u200B,,0,НЦ-0135,Пневматический,470,4,0,24,0,"
                                            "180,0\n"
                                            "0001,,0,НЦ-0135,Пневматический,470,4,0,24,0,180,0\n",
                                        MaterialSet());
    // The refused line leaves no trace: the plain 0001 after it is read as usual, with its leading
    // zeros kept, since a source number is text.
    ASSERT_EQ(table.uses.size(), 1u);
    EXPECT_EQ(table.uses[0].sourceNumber, "0001");
    // The message shows the number as it looks and gives the code of the mark, which the eye could
    // not find in the table.
    EXPECT_EQ(describedFaults(table),
              (Lines{"2: поле source_number: номер источника выглядит как «0001», но в нем есть "
                     "невидимый знак U+200B; в номере такие знаки не допускаются"}));
}

}  // namespace
}  // namespace tarvesko::project
