# SPDX-License-Identifier: MIT
# cmake -DLOCALEDEF=... -DLOCALE=ru_RU -DCHARMAP=UTF-8 -DFOLDER=... -P build_locale.cmake
# Builds the locale LOCALE.CHARMAP into FOLDER (for LOCPATH), so that the tests may run under a
# locale the machine lacks; nothing goes into the system's own locale archive.
file(MAKE_DIRECTORY "${FOLDER}")
set(target "${FOLDER}/${LOCALE}.${CHARMAP}")
# --no-archive writes the categories as files of a folder; -c keeps the output of a definition
# that only warns.
execute_process(
    COMMAND "${LOCALEDEF}" --no-archive -c -i "${LOCALE}" -f "${CHARMAP}" "${target}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT EXISTS "${target}/LC_NUMERIC")
    message(FATAL_ERROR "localedef could not build ${LOCALE}.${CHARMAP} (${result}): ${output}\n"
                        "Debian's package locales holds the definitions and character maps.")
endif()
