// SPDX-License-Identifier: MIT
#include "export/c_numeric_locale.h"

#include <clocale>

namespace tarvesko::exports {

#if defined(_WIN32)

CNumericLocale::CNumericLocale() {
    previousMode_ = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    if (previousMode_ == -1) return;
    if (const char* now = std::setlocale(LC_NUMERIC, nullptr)) previous_ = now;
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocale::~CNumericLocale() {
    if (previousMode_ == -1) return;
    if (!previous_.empty()) std::setlocale(LC_NUMERIC, previous_.c_str());
    if (previousMode_ == _DISABLE_PER_THREAD_LOCALE)
        _configthreadlocale(_DISABLE_PER_THREAD_LOCALE);
}

#else

CNumericLocale::CNumericLocale() {
    previous_ = uselocale(nullptr);
    // A copy of what the thread uses now with only its numbers changed: texts and their
    // character classes stay the thread's own.
    if (locale_t base = duplocale(previous_)) {
        numeric_ = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!numeric_) freelocale(base);
    }
    // Numbers matter more than the rest: the plain C locale, should the copy fail.
    if (!numeric_) numeric_ = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    if (numeric_) uselocale(numeric_);
}

CNumericLocale::~CNumericLocale() {
    if (!numeric_) return;
    uselocale(previous_);
    freelocale(numeric_);
}

#endif

}  // namespace tarvesko::exports
