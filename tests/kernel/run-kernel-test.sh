#!/usr/bin/env bash
# Runs korvax-link-probe against korvax-sim-uhid inside a qemu guest and checks what the
# guest printed. The guest is the installed Debian kernel (it has uhid and hidraw, which
# this machine's own kernel may lack) with a small initramfs made here from the build
# tree: busybox, the HID modules, the two programs and the shared libraries they need,
# and for the check of an ordinary user setpriv, udevadm and the package's udev rule.
# It runs without acceleration (TCG) and without root on the host. Nothing is downloaded.
#
#   run-kernel-test.sh SIM PROBE WORKDIR RULES [CLI]
#
# With CLI (korvax-led-cli) the guest also writes a configuration file with it and reads
# it back.
set -euo pipefail

# Every way this test can fail ends with one line that says why.
fail() {
    echo "kernel test: $*" >&2
    exit 1
}

[ $# -eq 4 ] || [ $# -eq 5 ] || fail "usage: run-kernel-test.sh SIM PROBE WORKDIR RULES [CLI]"
sim=$1
probe=$2
work=$3
rules=$4
cli=${5:-}
here=$(cd "$(dirname "$0")" && pwd)

# Every step of the probe's sequence must have reported; a FAIL anywhere fails the test.
expected_checks=(
    start-without-device
    open-sequence open-sequence-manufacturer open-sequence-product-string
    write-reaches-model echo-report echo-text
    unplug-line sim-clean-exit write-while-unplugged
    reconnect count-continues
    reconnect-plain plain-model-write
    measurement-passes-checks config-write-acknowledged config-read-back
    stop-reader stop-reader-closes
)
# The same device met by uid 1000 before and after access, and the rule against it.
access_checks=(
    rule-matches
    access-as-user access-refused access-reason-text access-refused-once
    access-granted access-granted-product
)
[ -n "$cli" ] && expected_checks+=(cli-write cli-read)
modules=(hid hid-generic uhid)
guest_seconds=300

qemu=$(command -v qemu-system-x86_64) \
    || fail "qemu-system-x86_64 is missing; install qemu-system-x86 (scripts/setup)"
busybox=$(command -v busybox) || fail "busybox is missing; install busybox-static (scripts/setup)"
command -v cpio >/dev/null || fail "cpio is missing; install cpio (scripts/setup)"
setpriv=$(command -v setpriv) || fail "setpriv is missing; install util-linux (scripts/setup)"
udevadm=$(command -v udevadm) || fail "udevadm is missing; install udev (scripts/setup)"
[ -x "$sim" ] && [ -x "$probe" ] || fail "build korvax-sim-uhid and korvax-link-probe first"
[ -r "$rules" ] || fail "cannot read the udev rule $rules"

# The newest installed kernel whose modules include uhid.
release=$(for image in /boot/vmlinuz-*; do
              candidate=${image#/boot/vmlinuz-}
              grep -qs '/uhid\.ko' "/lib/modules/$candidate/modules.dep" && echo "$candidate"
          done | sort -V | tail -n 1)
[ -n "$release" ] \
    || fail "no kernel with uhid in /boot and /lib/modules; install linux-image-amd64 (scripts/setup)"
kernel=/boot/vmlinuz-$release
moddir=/lib/modules/$release
[ -r "$kernel" ] || fail "cannot read $kernel"

started=$(date +%s)
root=$work/root
rm -rf "$root"
mkdir -p "$root"/{bin,dev,proc,sys,root,tmp,lib/modules}
chmod 1777 "$root/tmp"

# --- programs and their shared libraries, at the paths the loader looks for -----------
copy_with_libraries() {
    local binary=$1 target=$2 library
    install -D -m 755 "$binary" "$root$target"
    # "libx.so => /path/libx.so (0x...)" and "/lib64/ld-linux-x86-64.so.2 (0x...)";
    # a static binary has none.
    { ldd "$binary" 2>/dev/null || true; } \
        | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' \
        | while read -r library; do
              [ -e "$root$library" ] || install -D -m 755 "$(readlink -f "$library")" "$root$library"
          done
}
copy_with_libraries "$busybox" /bin/busybox
for applet in sh mount insmod cat poweroff basename readlink usleep chmod chown ls sed grep kill printf; do
    ln -s busybox "$root/bin/$applet"
done
copy_with_libraries "$sim" /bin/korvax-sim-uhid
copy_with_libraries "$probe" /bin/korvax-link-probe
copy_with_libraries "$setpriv" /usr/bin/setpriv
copy_with_libraries "$udevadm" /bin/udevadm
# Where udevadm reads the rules of packages (Debian's /lib is /usr/lib).
install -D -m 644 "$rules" "$root/usr/lib/udev/rules.d/$(basename "$rules")"
if [ -n "$cli" ]; then
    [ -x "$cli" ] || fail "build korvax-led-cli first"
    copy_with_libraries "$cli" /bin/korvax-led-cli
fi
install -m 755 "$here/guest-init.sh" "$root/init"

# --- kernel modules: each after its dependencies, decompressed for busybox insmod -----
load_order=()
add_module() {
    local known
    for known in "${load_order[@]}"; do
        [ "$known" = "$1" ] && return
    done
    load_order+=("$1")
}
for name in "${modules[@]}"; do
    # "kernel/drivers/hid/uhid.ko: kernel/drivers/hid/hid.ko", dependencies last-loaded-first
    line=$(grep -E "(^|/)$name\.ko(\.[a-z]+)?:" "$moddir/modules.dep") \
        || fail "module $name is not in $moddir/modules.dep"
    read -r -a dependencies <<<"${line#*:}"
    for ((i = ${#dependencies[@]} - 1; i >= 0; i--)); do
        add_module "${dependencies[i]}"
    done
    add_module "${line%%:*}"
done
for path in "${load_order[@]}"; do
    file=$(basename "$path")
    plain=${file%.ko*}.ko
    case $file in
    *.ko) cp "$moddir/$path" "$root/lib/modules/$plain" ;;
    *.ko.xz) xz -dc "$moddir/$path" >"$root/lib/modules/$plain" || fail "cannot unpack $path (xz)" ;;
    *.ko.zst) zstd -dcq "$moddir/$path" >"$root/lib/modules/$plain" || fail "cannot unpack $path (zstd)" ;;
    *.ko.gz) gzip -dc "$moddir/$path" >"$root/lib/modules/$plain" || fail "cannot unpack $path (gzip)" ;;
    *) fail "unknown module format: $path" ;;
    esac
    echo "$plain" >>"$root/lib/modules/load-order"
