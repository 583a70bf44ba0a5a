// SPDX-License-Identifier: MIT
#include "project/project.h"
