#!/bin/sh
# Prints the Debian mirror this machine's apt takes its packages from: the first "deb" URI of
# its sources (the one-line sources.list, then sources.list.d/*.list and the deb822
# sources.list.d/*.sources, in apt's order) whose suites hold bookworm, else the first "deb"
# URI at all. Exits 1 with nothing printed when there is none.
#
#   sh packaging/debian-mirror.sh [APT_ETC_FOLDER]     (default /etc/apt)
set -eu
etc=${1:-/etc/apt}

one_line_uris() {
    # deb [options] URI suite component...
    awk '
        { sub(/#.*/, "") }
        $1 != "deb" { next }
        {
            i = 2
            if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
            if (i + 1 <= NF) print $(i + 1), $i
        }' "$1"
}

deb822_uris() {
    # Stanzas split by blank lines; prints "suites uri" for each URI of an enabled deb stanza.
    awk '
        function flush(   n, list, k) {
            if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
                n = split(uris, list, " ")
                for (k = 1; k <= n; k++) print suites, list[k]
            }
            types = ""; uris = ""; suites = ""; enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        {
            line = $0
            key = line; sub(/:.*/, "", key); gsub(/[ \t]/, "", key); key = tolower(key)
            value = line; sub(/^[^:]*:[ \t]*/, "", value); gsub(/[ \t]+/, " ", value)
            if (key == "types") types = value
            else if (key == "uris") uris = value
            else if (key == "suites") suites = value
            else if (key == "enabled") enabled = value
        }
        END { flush() }' "$1"
}

# Each line: "<suites> <uri>", the URI last, in apt's order of reading.
candidates() {
    [ -f "$etc/sources.list" ] && one_line_uris "$etc/sources.list"
    for file in "$etc"/sources.list.d/*.list; do
        [ -f "$file" ] && one_line_uris "$file"
    done
    for file in "$etc"/sources.list.d/*.sources; do
        [ -f "$file" ] && deb822_uris "$file"
    done
    return 0
}

mirror=$(candidates | awk '
    { uri = $NF; $NF = ""; if (first == "") first = uri }
    (" " $0 " ") ~ / bookworm / && chosen == "" { chosen = uri }
    END { if (chosen != "") print chosen; else if (first != "") print first }')
[ -n "$mirror" ] || exit 1
printf '%s\n' "$mirror"
