// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "desktop/settings.h"
#include "report/report_writer.h"

namespace tarvesko {

// The report footer as the build-time settings fill it.
inline ReportFooter footerFromSettings() {
    return {std::string(settings::kVersionLine), std::string(settings::kSiteAddress),
            std::string(settings::kContactEmail)};
}

// The footer of a build that sets none of its settings. The report's golden files hold it, so
// the report tests take this one and do not depend on what a build sets.
inline ReportFooter defaultFooter() {
    return {std::string(settings::defaults::kVersionLine),
            std::string(settings::defaults::kSiteAddress),
            std::string(settings::defaults::kContactEmail)};
}

}  // namespace tarvesko
