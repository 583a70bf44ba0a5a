#!/bin/sh
# The modules must keep the paths a signal removes in the program's one registry, the shared
# library tarvesko::signals: a module that defines any of its functions or data holds a second
# registry, which the program's handler never reads. Arguments: the library, the modules.
set -eu
library=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Everything the library defines, functions and data, its own names (not the loader's).
nm -C --defined-only "$library" | sed -n 's/^[0-9a-f]* [TtDdBbRr] //p' |
    grep 'tarvesko::' | sort -u >"$scratch/library"
test -s "$scratch/library" || { echo "nothing of ours found in $library" >&2; exit 1; }
grep -q 'slots' "$scratch/library" || { echo "no registry found in $library" >&2; exit 1; }
name=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
status=0
for module in "$@"; do
    nm -C --defined-only "$module" | sed -n 's/^[0-9a-f]* [TtDdBbRrWw] //p' | sort -u \
        >"$scratch/module"
    comm -12 "$scratch/library" "$scratch/module" | while IFS= read -r own; do
        echo "$module holds its own copy of: $own"
    done | tee "$scratch/held"
    test -s "$scratch/held" && status=1
    if ! readelf -d "$module" | grep -q "(NEEDED).*\[$name\]"; then
        echo "$module does not load $name"
        status=1
    fi
done
exit $status
