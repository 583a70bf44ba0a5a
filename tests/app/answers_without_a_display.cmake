# SPDX-License-Identifier: MIT
# cmake -DPROGRAM=... -DARGUMENT=... -DEXPECTED=regex -P answers_without_a_display.cmake
# The program answers ARGUMENT on its standard output with status 0 and nothing on stderr, with
# no display to open a window on.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})
unset(ENV{QT_QPA_PLATFORM})
execute_process(COMMAND "${PROGRAM}" "${ARGUMENT}" OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE result TIMEOUT 20)
if(NOT result STREQUAL "0" OR NOT err STREQUAL "" OR NOT out MATCHES "${EXPECTED}")
    message(FATAL_ERROR "${PROGRAM} ${ARGUMENT}: status ${result}\nstdout:\n${out}\nstderr:\n${err}")
endif()