done

# Uncompressed: unpacking it is the fastest thing the emulated guest can do with it.
(cd "$root" && find . -print0 | cpio --null -o -H newc --quiet) >"$work/initramfs.cpio"
built=$(date +%s)

# --- boot -----------------------------------------------------------------------------
log=$work/guest.log
qemu_status=0
timeout "$guest_seconds" "$qemu" -accel tcg -cpu max -smp 1 -m 512 -nographic -no-reboot \
    -nic none -kernel "$kernel" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet" </dev/null 2>&1 | tr -d '\r' >"$log" \
    || qemu_status=$?
finished=$(date +%s)

cat "$log"
echo "kernel test: kernel $release; initramfs built in $((built - started)) s," \
     "guest ran $((finished - built)) s"

problems=()
[ "$qemu_status" -eq 124 ] && problems+=("the guest did not finish within $guest_seconds s")
[ "$qemu_status" -ne 0 ] && [ "$qemu_status" -ne 124 ] && problems+=("qemu failed ($qemu_status)")
grep -q '^GUEST-EXIT 0$' "$log" || problems+=("the probe did not end with exit code 0")
grep -q '^GUEST-ACCESS-EXIT 0$' "$log" \
    || problems+=("the probe as an ordinary user did not end with exit code 0")
while read -r line; do
    problems+=("$line")
done < <(grep '^FAIL' "$log" || true)
for check in "${expected_checks[@]}" "${access_checks[@]}"; do
    grep -q "^PASS $check:" "$log" || problems+=("no PASS line for $check")
done
if [ ${#problems[@]} -gt 0 ]; then
    printf 'kernel test: %s\n' "${problems[@]}" >&2
    exit 1
fi
echo "kernel test: all checks passed"
