#!/bin/sh
# /init of the qemu guest that run-kernel-test.sh boots: loads the HID modules, runs the
# link probe against korvax-sim-uhid and powers the machine off. Everything the host
# checks is on the console (ttyS0).
export PATH=/bin
export LD_LIBRARY_PATH=/lib/x86_64-linux-gnu:/usr/lib/x86_64-linux-gnu
export LANG=C.UTF-8
export QT_PLUGIN_PATH=
export HOME=/root

mount -t proc proc /proc
mount -t sysfs sysfs /sys
# Device nodes (/dev/uhid, /dev/hidrawN) appear here without udev.
mount -t devtmpfs devtmpfs /dev
exec </dev/console >/dev/console 2>&1

# Dependencies first; the order comes from modules.dep at build time.
for module in $(cat /lib/modules/load-order); do
    insmod "/lib/modules/$module" || echo "FAIL insmod: $module"
done
echo "GUEST: modules loaded"

korvax-link-probe --sim /bin/korvax-sim-uhid
echo "GUEST-EXIT $?"
poweroff -f
