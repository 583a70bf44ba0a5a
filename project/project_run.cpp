// SPDX-License-Identifier: MIT
#include "project/project_run.h"
