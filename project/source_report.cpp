// SPDX-License-Identifier: MIT
#include "project/source_report.h"
