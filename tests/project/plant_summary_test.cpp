// SPDX-License-Identifier: MIT
#include "project/plant_summary.h"
