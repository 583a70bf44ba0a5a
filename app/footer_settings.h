// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "app/settings.h"
#include "report/report_writer.h"

namespace tarvesko {

// The report footer as the build-time settings fill it.
inline ReportFooter footerFromSettings() {
    return {std::string(settings::kVersionLine), std::string(settings::kSiteAddress),
            std::string(settings::kContactEmail)};
}

}  // namespace tarvesko
