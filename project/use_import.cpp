// SPDX-License-Identifier: MIT
#include "project/use_import.h"
