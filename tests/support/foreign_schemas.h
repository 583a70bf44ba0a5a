// SPDX-License-Identifier: MIT
#pragma once

// Changes another program may make to the schema of a project file, as SQL run on a good one.

namespace tarvesko::testsupport {

struct ForeignSchema {
    const char* what;
    const char* sql;
};

// What the reports found, and what else another program may add to or change in a schema.
inline const ForeignSchema kForeignSchemas[] = {
    {"a trigger that rewrites every use",
     "CREATE TRIGGER t AFTER INSERT ON uses BEGIN UPDATE uses SET annual_mass = '99999'; END"},
    {"the uses a view whose triggers store nothing",
     "DROP INDEX uses_of_source; ALTER TABLE uses RENAME TO kept; "
     "CREATE VIEW uses AS SELECT * FROM kept; "
     "CREATE TRIGGER i INSTEAD OF INSERT ON uses BEGIN SELECT 1; END; "
     "CREATE TRIGGER d INSTEAD OF DELETE ON uses BEGIN SELECT 1; END"},
    {"a column redeclared",
     "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, "
     "'annual_mass TEXT NOT NULL', 'annual_mass INTEGER') WHERE name = 'uses'"},
    {"the sources a view over an endless recursion",
     "ALTER TABLE sources RENAME TO kept; CREATE VIEW sources AS WITH RECURSIVE r(i) AS "
     "(SELECT 1 UNION ALL SELECT i + 1 FROM r) SELECT i AS id, i AS position, '' AS number, "
     "'' AS name, '' AS workshop, 0 AS simultaneous, '' AS notes FROM r; "
     "CREATE TRIGGER i INSTEAD OF INSERT ON sources BEGIN SELECT 1; END; "
     "CREATE TRIGGER d INSTEAD OF DELETE ON sources BEGIN SELECT 1; END"},
    {"a table more", "CREATE TABLE notes (text)"},
    {"a view more", "CREATE VIEW everything AS SELECT * FROM uses"},
    {"an index more", "CREATE INDEX by_brand ON uses (brand)"},
    {"the index gone", "DROP INDEX uses_of_source"},
    {"a column more", "ALTER TABLE sources ADD COLUMN colour TEXT"},
    {"a column renamed", "ALTER TABLE sources RENAME COLUMN notes TO remarks"},
    {"the statistics of ANALYZE", "ANALYZE"},
};

}  // namespace tarvesko::testsupport
