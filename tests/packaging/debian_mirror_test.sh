#!/bin/sh
# The clean-install test's mirror comes from apt's sources: each case is an apt folder made in a
# scratch folder, and the URI that packaging/debian-mirror.sh must print for it.
set -eu
reader=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

expect() { # case-name expected-output (empty: the reader must fail and print nothing)
    status=0
    got=$(sh "$reader" "$scratch/$1") || status=$?
    if [ -n "$2" ] && { [ "$status" -ne 0 ] || [ "$got" != "$2" ]; }; then
        echo "FAIL $1: got '$got' (status $status), expected '$2'"; failed=1
    elif [ -z "$2" ] && { [ "$status" -eq 0 ] || [ -n "$got" ]; }; then
        echo "FAIL $1: got '$got' (status $status), expected a failure"; failed=1
    fi
}

# deb822: the security stanza first, a disabled one, then the main archive.
mkdir -p "$scratch/deb822/sources.list.d"
cat >"$scratch/deb822/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a comment between fields
URIs: http://security.example.org/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://disabled.example.org/debian
Suites: bookworm
Enabled: no

Types: deb-src deb
URIs: http://archive.example.org/debian http://second.example.org/debian
Suites: bookworm bookworm-updates
Components: main
SOURCES
expect deb822 http://archive.example.org/debian

# One-line sources.list with options, a deb-src line and comments before it.
mkdir -p "$scratch/one-line"
cat >"$scratch/one-line/sources.list" <<'LIST'
# deb http://commented.example.org/debian bookworm main
deb-src http://source.example.org/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/x.gpg] http://one.example.org/debian bookworm main
LIST
expect one-line http://one.example.org/debian

# No source names bookworm: the first deb URI still serves.
mkdir -p "$scratch/other-suite/sources.list.d"
printf 'deb http://first.example.org/debian trixie main\n' >"$scratch/other-suite/sources.list.d/a.list"
expect other-suite http://first.example.org/debian

# Nothing at all, or only deb-src: no guess.
mkdir -p "$scratch/empty/sources.list.d"
expect empty ""
mkdir -p "$scratch/source-only"
printf 'deb-src http://source.example.org/debian bookworm main\n' >"$scratch/source-only/sources.list"
expect source-only ""

exit $failed
