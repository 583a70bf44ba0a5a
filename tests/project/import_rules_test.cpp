// SPDX-License-Identifier: MIT
// What the imports take where the meaning is plain (a method or a type in another case or with
// a Latin look-alike letter, a percent with its sign) and what they still refuse; the optional
// columns; and both tables of one import held against each other.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/material_set.h"
#include "project/import/source_import.h"
#include "project/import/use_import.h"

namespace tarvesko::project {
namespace {

constexpr const char* kUsesHeader =
    "source_number,source_name,simultaneous,brand,method,annual_mass,painting_hours,"
    "painting_minutes,drying_hours,drying_minutes,working_days,split";
constexpr const char* kSourcesHeader =
    "source_number,source_name,type,height,diameter,length,width,x1,y1,x2,y2,velocity,volume,"
    "temperature,cleaning_unit,cleaning_aerosol_pct,cleaning_solvents_pct,coverage_pct";

using Lines = std::vector<std::string>;

Lines faultsOf(const std::vector<ImportFault>& faults) {
    Lines lines;
    for (const ImportFault& f : faults) lines.push_back(std::to_string(f.line) + ": " + f.text);
    return lines;
}

// One use of a method typed so: the method it is taken as, or nothing when refused.
std::optional<std::string> methodTakenFor(const std::string& typed) {
    const UseTable table = readUseTable(
        std::string(kUsesHeader) + "\n1,,0,МС-17,\"" + typed + "\",1,1,0,1,0,1,0\n", MaterialSet());
    if (table.uses.size() != 1) return std::nullopt;
    return table.uses[0].use.input.method;
}

TEST(ImportRules, AMethodIsKnownInAnyCaseAndWithLookAlikeLetters) {
    const struct {
        const char* typed;
        const char* taken;  // nullptr: refused
    } cases[] = {
        {"Пневматический", "Пневматический"},
        {"пневматический", "Пневматический"},
        {"ПНЕВМАТИЧЕСКИЙ", "Пневматический"},
        // Latin "e" and "a" inside, a Latin capital "O" first.
        {"Пн\x65вм\x61тический", "Пневматический"},
        {"\x4Fкунание", "Окунание"},
        {"горячее РАСПЫЛЕНИЕ", "Горячее распыление"},
        // A no-break space for the space, a soft hyphen inside: marks no one sees.
        {"Горячее\xC2\xA0распыление", "Горячее распыление"},
        {"Струйный об\xC2\xADлив", "Струйный облив"},
        {"  окунание ", "Окунание"},
        // Still not a method: a word cut short, another word, two spaces, Latin "n" for "п".
        {"Пневматич", nullptr},
        {"Пневматический способ", nullptr},
        {"Горячее  распыление", nullptr},
        {"nневматический", nullptr},
        {"Кисть", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> taken = methodTakenFor(c.typed);
        if (c.taken)
            EXPECT_EQ(taken, std::optional<std::string>(c.taken)) << c.typed;
        else
            EXPECT_EQ(taken, std::nullopt) << c.typed;
    }
}

TEST(ImportRules, ATypeAndPercentsAreTakenWhereTheirMeaningIsPlain) {
    const struct {
        const char* type;
        const char* percent;
        std::optional<SourceKind> kind;  // nothing: the line refused
        double efficiency;
    } cases[] = {
        {"организованный", "85", SourceKind::Organised, 85},
        {"Организованный", "85%", SourceKind::Organised, 85},
        {"НЕОРГАНИЗОВАННЫЙ", "85 %", SourceKind::Unorganised, 85},
        {"\x6Fрганизованный", "\"85,5 %\"", SourceKind::Organised, 85.5},  // a Latin "o"
        {"", "0%", SourceKind::Unstated, 0},
        {"организованный", "100\t%", SourceKind::Organised, 100},
        // Still refused: another word, a percent sign alone, before the figure or twice, a
        // percent above 100 however written.
        {"организованный источник", "85", std::nullopt, 0},
        {"организованный", "%", std::nullopt, 0},
        {"организованный", "% 85", std::nullopt, 0},
        {"организованный", "85%%", std::nullopt, 0},
        {"организованный", "120 %", std::nullopt, 0},
        {"организованный", "85 процентов", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const std::string line =
            std::string("1,,") + c.type + ",,,,,,,,,,,,Фильтр," + c.percent + "," + c.percent + ",";
        const SourceTable table = readSourceTable(std::string(kSourcesHeader) + "\n" + line);
        if (!c.kind) {
            EXPECT_TRUE(table.sources.empty()) << line;
            EXPECT_FALSE(table.faults.empty()) << line;
            continue;
        }
        ASSERT_EQ(table.sources.size(), 1u) << line << faultsOf(table.faults).at(0);
        const SourceFields& fields = table.sources[0].fields;
        EXPECT_EQ(fields.parameters.kind, *c.kind) << line;
        ASSERT_TRUE(fields.cleaning) << line;
        EXPECT_EQ(fields.cleaning->aerosolEfficiency, c.efficiency) << line;
        EXPECT_EQ(fields.cleaning->solventsEfficiency, c.efficiency) << line;
        EXPECT_EQ(fields.cleaning->coverage, 100) << "an empty coverage is 100 %";
    }
    // A refused percent is told as typed.
    const SourceTable refused =
        readSourceTable(std::string(kSourcesHeader) + "\n1,,,,,,,,,,,,,,Фильтр,85%%,,");
    EXPECT_EQ(faultsOf(refused.faults), (Lines{"2: поле cleaning_aerosol_pct: «85%%» не число"}));
}

// A brand of the catalogue without data is taken with a warning naming it and what completes it;
// one in Latin look-alike letters is refused with the catalogue's brand it looks like; a refused
// line keeps its source and brand as read, for the window's preview.
TEST(ImportRules, BrandsWithoutDataWarnLookAlikesSuggest) {
    const UseTable table = readUseTable(std::string(kUsesHeader) +
                                            "\n7,,0,ПФ-115,Окунание,1,1,0,1,0,1,0"
                                            "\n8,,0,MC-17,Окунание,1,1,0,1,0,1,0"
                                            "\n9,,0, МС-17 ,Кисть,1,1,0,1,0,1,0\n",
                                        MaterialSet());
    ASSERT_EQ(table.uses.size(), 1u);
    EXPECT_EQ(table.uses[0].use.input.brand, "ПФ-115");
    EXPECT_EQ(faultsOf(table.warnings),
              (Lines{"2: поле brand: у марки «ПФ-115» нет данных о составе в справочнике: расход "
                     "принят и будет рассчитан, когда состав внесен по паспорту продукта в окне "
                     "«Справочник материалов» (кнопка «Справочник…») или строкой в файле "
                     "материалов"}));
    ASSERT_EQ(table.faults.size(), 2u);
    EXPECT_EQ(table.faults[0].text.rfind("поле brand: марки «MC-17» нет", 0), 0u);
    EXPECT_NE(table.faults[0].text.find("; похожие: МС-17"), std::string::npos);
    EXPECT_EQ(table.faults[0].source, "8");
    EXPECT_EQ(table.faults[0].brand, "MC-17");
    EXPECT_EQ(table.faults[1].source, "9");
    EXPECT_EQ(table.faults[1].brand, "МС-17");
    // A brand filled in by the user's materials is one with data: no warning.
    LoadedMaterials filled = loadUserMaterials(
        "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,"
        "xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
        "ethylcellosolve,source\n"
        "ПФ-115,эмаль,45,,,20,,30,,,,,,,,,Тестовые данные\n");
    ASSERT_TRUE(filled.faults.empty());
    EXPECT_TRUE(readUseTable(std::string(kUsesHeader) + "\n7,,0,ПФ-115,Окунание,1,1,0,1,0,1,0\n",
                             filled.materials)
                    .warnings.empty());
}

// The optional columns come after the table's own, in their order; a table without them reads
// as before, and one with them keeps its places.
TEST(ImportRules, OptionalColumnsFollowTheirTablesOwn) {
    const std::string row = "1,,0,МС-17,Окунание,1,1,0,1,0,1,0";
    const struct {
        std::string text;
        const char* workshop;
        const char* section;
    } uses[] = {
        {std::string(kUsesHeader) + "\n" + row, "", ""},
        {std::string(kUsesHeader) + ",workshop\n" + row + ", Цех 2 ", "Цех 2", ""},
        {std::string(kUsesHeader) + ",workshop,section\n" + row + ",Цех 2,Окраска", "Цех 2",
         "Окраска"},
        {std::string(kUsesHeader) + ";workshop;section\n" + row + ",,Окраска", "", "Окраска"},
    };
    for (const auto& c : uses) {
        std::string text = c.text;
        if (text.find(';') != std::string::npos)
            for (char& ch : text)
                if (ch == ',') ch = ';';
        const UseTable table = readUseTable(text, MaterialSet());
        ASSERT_EQ(table.uses.size(), 1u) << text << faultsOf(table.faults).at(0);
        EXPECT_EQ(table.uses[0].use.workshop, c.workshop) << text;
        EXPECT_EQ(table.uses[0].use.section, c.section) << text;
    }
    // A line of another number of fields than its header is refused as ever.
    EXPECT_EQ(
        faultsOf(
            readUseTable(std::string(kUsesHeader) + ",workshop\n" + row, MaterialSet()).faults),
        (Lines{"2: ожидалось полей: 13, найдено: 12 (разделитель полей «,»)"}));

    // The sources' simultaneous: 0, 1 or empty (not given).
    const SourceTable sources = readSourceTable(std::string(kSourcesHeader) +
                                                ",simultaneous\n"
                                                "1,,,,,,,,,,,,,,,,,,1\n"
                                                "2,,,,,,,,,,,,,,,,,,\n"
                                                "3,,,,,,,,,,,,,,,,,,да\n");
    ASSERT_EQ(sources.sources.size(), 2u);
    EXPECT_EQ(sources.sources[0].simultaneous, std::optional<bool>(true));
    EXPECT_EQ(sources.sources[1].simultaneous, std::nullopt);
    EXPECT_EQ(faultsOf(sources.faults),
              (Lines{"4: поле simultaneous: должно быть 0, 1 или пусто (указано: «да»)"}));
    EXPECT_EQ(readSourceTable(std::string(kSourcesHeader) + "\n1,,,,,,,,,,,,,,,,,\n")
                  .sources.at(0)
                  .simultaneous,
              std::nullopt);
}

// Both tables of one import: what one leaves empty the other gives, only two given values that
// differ refuse a use, and the project's own values stand over both.
TEST(ImportRules, BothTablesFillEachOtherAndOnlyGivenValuesConflict) {
    Project project;
    Source& known = project.sources.emplace_back();
    known.number = "1";
    known.simultaneous = true;  // its name not given
    Source& fifth = project.sources.emplace_back();
    fifth.number = "5";
    fifth.name = "Пятый";
    SourceTable sources = readSourceTable(std::string(kSourcesHeader) +
                                          ",simultaneous\n"
                                          "1,,организованный,,,,,,,,,,,,,,,,\n"
                                          "2,,,,,,,,,,,,,,,,,,\n"
                                          "3,Сушка,,,,,,,,,,,,,,,,,0\n"
                                          "4,Стол,,,,,,,,,,,,,,,,,\n");
    ASSERT_TRUE(sources.faults.empty());
    UseTable uses = readUseTable(std::string(kUsesHeader) +
                                     "\n1,Камера,1,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n2,,1,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n2,Линия,1,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n3,,0,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n3,Сушка рам,0,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n4,,1,МС-17,Окунание,1,1,0,1,0,1,0"
                                     "\n5,Пятый,1,МС-17,Окунание,1,1,0,1,0,1,0\n",
                                 MaterialSet());
    ASSERT_TRUE(uses.faults.empty()) << faultsOf(uses.faults).at(0);
    refuseConflictsWith(project, sources, uses);
    EXPECT_TRUE(sources.faults.empty());
    EXPECT_EQ(faultsOf(uses.faults),
              (Lines{"6: поле source_name: у источника «3» в таблице источников (строка 4) "
                     "название «Сушка», а здесь «Сушка рам»",
                     "8: поле simultaneous: у источника «5» в проекте simultaneous 0, а здесь 1"}));
    applySources(project, sources.sources);
    addUses(project, uses.uses);
    ASSERT_EQ(project.sources.size(), 5u);
    const auto described = [](const Source& s) {
        return s.number + "|" + s.name + "|" + (s.simultaneous ? "1" : "0") + "|" +
               std::to_string(s.uses.size());
    };
    EXPECT_EQ(described(project.sources[0]), "1|Камера|1|1");
    EXPECT_EQ(described(project.sources[1]), "5|Пятый|0|0");
    EXPECT_EQ(described(project.sources[2]), "2|Линия|1|2");
    EXPECT_EQ(described(project.sources[3]), "3|Сушка|0|1");
    EXPECT_EQ(described(project.sources[4]), "4|Стол|1|1");
    EXPECT_EQ(project.sources[0].parameters.kind, SourceKind::Organised);
}

}  // namespace
}  // namespace tarvesko::project
