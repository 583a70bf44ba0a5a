# The property checks shared by the libFuzzer targets and their corpus replays.
if(NOT TARGET fuzz_checks)
    set(dir ${CMAKE_CURRENT_LIST_DIR})
    add_library(fuzz_checks STATIC
        ${dir}/canonical_text.cpp
        ${dir}/fuzzed_run_input.cpp
        ${dir}/leading_number_reference.cpp
        ${dir}/report_form.cpp
        ${dir}/run_events.cpp)
    target_link_libraries(fuzz_checks PUBLIC tarvesko::report tarvesko::report_access)
endif()
