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

# --- korvax-led-cli: write a file, then read it back, through hidapi and hidraw --------
# Only when the host put the tool into the guest; the block leaves nothing running.
if [ -x /bin/korvax-led-cli ]; then
    korvax-sim-uhid >/dev/null 2>&1 &
    cli_sim=$!
    printf '[Prog]\nType=KORVAX-LED\nVersion=0\n[Device]\nMessbereich=9\nZellenkonstante=1\n[LED]\nrot_von=55,5\nrot_bis=150\n' \
        >/root/anlage.zev
    if korvax-led-cli write /root/anlage.zev; then
        echo "PASS cli-write: written, acknowledged, read back and compared"
    else
        echo "FAIL cli-write: exit code $?"
    fi
    if korvax-led-cli read -o /root/zurueck.zev && grep -qx 'Messbereich=9' /root/zurueck.zev \
        && grep -qx 'Zellenkonstante=1' /root/zurueck.zev && grep -qx 'rot_von=55,5' /root/zurueck.zev; then
        echo "PASS cli-read: the file written comes back"
    else
        echo "FAIL cli-read: exit code $?"
        cat /root/zurueck.zev
    fi
    kill -INT "$cli_sim"
    wait "$cli_sim"
fi
poweroff -f
