// SPDX-License-Identifier: MIT
#include "project/project_file.h"
