#!/bin/sh
# Formats the C++ sources with .clang-format; with --check, changes nothing and fails if any
# file differs (what CI runs).
set -eu
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--check" ]; then
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
else
    git ls-files '*.cpp' '*.h' | xargs clang-format -i
fi
