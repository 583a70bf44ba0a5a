#!/bin/sh
# Installs the Debian package into a fresh Debian 12 root made by debootstrap, the way a user's
# machine gets it (apt-get install ./tarvesko_*.deb, pulling the dependencies from Debian), then
# runs tarvesko-calc there and starts the windows briefly. Needs root and a Debian mirror: the
# one this machine's apt uses (packaging/debian-mirror.sh), or DEBIAN_MIRROR when set.
#
#   sh packaging/test-clean-install.sh build/tarvesko_1.0.0.1_amd64.deb [ROOT_FOLDER]
#
# ROOT_FOLDER defaults to build/clean-root and is made anew on every call.
set -eu
deb=$(readlink -f "$1")
root=${2:-build/clean-root}
mirror=${DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
    mirror=$(sh "$(dirname "$0")/debian-mirror.sh") || {
        echo "No Debian mirror: this machine's apt sources name no \"deb\" URI; set DEBIAN_MIRROR." >&2
        exit 1
    }
fi
echo "Debian mirror: $mirror"

rm -rf "$root"
mkdir -p "$root"
root=$(readlink -f "$root")
echo "debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -n 30 "$root.log"; exit 1; }
cp "$deb" "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# /proc inside the new root, in a mount namespace of our own, so nothing stays mounted after.
unshare --mount --fork sh -eu -c '
    root=$1 deb=$2
    mount -t proc proc "$root/proc"
    in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
    in_root apt-get update -q
    in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$deb"
    echo "tarvesko-calc in the clean root:"
    in_root tarvesko-calc --brand=НЦ-0135 --method=Пневматический --decimal-separator=. | tee "$root/tmp/calc.out"
    grep -qx "outcome: report" "$root/tmp/calc.out"
    head -c 8 "$root/root/tarvesko.htm" | grep -q "<HTML>"
    echo "report written to /root/tarvesko.htm in the clean root"
    # The programs and modules keep the paths a signal removes in one library that the package
    # holds, found through their run path (no apostrophe here: this script is in single quotes).
    test -f "$root/usr/lib/tarvesko/libtarvesko-signals.so"
    if in_root ldd /usr/bin/tarvesko-calc | grep "not found"; then exit 1; fi
    # Its projects and exports are a module it loads from its library folder, with their libraries.
    test -f "$root/usr/lib/tarvesko/tarvesko-calc-projects-exports.so"
    if in_root ldd /usr/lib/tarvesko/tarvesko-calc-projects-exports.so | grep "not found"; then exit 1; fi
    in_root tarvesko-calc --brand=НЦ-0135 --method=Пневматический --decimal-separator=. \
        --odt=/root/tarvesko.odt --xlsx=/root/tarvesko.xlsx | grep -qx "outcome: report"
    head -c 2 "$root/root/tarvesko.odt" | grep -q "PK"
    head -c 2 "$root/root/tarvesko.xlsx" | grep -q "PK"
    echo "exports written to /root/tarvesko.odt and /root/tarvesko.xlsx in the clean root"
    # An .xls is read by a program of its own beside the report viewer, with FreeXL.
    test -x "$root/usr/libexec/tarvesko/tarvesko-xls-reader"
    if in_root ldd /usr/libexec/tarvesko/tarvesko-xls-reader | grep "not found"; then exit 1; fi
    # The report window has a program of its own, in the libexec folder of the package, off PATH.
    test -x "$root/usr/libexec/tarvesko/tarvesko-report-viewer"
    test ! -e "$root/usr/bin/tarvesko-report-viewer"
    if in_root ldd /usr/libexec/tarvesko/tarvesko-report-viewer | grep "not found"; then exit 1; fi
    # The window "Предприятие" is a module the program loads from its library folder; every
    # library it needs must have come with the package.
    test -f "$root/usr/lib/tarvesko/tarvesko-plant-window.so"
    if in_root ldd /usr/lib/tarvesko/tarvesko-plant-window.so | grep "not found"; then exit 1; fi
    # The windows must start and keep running; timeout ends them (status 124) after 5 s.
    status=0
    in_root env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 timeout 5 tarvesko || status=$?
    [ "$status" -eq 124 ] || { echo "tarvesko ended early with status $status"; exit 1; }
    echo "tarvesko started and ran until stopped"
' sh "$root" "$(basename "$deb")"
echo "clean install: passed"
