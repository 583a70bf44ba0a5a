// SPDX-License-Identifier: MIT
// The rules of the material files and the set a run looks brands up in. Every composition here is
// made-up test data, not a product's.
#include "calc/material_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/material_catalogue.h"
#include "calc/material_set.h"
#include "tests/support/test_entries.h"

namespace tarvesko {
namespace {

using testsupport::testEntry;

// A valid entry of the user's, as the editor's boxes would hold it: xylene 40, toluene 60.
MaterialFields goodFields() {
    // Everything is text, as typed, so the checks have to do the parsing too. Tests start from
    // this entry and spoil one field, which makes that field the only possible source of a fault.
    MaterialFields f;
    f.brand = "Тестовая эмаль 1";
    f.kind = "эмаль";
    f.volatileShare = "45.5";
    // The contents not set here stay empty, which is allowed and counts as 0, so the sum is
    // exactly 100.
    f.content[static_cast<std::size_t>(Substance::Xylene)] = "40";
    f.content[static_cast<std::size_t>(Substance::Toluene)] = "60";
    f.source = "Тестовые данные";
    return f;
}

// Returns a reference into f so that a test case can assign to the field directly.
std::string& content(MaterialFields& f, Substance s) {
    return f.content[static_cast<std::size_t>(s)];
}

// Reduces a check to the columns it complains about, in the order reported. An empty list means
// the entry passed, and an empty name stands for a fault of the composition as a whole, not of one
// field.
std::vector<std::string> faultedColumns(const MaterialFields& fields,
                                        MaterialFileKind kind = MaterialFileKind::UserFile) {
    MaterialEntry entry;
    std::vector<std::string> columns;
    // Each file's own separators, as readMaterialFile takes them.
    const DecimalSeparators separators = kind == MaterialFileKind::Catalogue
                                             ? DecimalSeparators::PointOnly
                                             : DecimalSeparators::PointOrComma;
    for (const FieldFault& f : checkMaterialFields(fields, kind, separators, entry)) {
        columns.push_back(f.column);
        // A fault without a text would leave the user with nothing to correct, so each one is
        // checked here for all callers.
        EXPECT_FALSE(f.text.empty());
    }
    return columns;
}

using Columns = std::vector<std::string>;

// Each row makes one change to the good entry and lists the columns that must be faulted. Limits
// are tried from both sides: 60 letters pass and 61 fail, a share of 100 passes and 100.01 fails.
// The contents may add up to slightly more than 100: 40 + 60.05 is accepted, while 40 + 60.06 is a
// fault with no column.
TEST(MaterialFields, RulesOfAnEntry) {
    struct Case {
        const char* what;
        // A std::function and not a plain function pointer, because one of the changes captures
        // sixtyOne.
        std::function<void(MaterialFields&)> change;
        Columns faulted;
    };
    const std::string sixtyOne(61, 'x');
    const Case cases[] = {
        {"a good entry", [](MaterialFields&) {}, {}},
        {"brand missing", [](MaterialFields& f) { f.brand = "  "; }, {"brand"}},
        {"brand of 60 letters", [](MaterialFields& f) { f.brand = std::string(60, 'x'); }, {}},
        {"brand of 60 Cyrillic letters",
         [](MaterialFields& f) {
             // Each of these letters takes two bytes in UTF-8, so the brand is 120 bytes long. It
             // passes only because the limit counts characters and not bytes.
             f.brand.clear();
             for (int i = 0; i < 60; ++i) f.brand += "ж";
         },
         {}},
        {"brand of 61", [&](MaterialFields& f) { f.brand = sixtyOne; }, {"brand"}},
        {"brand with a tab", [](MaterialFields& f) { f.brand = "ПФ\t115"; }, {"brand"}},
        {"brand with a C1 control", [](MaterialFields& f) { f.brand = "ПФ\xC2\x85"; }, {"brand"}},
        {"kind missing", [](MaterialFields& f) { f.kind = ""; }, {"kind"}},
        {"kind unknown", [](MaterialFields& f) { f.kind = "краска"; }, {"kind"}},
        {"f_p missing", [](MaterialFields& f) { f.volatileShare = ""; }, {"volatile_share"}},
        {"f_p 0", [](MaterialFields& f) { f.volatileShare = "0"; }, {"volatile_share"}},
        {"f_p 100", [](MaterialFields& f) { f.volatileShare = "100"; }, {}},
        {"f_p 100.01", [](MaterialFields& f) { f.volatileShare = "100.01"; }, {"volatile_share"}},
        {"f_p with a comma", [](MaterialFields& f) { f.volatileShare = "45,5"; }, {}},
        {"f_p negative", [](MaterialFields& f) { f.volatileShare = "-5"; }, {"volatile_share"}},
        {"f_p with an exponent",
         [](MaterialFields& f) { f.volatileShare = "4e1"; },
         {"volatile_share"}},
        {"f_p of two separators",
         [](MaterialFields& f) { f.volatileShare = "4.5.1"; },
         {"volatile_share"}},
        {"f_p ending in its separator",
         [](MaterialFields& f) { f.volatileShare = "45."; },
         {"volatile_share"}},
        {"a thinner below 100",
         [](MaterialFields& f) {
             // A thinner evaporates completely, so for this kind any share other than 100 is a
             // fault, although 99 would do for an enamel.
             f.kind = "растворитель";
             f.volatileShare = "99";
         },
         {"volatile_share"}},
        {"a thinner of 100",
         [](MaterialFields& f) {
             // Uses the English word with a capital, so the rule for thinners is seen to follow
             // the kind that was recognised and not one spelling.
             f.kind = "Thinner";
             f.volatileShare = "100";
         },
         {}},
        {"content above 100",
         [](MaterialFields& f) { content(f, Substance::Acetone) = "101"; },
         {"acetone"}},
        {"content not a number",
         [](MaterialFields& f) { content(f, Substance::Acetone) = "5%"; },
         {"acetone"}},
        {"contents below 100",
         [](MaterialFields& f) { content(f, Substance::Toluene) = "10"; },
         {}},
        {"all contents 0 (water-borne)",
         [](MaterialFields& f) {
             // Removes the good entry's contents first; otherwise toluene would still be 60.
             for (std::string& c : f.content) c.clear();
             content(f, Substance::Xylene) = "0";
         },
         {}},
        {"sum 100.05", [](MaterialFields& f) { content(f, Substance::Toluene) = "60.05"; }, {}},
        {"sum 100.06", [](MaterialFields& f) { content(f, Substance::Toluene) = "60.06"; }, {""}},
        {"source missing", [](MaterialFields& f) { f.source = " "; }, {"source"}},
        {"source of 301", [](MaterialFields& f) { f.source = std::string(301, 's'); }, {"source"}},
        {"source with a line break", [](MaterialFields& f) { f.source = "ТУ\n2312"; }, {"source"}},
        {"several faults at once",
         [](MaterialFields& f) {
             // Checking goes on after the first fault, so the user gets all of them at once, in
             // the order of the columns.
             f.brand.clear();
             f.kind = "?";
             f.source.clear();
         },
         {"brand", "kind", "source"}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        MaterialFields fields = goodFields();
        c.change(fields);
        EXPECT_EQ(faultedColumns(fields), c.faulted) << c.what;
    }
}

// Blanks at the ends, tabs included, are cut before the rules apply. That is why the tab ending
// the source is accepted here, while a tab inside a brand is a fault.
TEST(MaterialFields, AGoodEntryIsReadTrimmed) {
    MaterialFields fields = goodFields();
    fields.brand = "  Тестовая эмаль 1 ";
    // The user's file takes the comma, the catalogue does not, so the same fields fail there on
    // this value. They also fail on listed_twice, a column the user's fields leave empty.
    fields.volatileShare = "45,5";
    fields.source = " Тестовые данные\t";
    MaterialEntry entry;
    EXPECT_TRUE(checkMaterialFields(fields, MaterialFileKind::UserFile,
                                    DecimalSeparators::PointOrComma, entry)
                    .empty());
    EXPECT_EQ(entry.brand, "Тестовая эмаль 1");
    EXPECT_EQ(entry.kind, MaterialKind::Enamel);
    EXPECT_EQ(entry.volatileShare, 45.5);
    EXPECT_EQ(entry.content[static_cast<std::size_t>(Substance::Xylene)], 40);
    // Adds up the parsed contents: 40 + 60, with the empty fields as 0.
    EXPECT_EQ(contentSum(entry), 100);
    EXPECT_EQ(entry.source, "Тестовые данные");
    // The catalogue takes the point only.
    EXPECT_EQ(faultedColumns(fields, MaterialFileKind::Catalogue),
              (Columns{"listed_twice", "volatile_share"}));
}

// Several spellings lead to one kind, with the case ignored for Cyrillic as well as Latin letters
// and outer blanks cut.
TEST(MaterialFields, KindWordsInAnyCase) {
    const std::pair<const char*, MaterialKind> words[] = {
        {"Primer", MaterialKind::Primer},         {"грунтовка", MaterialKind::Primer},
        {"ГРУНТОВКА", MaterialKind::Primer},      {"Enamel", MaterialKind::Enamel},
        {"Эмаль", MaterialKind::Enamel},          {"putty", MaterialKind::Putty},
        {"шпатлевка", MaterialKind::Putty},       {"Шпаклевка", MaterialKind::Putty},
        {"шпатлёвка", MaterialKind::Putty},       {"VARNISH", MaterialKind::Varnish},
        {"лак", MaterialKind::Varnish},           {"Thinner", MaterialKind::Thinner},
        {" растворитель ", MaterialKind::Thinner}};
    for (const auto& [word, kind] : words) EXPECT_EQ(kindOfWord(word), kind) << word;
    // The whole word has to match, so a plural is a miss. The last text is not valid UTF-8 and
    // must be a miss too, not a failure.
    for (const char* miss : {"", "краска", "лаки", "primers", "\xFF"})
        EXPECT_FALSE(kindOfWord(miss)) << miss;
    // The way back is a single spelling: whichever putty word was typed, this one is written.
    EXPECT_EQ(kindWord(MaterialKind::Putty), "шпатлевка");
}

// The text must be exact and must also pass the entry's own rules, which refuse exponents. So 1e-5
// has to be written out as 0.00001.
TEST(MaterialFields, PercentTextsReadBackExactly) {
    // Values like 33.333333333333336 need all their digits; a fixed number of decimals would come
    // back as a different double.
    for (double v : {0.0, 100.0, 12.5, 0.68, 20.04, 96.9, 1e-5, 33.333333333333336})
        EXPECT_EQ(std::stod(percentText(v)), v) << v;
    EXPECT_EQ(percentText(100), "100");
    EXPECT_EQ(percentText(12.5), "12.5");
    EXPECT_EQ(percentText(1e-5), "0.00001");
}

// Seventeen columns: three about the brand, thirteen contents and the source. It ends with a line
// break so that rows can be appended directly and a written file's first line compared with it.
constexpr const char* kUserHeader =
    "brand,kind,volatile_share,ethylene_glycol_acetate,cyclohexanone,white_spirit,acetone,xylene,"
    "solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,ethyl_acetate,toluene,"
    "ethylcellosolve,source\n";

// Turns faults into the lines a user reads, with file name, line and field, so tests can check the
// position and the wording together.
std::vector<std::string> faultTexts(const MaterialFileContents& contents) {
    std::vector<std::string> lines;
    for (const MaterialFileFault& f : contents.faults) lines.push_back(faultLine("m.csv", f));
    return lines;
}

TEST(MaterialFile, UserFileLinesAndFaults) {
    const std::string text =
        std::string(kUserHeader) +
        "Тест-1,эмаль,50,,,,,40,,,,,,,60,,Тестовые данные\n"
        "\n"
        "Тест-2,лак,200,,,,,,,,,,,,,,Тестовые данные\n"
        "Тест-3,лак,50,,,,,,,\n"
        "\"Тест-4, \"\"с запятой\"\"\",лак,50,,,,,,,,,,,,,,\"Паспорт, разд. 3\"\n"
        "Тест-1,эмаль,50,,,,,,,,,,,,,,Тестовые данные\r\n"
        "\"Тест-5,лак\n";
    const MaterialFileContents contents = readMaterialFile(text, MaterialFileKind::UserFile);
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_EQ(contents.entries[0].line, 2);
    EXPECT_EQ(contents.entries[0].entry.brand, "Тест-1");
    EXPECT_EQ(contents.entries[1].line, 6);
    // Inside a quoted field a doubled quote stands for one quote, and a comma is part of the text.
    EXPECT_EQ(contents.entries[1].entry.brand, "Тест-4, \"с запятой\"");
    EXPECT_EQ(contents.entries[1].entry.source, "Паспорт, разд. 3");
    const std::vector<std::string> faults = faultTexts(contents);
    ASSERT_EQ(faults.size(), 4u);
    // Only the position and the column are fixed here, so the explanation after them may be
    // reworded without breaking the test.
    EXPECT_EQ(faults[0].rfind("m.csv:4: поле volatile_share: ", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1], "m.csv:5: ожидалось полей: 17, найдено: 10 (разделитель полей «,»)");
    EXPECT_EQ(faults[2], "m.csv:7: поле brand: марка «Тест-1» уже есть в строке 2");
    EXPECT_EQ(faults[3], "m.csv:8: кавычка не закрыта");
}

TEST(MaterialFile, HeaderIsRequired) {
    for (const std::string& text : {std::string("Тест-1,эмаль,50,,,,,40,,,,,,,60,,ТУ\n"),
                                    std::string(kUserHeader).replace(0, 5, "марка")}) {
        const MaterialFileContents contents = readMaterialFile(text, MaterialFileKind::UserFile);
        EXPECT_TRUE(contents.entries.empty());
        ASSERT_EQ(contents.faults.size(), 1u);
        EXPECT_EQ(contents.faults[0].line, 1);
    }
    // An empty file of the user's just means no materials yet, whereas an empty catalogue is a
    // fault.
    EXPECT_TRUE(readMaterialFile("", MaterialFileKind::UserFile).faults.empty());
    EXPECT_EQ(readMaterialFile("", MaterialFileKind::Catalogue).faults.size(), 1u);
}

// What a Russian office suite saves: a byte-order mark, semicolons, decimal commas, CR LF, empty
// rows of separators.
TEST(MaterialFile, OfficeSuiteTable) {
    // Takes the expected header and swaps its separators, so the column names stay those of the
    // other tests.
    std::string header = kUserHeader;
    for (char& c : header)
        if (c == ',') c = ';';
    // The header's own line break is cut off, to be replaced by CR LF. With semicolons between the
    // fields, the decimal commas and the comma in the source need no quotes. The last row holds
    // only separators, as an emptied table row is saved, and must be passed over.
    const std::string text = "\xEF\xBB\xBF" + header.substr(0, header.size() - 1) + "\r\n" +
                             "Тест-1;Эмаль;45,5;;;;;40,25;;;;;;;59,75;;Тестовые данные, разд. 3\r\n"
                             ";;;;;;;;;;;;;;;;\r\n";
    const MaterialFileContents contents = readMaterialFile(text, MaterialFileKind::UserFile);
    // The text after << is evaluated only when the expectation fails, so [0] is reached only if
    // there is a fault to show.
    EXPECT_TRUE(contents.faults.empty()) << faultTexts(contents)[0];
    ASSERT_EQ(contents.entries.size(), 1u);
    const MaterialEntry& e = contents.entries[0].entry;
    EXPECT_EQ(e.volatileShare, 45.5);
    EXPECT_EQ(e.content[static_cast<std::size_t>(Substance::Xylene)], 40.25);
    EXPECT_EQ(e.source, "Тестовые данные, разд. 3");
}

TEST(MaterialFile, WrittenFileReadsBackTheSame) {
    // The brand contains a quote, a comma and a semicolon, each of which could break a row if
    // written without quoting.
    const MaterialEntry a = testEntry(
        "Тест \"А\", вариант; 2",
        {.kind = MaterialKind::Thinner,
         .content = {{Substance::EthyleneGlycolAcetate, 0.5}, {Substance::Ethylcellosolve, 99.5}},
         .source = " ТУ 0000-000-00000000-2024 (тестовые данные), разд. 3"});
    // An entry without any contents, to see that zeros are written as empty fields and not left
    // out.
    const MaterialEntry b =
        testEntry("Тест Б", {.kind = MaterialKind::Putty, .volatileShare = 12.25, .content = {}});
    const std::vector<MaterialEntry> entries = {a, b};
    const std::string text = userMaterialFileText(entries);
    // The + 1 takes the line break along, since the header constant ends with one.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), kUserHeader);
    // The fourteen commas between the share and the source enclose thirteen empty contents, so the
    // row keeps its seventeen fields.
    EXPECT_NE(text.find("\nТест Б,шпатлевка,12.25,,,,,,,,,,,,,,Тестовые данные\n"),
              std::string::npos);
    const MaterialFileContents back = readMaterialFile(text, MaterialFileKind::UserFile);
    ASSERT_TRUE(back.faults.empty()) << faultTexts(back)[0];
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].entry.brand, a.brand);
    EXPECT_EQ(back.entries[0].entry.content, a.content);
    // This entry's source was given with a leading blank. Reading trims it, so this is the one
    // text that does not come back as written.
    EXPECT_EQ(back.entries[0].entry.source, "ТУ 0000-000-00000000-2024 (тестовые данные), разд. 3");
    EXPECT_EQ(back.entries[1].entry.volatileShare, 12.25);
    EXPECT_EQ(back.entries[1].entry.kind, MaterialKind::Putty);
}

// The catalogue has eighteen columns: it adds listed_twice and ends in a note where the user's
// file has a source. It is stricter about separators, so the semicolon row is one long field and
// fails on the field count.
TEST(MaterialFile, CatalogueRules) {
    const std::string header =
        "brand,kind,listed_twice,volatile_share,ethylene_glycol_acetate,cyclohexanone,"
        "white_spirit,acetone,xylene,solvent_naphtha,butanol,isobutanol,ethanol,butyl_acetate,"
        "ethyl_acetate,toluene,ethylcellosolve,note\n";
    // Т-2 shows that a row may leave all its numbers empty and so stand for a brand without data.
    // Т-3 gives a content but no volatile share, which is half a row and therefore a fault.
    const std::string text = header +
                             "Т-1,Enamel,1,50,,,,,100,,,,,,,,,\n"
                             "Т-2,Enamel,0,,,,,,,,,,,,,,,no reference data yet\n"
                             "Т-3,Enamel,0,,,,,,5,,,,,,,,,\n"
                             "Т-4,Enamel,2,50,,,,,,,,,,,,,,\n"
                             "Т-5;Enamel;0;50;;;;;;;;;;;;;;\n";
    const MaterialFileContents contents = readMaterialFile(text, MaterialFileKind::Catalogue);
    ASSERT_EQ(contents.entries.size(), 2u);
    EXPECT_TRUE(contents.entries[0].entry.listedTwice);
    EXPECT_FALSE(contents.entries[1].entry.hasData);
    // The note lands in the same member that holds the source of a user's entry.
    EXPECT_EQ(contents.entries[1].entry.source, "no reference data yet");
    const std::vector<std::string> faults = faultTexts(contents);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(faults[0].rfind("m.csv:4: поле volatile_share: ", 0), 0u) << faults[0];
    EXPECT_EQ(faults[1], "m.csv:5: поле listed_twice: должно быть 0 или 1");
    EXPECT_EQ(faults[2].rfind("m.csv:6: ожидалось полей: 18", 0), 0u) << faults[2];
}

// A brand is in one of four states: with the methodology's data, listed without data, the user's,
// or unknown. Only the middle two and the unknown can take a user's entry; the steps below build
// on one set, so their order matters.
TEST(MaterialSet, FillsAddsAndNeverOverrides) {
    MaterialSet set;
    EXPECT_EQ(set.originOf("НЦ-11"), MaterialOrigin::Methodology);
    EXPECT_EQ(set.originOf("ПФ-115"), MaterialOrigin::NoData);
    EXPECT_EQ(set.originOf("Тест"), std::nullopt);
    // Kept to tell filling from adding: filling leaves the list's length alone, adding makes it
    // one longer.
    const std::size_t catalogueList = set.brandList().size();

    // Filled: the catalogue's brand, kind and place in the list, the user's data.
    EXPECT_TRUE(set.put(testEntry("ПФ-115")));
    const PaintMaterial& filled = set.find("ПФ-115");
    EXPECT_EQ(filled.brand, "ПФ-115");
    EXPECT_TRUE(filled.hasReferenceData);
    EXPECT_EQ(filled.volatileShare, 45);
    EXPECT_EQ(filled.userSource, "Тестовые данные");
    EXPECT_EQ(set.originOf("ПФ-115"), MaterialOrigin::User);
    EXPECT_EQ(set.brandList().size(), catalogueList);

    // Added: a brand of its own, at the end of the list.
    EXPECT_TRUE(set.put(testEntry("ПФ-115 (ТУ 0000-тест)")));
    EXPECT_EQ(set.brandList().size(), catalogueList + 1);
    EXPECT_EQ(set.brandList().back(), "ПФ-115 (ТУ 0000-тест)");

    // The methodology's rows are never overridden, nor taken by a brand that only looks the same.
    for (const char* brand : {"НЦ-11", "ХС-010", "XC-119"}) {
        // refusalOf gives the reason in advance and put acts on the same rule, so both are asked
        // about each brand.
        EXPECT_TRUE(set.refusalOf(brand)) << brand;
        EXPECT_FALSE(set.put(testEntry(brand))) << brand;
    }
    EXPECT_FALSE(set.put(testEntry("P-5", MaterialKind::Thinner)));  // Latin P: Р-5 has no data
    EXPECT_NE(set.refusalOf("НЦ-11")->find("под своим названием"), std::string::npos);
    // The refused calls above must have left the row untouched: no user's source, and the share
    // still the catalogue's 74.5.
    EXPECT_EQ(set.find("НЦ-11").userSource, "");
    EXPECT_EQ(set.find("НЦ-11").volatileShare, 74.5);
    EXPECT_EQ(set.userEntries().size(), 2u);
    EXPECT_FALSE(set.refusalOf("нц-11"));  // another text, told apart at a glance

    // The same brand again replaces the entry in its place; copies own their texts.
    MaterialEntry again = testEntry("ПФ-115");
    again.volatileShare = 50;
    EXPECT_TRUE(set.put(again));
    EXPECT_EQ(set.userEntries().size(), 2u);
    // The filled brand was put first and is still at index 0, so replacing it did not move it to
    // the end.
    EXPECT_EQ(set.userEntries()[0]->volatileShare, 50);
    // The copy is made and then the original is emptied. Had the copy's rows kept views into the
    // original's strings, the brand read from it below would refer to freed memory.
    MaterialSet copy = set;
    set = MaterialSet();
    EXPECT_EQ(copy.find("ПФ-115").volatileShare, 50);
    EXPECT_EQ(copy.find("ПФ-115").brand, "ПФ-115");
    EXPECT_EQ(set.originOf("ПФ-115"), MaterialOrigin::NoData);
}

// A brand that looks like a catalogue brand through an invisible character, another space or
// another dash is refused as the Latin look-alikes are, naming what it holds.
TEST(MaterialSet, InvisibleSpaceAndDashLookAlikesAreRefused) {
    // A look-alike, the catalogue brand it imitates, and the words the refusal must use for the
    // odd character.
    struct Case {
        const char* brand;
        const char* catalogueBrand;
        const char* named;
    };
    const Case cases[] = {
        {"НЦ-0135\u200B", "НЦ-0135", "невидимый знак U+200B"},
        {"\uFEFFНЦ-0135", "НЦ-0135", "невидимый знак U+FEFF"},
        {"НЦ\u200D-0135", "НЦ-0135", "невидимый знак U+200D"},
        {"НЦ-01\u00AD35", "НЦ-0135", "невидимый знак U+00AD"},
        {"НЦ\u20100135", "НЦ-0135", "знак, похожий на дефис U+2010"},
        {"НЦ\u22120135", "НЦ-0135", "знак, похожий на дефис U+2212"},
        {"ПФ\u2013115", "ПФ-115", "знак, похожий на дефис U+2013"},
        {"Р\u20105", "Р-5", "знак, похожий на дефис U+2010"},
        {"НЦ\u2011\u200B0135", "НЦ-0135", "невидимый знак U+200B, знак, похожий на дефис U+2011"},
    };
    MaterialSet set;
    for (const Case& c : cases) {
        // Makes sure the imitated brand really is listed. A lookup that finds nothing returns a
        // row with an empty brand, and the case would then prove nothing.
        ASSERT_FALSE(set.find(c.catalogueBrand).brand.empty()) << c.catalogueBrand;
        const std::optional<std::string> refusal = set.refusalOf(c.brand);
        ASSERT_TRUE(refusal) << c.brand;
        // The whole sentence is compared, because it has to show both brands and name a difference
        // the eye cannot see.
        EXPECT_EQ(*refusal, "марка «" + std::string(c.brand) + "» выглядит как марка «" +
                                c.catalogueBrand + "» справочника, но в ней есть " + c.named +
                                ": выберите марку справочника из списка или дайте продукту свое "
                                "название");
        EXPECT_FALSE(set.put(testEntry(c.brand, MaterialKind::Thinner))) << c.brand;
    }
    // Spaces: a brand of the catalogue that has one.
    std::string_view spaced;
    // The brand is searched for and not written here, so the test holds for whatever the catalogue
    // lists; the last one with a space is used.
    for (std::string_view brand : MaterialCatalogue::brandList())
        if (brand.find(' ') != std::string_view::npos) spaced = brand;
    ASSERT_FALSE(spaced.empty());
    for (const char* space : {"\u00A0", "\u2009", "\u202F", "\u3000"}) {
        std::string brand(spaced);
        // Replaces the one-byte space with a longer UTF-8 sequence, so the brand grows but looks
        // nearly the same.
        brand.replace(brand.find(' '), 1, space);
        const std::optional<std::string> refusal = set.refusalOf(brand);
        ASSERT_TRUE(refusal) << brand;
        // The code point after U+ differs from round to round, so only the words before it are
        // checked.
        EXPECT_NE(refusal->find("особый пробел U+"), std::string::npos) << *refusal;
    }
    // A brand of one's own may hold such characters where it resembles nothing.
    EXPECT_FALSE(set.refusalOf("Эмаль\u00A0ТУ\u20101"));
    EXPECT_TRUE(set.put(testEntry("Эмаль\u00A0ТУ\u20101")));
}

TEST(MaterialSet, LoadedFromAUserFile) {
    const std::string text = std::string(kUserHeader) +
                             "ГФ-021,грунтовка,50,,,,,100,,,,,,,,,Тестовые данные\n"
                             "НЦ-11,эмаль,50,,,,,100,,,,,,,,,Тестовые данные\n"
                             "Тест,эмаль,,,,,,100,,,,,,,,,Тестовые данные\n"
                             "Тест-2,эмаль,50,,,,,,,,,,,,,,Тестовые данные\n";
    const LoadedMaterials loaded = loadUserMaterials(text);
    ASSERT_EQ(loaded.faults.size(), 2u);
    EXPECT_EQ(loaded.faults[0].line, 3);
    EXPECT_EQ(loaded.faults[0].column, "brand");
    EXPECT_EQ(loaded.faults[1].line, 4);
    EXPECT_EQ(loaded.materials.originOf("ГФ-021"), MaterialOrigin::User);
    EXPECT_EQ(loaded.materials.originOf("Тест-2"), MaterialOrigin::User);
    // The refused line must not have marked the methodology's row as the user's.
    EXPECT_EQ(loaded.materials.find("НЦ-11").userSource, "");
}

// Filling a brand of the catalogue takes its values, not another kind: Р-1166 is a thinner.
TEST(MaterialSet, AFillKeepsTheCataloguesKind) {
    // The first row would be valid for a brand of the user's own, since a putty may have a share
    // of 100. Only the comparison with the catalogue's kind makes it a fault.
    const std::string text = std::string(kUserHeader) +
                             "Р-1166,шпатлевка,100,,,,,100,,,,,,,,,Тестовые данные\n"
                             "ПФ-115,эмаль,45,,,,,100,,,,,,,,,Тестовые данные\n";
    const LoadedMaterials loaded = loadUserMaterials(text);
    ASSERT_EQ(loaded.faults.size(), 1u);
    EXPECT_EQ(loaded.faults[0].line, 2);
    EXPECT_EQ(loaded.faults[0].column, "kind");
    EXPECT_NE(loaded.faults[0].text.find("в справочнике марка «Р-1166» - растворитель"),
              std::string::npos)
        << loaded.faults[0].text;
    // A refused fill leaves the brand as it was, still without data, and does not stop the next
    // line from being loaded.
    EXPECT_EQ(loaded.materials.originOf("Р-1166"), MaterialOrigin::NoData);
    EXPECT_EQ(loaded.materials.originOf("ПФ-115"), MaterialOrigin::User);
}

TEST(MaterialSet, ClosestBrandsOfATypo) {
    const MaterialSet set;
    // Copies the views into strings, so the comparisons work on texts of their own, and asks for
    // no more than five brands.
    const auto closest = [&set](std::string_view brand) {
        std::vector<std::string> texts;
        for (std::string_view found : set.closestBrands(brand, 5)) texts.emplace_back(found);
        return texts;
    };
    // A digit wrong, small letters, Latin letters, a missing dash, a blank for the dash.
    for (const char* typo : {"НЦ-0136", "нц-0135", "HЦ-0135", "НЦ0135", "НЦ 0135"})
        EXPECT_EQ(closest(typo).front(), "НЦ-0135") << typo;
    EXPECT_LE(closest("нц-0135").size(), 5u);
    // There is a limit to how far a suggestion may be from the text: when nothing is close, the
    // list is empty and not filled with poor matches.
    EXPECT_TRUE(closest("Зеленка бриллиантовая").empty());
    // Each brand once, though the catalogue lists some twice.
    const std::vector<std::string> near = closest("НЦ-173");
    ASSERT_FALSE(near.empty());
    // A brand typed correctly is its own closest match and comes first.
    EXPECT_EQ(near.front(), "НЦ-173");
    // The list was cut to five, so a repeated brand would also take the place of another
    // suggestion.
    EXPECT_EQ(std::count(near.begin(), near.end(), "НЦ-173"), 1);
}

}  // namespace
}  // namespace tarvesko
