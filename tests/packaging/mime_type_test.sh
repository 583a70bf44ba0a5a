#!/bin/sh
# The project type the package installs, in a scratch mime database beside the system's: a
# project is known by its name and, renamed, by its header (SQLite with the application id
# "TRVS" at offset 68); a plain SQLite database stays SQLite. Skipped (77) without the tools.
set -eu
package=$1
for tool in update-mime-database gio; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/share/mime/packages" "$scratch/home"
cp "$package" "$scratch/share/mime/packages/"
export XDG_DATA_HOME="$scratch/share" XDG_DATA_DIRS=/usr/share HOME="$scratch/home"
update-mime-database "$scratch/share/mime"

# header FILE [APPLICATION-ID]: the first 100 bytes of an SQLite database, marked with the id.
header() {
    { printf 'SQLite format 3\000'; head -c 52 /dev/zero; printf '%s' "${2:-}";
      head -c $((32 - ${#2})) /dev/zero; } >"$1"
}
header "$scratch/завод.tarvesko" TRVS
header "$scratch/renamed.db" TRVS
header "$scratch/plain.db" ''
header "$scratch/other-id.db" ABCD
failed=0
expect() { # file expected-type
    got=$(gio info -a standard::content-type "$scratch/$1" |
          sed -n 's/^ *standard::content-type: //p')
    if [ "$got" != "$2" ]; then
        echo "FAIL $1: $got, expected $2"; failed=1
    fi
}
expect завод.tarvesko application/x-tarvesko-project
expect renamed.db application/x-tarvesko-project
expect plain.db application/vnd.sqlite3
expect other-id.db application/vnd.sqlite3
exit $failed
