#!/bin/sh
# /init of the qemu guest that run-kernel-test.sh boots: loads the HID modules, runs the
# link probe against korvax-sim-uhid, then the check of an ordinary user and the udev
# rule, and powers the machine off. Everything the host checks is on the console (ttyS0).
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

# --- The link, as root: plug, exchange, unplug ----------------------------------------
korvax-link-probe --sim /bin/korvax-sim-uhid
echo "GUEST-EXIT $?"

# --- An ordinary user without access, and the udev rule ----------------------------------
# The hidraw node of the simulated transmitter, named by its HID parent
# ("0003:E2B7:0009.0002"), once both are there; nothing after 30 s.
transmitter_node() {
    tries=0
    while [ "$tries" -lt 300 ]; do
        for class in /sys/class/hidraw/hidraw*; do
            [ -e "$class/device" ] || continue
            case $(basename "$(readlink -f "$class/device")") in
            0003:E2B7:0009.*)
                if [ -c "/dev/${class##*/}" ]; then
                    echo "${class##*/}"
                    return 0
                fi
                ;;
            esac
        done
        usleep 100000
        tries=$((tries + 1))
    done
    return 1
}

# The rule file as the package installs it, run by udevadm against the sysfs attributes
# of the node: it is the only rules file in the guest, so the uaccess tag on the
# transmitter's node can only come from it.
check_rule() {
    udevadm test --action=add "/sys/class/hidraw/$1" >/tmp/udevadm.log 2>&1
    status=$?
    read_rule=$(grep -c '^Reading rules file: .*/70-korvax-led\.rules$' /tmp/udevadm.log)
    device=$(grep -m 1 '^DEVPATH=.*/0003:E2B7:0009\.' /tmp/udevadm.log)
    tags=$(grep -m 1 '^TAGS=.*:uaccess:' /tmp/udevadm.log)
    if [ "$status" -eq 0 ] && [ "$read_rule" -eq 1 ] && [ -n "$device" ] && [ -n "$tags" ]; then
        echo "PASS rule-matches: 70-korvax-led.rules gives $device $tags"
    else
        echo "FAIL rule-matches: udevadm test ended with $status; what it said:"
        sed 's/^/udevadm| /' /tmp/udevadm.log
    fi
}

# The probe as uid 1000 against the node as the kernel makes it (root's alone); when it
# asks, the node is opened to everyone, which for this check is what the rule's uaccess
# tag does for the user at the seat.
check_access_as_user() {
    korvax-sim-uhid >/tmp/sim-access.log 2>&1 &
    sim=$!
    if ! node=$(transmitter_node); then
        echo "FAIL access-node: no hidraw node of the transmitter appeared"
        kill "$sim"
        return
    fi
    chown 0:0 "/dev/$node"
    chmod 0600 "/dev/$node"
    echo "GUEST: $(ls -l "/dev/$node")"
    check_rule "$node"
    {
        # The full path: busybox would run its own setpriv, which cannot change the user.
        HOME=/tmp /usr/bin/setpriv --reuid=1000 --regid=1000 --clear-groups \
            korvax-link-probe --access "/dev/$node"
        echo "GUEST-ACCESS-EXIT $?"
    } 2>&1 | while IFS= read -r line; do
        echo "$line"
        if [ "$line" = "GRANT /dev/$node" ]; then
            chmod 0666 "/dev/$node"
            echo "GUEST: $(ls -l "/dev/$node")"
        fi
    done
    kill "$sim"
    wait "$sim"
    sed 's/^/sim | /' /tmp/sim-access.log
}
check_access_as_user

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
    korvax-led-cli read -o /root/zurueck.zev
    read_status=$?
    if [ $read_status -ne 0 ]; then
        echo "FAIL cli-read: exit code $read_status"
    elif grep -qx 'Messbereich=9' /root/zurueck.zev && grep -qx 'Zellenkonstante=1' /root/zurueck.zev \
        && grep -qx 'rot_von=55,5' /root/zurueck.zev; then
        echo "PASS cli-read: the file written comes back"
    else
        echo "FAIL cli-read: the file read back differs"
        cat /root/zurueck.zev
    fi
    kill -INT "$cli_sim"
    wait "$cli_sim"
fi
poweroff -f
