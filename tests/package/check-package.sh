#!/usr/bin/env bash
# Builds the Debian package as the README says (scripts/package) in a fresh copy of the
# tree, holding only the files under version control as they stand, and checks it as a
# distribution would: contents at their places, dependencies, control scripts, desktop
# and metainfo validators, lintian; then runs the unpacked program and lets it find its
# catalogues and templates from the installed layout.
# Arguments: source folder, program version.
set -uo pipefail
source=$1 version=$2

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

clone="$scratch/clone"
mkdir -p "$clone"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" ls-files -z | (cd "$source" && tar --null -T - -cf -) | tar -C "$clone" -xf -
else
    (cd "$source" && tar --exclude='./build*' -cf - .) | tar -C "$clone" -xf -
fi
if ! "$clone/scripts/package" >"$scratch/package.log" 2>&1; then
    tail -n 60 "$scratch/package.log"
    echo "FAIL: scripts/package could not build the package in a fresh copy"
    exit 1
fi
deb="$clone/build/korvax-led_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$clone/build"; echo "FAIL: no $deb"; exit 1; }

# Files at their places.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(
    ./usr/bin/korvax-led
    ./usr/bin/korvax-led-cli
    ./usr/bin/korvax-sim-uhid
    ./usr/share/korvax-led/reports/led_de.html
    ./usr/share/korvax-led/reports/led_en.html
    ./lib/udev/rules.d/70-korvax-led.rules
    ./usr/share/applications/korvax-led.desktop
    ./usr/share/metainfo/korvax-led.metainfo.xml
    ./usr/share/icons/hicolor/scalable/apps/korvax-led.svg
    ./usr/share/mime/packages/korvax-led.xml
    ./usr/share/man/man1/korvax-led.1.gz
    ./usr/share/man/man1/korvax-led-cli.1.gz
    ./usr/share/doc/korvax-led/copyright
)
if [ -d "$source/languages" ]; then
    while IFS= read -r file; do
        expected+=("./usr/share/korvax-led/languages/$file")
    done < <(cd "$source/languages" && find . -type f -printf '%P\n')
fi
for file in "${expected[@]}"; do
    grep -qxF -- "$file" <<<"$contents" || fail "package lacks $file"
done

# Dependencies computed from the binaries, plus udev for the rule.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libqt6core6 libhidapi-hidraw0 udev; do
    grep -qE "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = korvax-led ] || fail "wrong package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong version"

# The package makes udev apply the rule to a transmitter already plugged in.
mkdir -p "$scratch/control"
dpkg-deb -e "$deb" "$scratch/control"
if [ -x "$scratch/control/postinst" ]; then
    grep -q 'udevadm control --reload' "$scratch/control/postinst" || fail "postinst does not reload udev"
    grep -q 'udevadm trigger' "$scratch/control/postinst" || fail "postinst does not trigger udev"
    sh -n "$scratch/control/postinst" || fail "postinst is not valid shell"
else
    fail "no executable postinst"
fi

# Unpacked as it would be installed.
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

rule="$root/lib/udev/rules.d/70-korvax-led.rules"
grep -qE '^SUBSYSTEM=="hidraw", ATTRS\{idVendor\}=="e2b7", ATTRS\{idProduct\}=="0009", TAG\+="uaccess"$' "$rule" \
    || fail "the rule does not grant the seat's user the transmitter's hidraw node"
grep -qE '^#KERNEL=="uhid"' "$rule" || fail "the commented /dev/uhid rule is missing"
grep -vE '^\s*(#|$)' "$rule" | grep -q 'uhid' && fail "the /dev/uhid rule is active"

grep -qE '^Exec=korvax-led %f$' "$root/usr/share/applications/korvax-led.desktop" \
    || fail "desktop entry does not pass the file as %f"
desktop-file-validate "$root/usr/share/applications/korvax-led.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/korvax-led.metainfo.xml" \
    || fail "appstreamcli validate"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/korvax-led.metainfo.xml" \
    || fail "metainfo names another release"
grep -q 'pattern="\*.zev"' "$root/usr/share/mime/packages/korvax-led.xml" || fail "no .zev file type"

# Errors only; warnings and notes are not a reason to stop a build.
lintian --fail-on error --suppress-tags binary-without-manpage "$deb" || fail "lintian reports errors"

# The installed program answers without a display and finds what it ships.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
program="$root/usr/bin/korvax-led"
[ "$("$program" --version)" = "korvax-led $version" ] || fail "--version of the unpacked program"
folders=$("$program" --resource-folders) || fail "--resource-folders failed"
share="$root/usr/share/korvax-led"
grep -qxF "reports: $share/reports" <<<"$folders" || fail "reports not found installed: $folders"
if [ -d "$source/languages" ]; then
    grep -qxF "languages: $share/languages" <<<"$folders" || fail "languages not found installed: $folders"
fi

# The command-line tool runs without a display and without a transmitter (simulated).
cli="$root/usr/bin/korvax-led-cli"
[ "$("$cli" --version)" = "korvax-led-cli $version" ] || fail "--version of the unpacked command-line tool"
"$cli" --simulate read | grep -qxF "Type=KORVAX-LED" || fail "the unpacked command-line tool cannot read"

[ $failures -eq 0 ] && echo "package checked: $deb"
exit $((failures > 0))
