#!/bin/sh
# The module of projects and exports must use tarvesko-calc's one copy of the file library: its
# temporary file being written and its paths kept for a signal exist once in a process. A
# function of files/ that the module holds but neither exports for the program to bind nor finds
# in the program's table would quietly be a second copy. Arguments: the file library (static),
# the module, the program.
set -eu
library=$1 module=$2 program=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
strong() { nm -C --defined-only "$@" 2>/dev/null | sed -n 's/^[0-9a-f]* [T] //p' | sort -u; }
dynamic() { nm -C -D --defined-only "$1" | sed -n 's/^[0-9a-f]* [TtWi] //p' | sort -u; }
nm -C --defined-only -g "$library" | sed -n 's/^[0-9a-f]* T //p' | sort -u >"$scratch/library"
nm -C --defined-only "$module" | sed -n 's/^[0-9a-f]* [Tt] //p' | sort -u >"$scratch/module"
dynamic "$module" >"$scratch/module-exports"
dynamic "$program" >"$scratch/program-exports"
test -s "$scratch/library" || { echo "no functions found in $library" >&2; exit 1; }
comm -12 "$scratch/library" "$scratch/module" >"$scratch/held"
status=0
while IFS= read -r function; do
    if ! grep -qxF -- "$function" "$scratch/module-exports"; then
        echo "the module keeps its own copy of: $function (app/projects_exports_module.map)"
        status=1
    fi
    if ! grep -qxF -- "$function" "$scratch/program-exports"; then
        echo "the program does not give the module: $function (app/files_for_modules.list)"
        status=1
    fi
done <"$scratch/held"
exit $status
