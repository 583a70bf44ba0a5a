#!/bin/sh
# Installs the Debian packages of tools/debian-packages.txt that are not installed yet.
# Works as root, or as a normal user through sudo.
set -eu
list="$(dirname "$0")/debian-packages.txt"
missing=""
for package in $(sed 's/#.*//' "$list"); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
echo "Installing:$missing"
$sudo apt-get update -q
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
