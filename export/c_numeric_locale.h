// SPDX-License-Identifier: MIT
#pragma once

// libxlsxwriter prints its numbers (cell values, column widths, page margins) with the C
// library's printf, which writes the decimal separator of LC_NUMERIC: a Qt program has that
// set from the environment, and "0,02" in a workbook is a broken file. We cannot change the
// library, so the code that drives it holds one of these for as long as it does.

#if defined(_WIN32)
#include <string>
#else
#include <locale.h>
#endif

namespace tarvesko::exports {

// The C library's LC_NUMERIC is "C" on this thread alone while the object lives, the other
// categories and every other thread staying as they were; the thread's own locale comes back at
// the end. It never calls setlocale on the process, which is not safe while other threads run.
class CNumericLocale {
  public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

  private:
#if defined(_WIN32)
    int previousMode_ = -1;  // what _configthreadlocale said before
    std::string previous_;   // the thread's LC_NUMERIC before, empty when unknown
#else
    locale_t previous_ = nullptr;  // the thread's locale before, maybe LC_GLOBAL_LOCALE
    locale_t numeric_ = nullptr;   // the one in use, ours to free; none when it could not be made
#endif
};

}  // namespace tarvesko::exports
