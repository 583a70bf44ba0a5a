# The property checks shared by the libFuzzer targets and their corpus replays.
if(NOT TARGET fuzz_checks)
    set(dir ${CMAKE_CURRENT_LIST_DIR})
    add_library(fuzz_checks STATIC
        ${dir}/canonical_text.cpp
        ${dir}/fuzzed_run_input.cpp
        ${dir}/leading_number_reference.cpp
        ${dir}/report_form.cpp
        ${dir}/run_events.cpp)
    target_link_libraries(fuzz_checks PUBLIC tarvesko::files tarvesko::report tarvesko::report_access)
endif()

# The project file's target reads files with SQLite itself besides the program's loader.
if(NOT TARGET fuzz_project_file)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(FUZZ_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
    add_library(fuzz_project_file INTERFACE)
    target_link_libraries(fuzz_project_file INTERFACE fuzz_checks tarvesko::project
        PkgConfig::FUZZ_SQLITE3)
endif()

# The imports' table readers: the CSV's and the workbooks'.
if(NOT TARGET fuzz_table_reader)
    add_library(fuzz_table_reader INTERFACE)
    target_link_libraries(fuzz_table_reader INTERFACE tarvesko::workbook)
    target_include_directories(fuzz_table_reader INTERFACE ${PROJECT_SOURCE_DIR})
endif()
