# SPDX-License-Identifier: MIT
# cmake -DPROGRAM=... -DPAGE=... -P man_page_options.cmake
# The manual page and the program's --help name the same options: every one --help lists is in
# the page, and the page names none that --help does not.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help: exit status ${result}")
endif()
file(READ "${PAGE}" page)
# The page's hyphens are roff's \-; its comments name no option.
string(REPLACE "\\-" "-" page "${page}")
string(REGEX REPLACE "(^|\n)\\.\\\\\"[^\n]*" "" page "${page}")

# An option stands after a space, an opening bracket, a comma, a quote or a font change (\fB).
function(options_in text result)
    string(REPLACE "\n" "\n " text " ${text}")
    string(REGEX REPLACE "\\\\f[BIRP]" " " text "${text}")
    string(REGEX MATCHALL "[ (,|\"]--?[a-z][a-z-]*" found "${text}")
    set(names)
    foreach(option IN LISTS found)
        string(SUBSTRING "${option}" 1 -1 option)
        string(REGEX REPLACE "-$" "" option "${option}")
        list(APPEND names "${option}")
    endforeach()
    list(REMOVE_DUPLICATES names)
    set(${result} "${names}" PARENT_SCOPE)
endfunction()

options_in("${help}" in_help)
options_in("${page}" in_page)
list(LENGTH in_help count)
if(count LESS 3)
    message(FATAL_ERROR "--help lists only: ${in_help}")
endif()
set(missing "${in_help}")
list(REMOVE_ITEM missing ${in_page})
set(extra "${in_page}")
list(REMOVE_ITEM extra ${in_help})
if(missing OR extra)
    message(FATAL_ERROR "${PAGE}: options of --help not in the page: ${missing}; "
                        "options in the page that --help does not list: ${extra}")
endif()
message(STATUS "${count} options in both: ${in_help}")
