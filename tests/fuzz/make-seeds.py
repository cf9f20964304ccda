#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/.

The frames come from the hex dumps of a real session (tests/fixtures/communication-log.txt),
the files from tests/fixtures and languages/; a few damaged variants of each show the
fuzzers the checks. Run from anywhere; existing seeds of the same name are replaced, seeds
kept from campaigns (crash-*) stay.
"""
import os
import pathlib
import re

here = pathlib.Path(__file__).resolve().parent
tests = here.parent
top = tests.parent


def crc16(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def dumps(path):
    """Every eight-line hex dump of the log, as 64 bytes."""
    lines = path.read_text(encoding="utf-8").splitlines()
    row = re.compile(r"^ ((?:[0-9A-F]{2} ){8}):")
    found, current = [], []
    for line in lines:
        m = row.match(line)
        if m:
            current += [int(x, 16) for x in m.group(1).split()]
            if len(current) == 64:
                found.append(bytes(current))
                current = []
        else:
            current = []
    return found


def write(target, name, data):
    folder = here / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(bytes(data))


frames = dumps(tests / "fixtures" / "communication-log.txt")
answers = {f[3]: f for f in frames if f[0] == ord("C")}
written = [f for f in frames if f[:2] == b":W"]  # logged from the size byte on
ack, config, measurement, error = (answers[ord(k)] for k in "sSME")


def with_sum(frame):
    f = bytearray(frame)
    f[58:60] = crc16(f[4:58]).to_bytes(2, "little")
    return bytes(f)


def changed(frame, at, value):
    f = bytearray(frame)
    f[at] = value
    return bytes(f)


# answers: control byte (0 the window's defaults shown, 1 nothing shown, 2 a frame whose
# checksum matches the answer; +4 a comparison pending), then the answer.
write("answers", "ack", b"\0" + ack)
write("answers", "config", b"\0" + config)
write("answers", "config-for-comparison", b"\4" + config)
write("answers", "config-swapped-checksum", b"\0" + config[:58] + config[59:57:-1] + config[60:])
write("answers", "config-length-56", b"\0" + changed(config, 1, 56))
write("answers", "config-device-type-2", b"\0" + changed(config, 4, 2))
write("answers", "config-version-2", b"\0" + changed(config, 5, 2))
write("answers", "measurement-matching", b"\2" + measurement)
write("answers", "measurement-mismatch", b"\0" + measurement)
write("answers", "measurement-nothing-shown", b"\1" + measurement)
write("answers", "measurement-length-28", b"\2" + changed(measurement, 1, 28))
write("answers", "error", b"\0" + error)
write("answers", "error-crc", b"\0" + bytes([0x43, 3, 0, 0x43, 0x52, 0x43]) + bytes(58))
write("answers", "error-unknown", b"\0" + bytes([0x43, 3, 0, 0x43, 0x58, 0x43]) + bytes(58))
write("answers", "version", b"\0" + b"V KORVAX-LED SIM 1.0".ljust(64, b"\0"))
write("answers", "zeros", bytes(65))

# configframe: bytes 6..57 of a configuration.
write("configframe", "read", config[6:58])
for i, frame in enumerate(written):
    write("configframe", f"written-{i}", frame[4:56])  # the dump starts at byte 2
write("configframe", "no-range", changed(config, 7, 20)[6:58])
write("configframe", "all-ff", b"\xff" * 52)
write("configframe", "zeros", bytes(52))


# simulator: written reports, each a length byte and the report (report number first).
def report(*head, length=64):
    return bytes([length]) + bytes(head).ljust(length, b"\0")[:length]


B = 0x42
measure = report(0, B, 1, ord("M"))
read = report(0, B, 1, ord("R"), ord("R"))
version = report(0, B, 1, ord("v"))
sound_write = report(0, B, *written[0][:62])
bad_write = report(0, B, *changed(written[0], 20, written[0][20] ^ 1)[:62])
sample_write = report(0, B, *with_sum(b"\0\0" + written[1][:62])[2:])
write("simulator", "read-measure", read + measure)
write("simulator", "write-read-measure", sound_write + read + measure)
write("simulator", "write-bad-checksum-read", bad_write + read)
write("simulator", "write-sample-measure", sample_write + measure + read)
write("simulator", "version", version)
write("simulator", "test-outputs",
      report(0, B, 7, ord("Z"), ord("E"), ord("V"), ord("T"), ord("A"), 200)
      + report(0, B, 8, ord("Z"), ord("E"), ord("V"), ord("T"), ord("f"), 0x01, 0xF4)
      + report(0, B, 7, ord("Z"), ord("E"), ord("V"), ord("M")))
write("simulator", "short-and-long", report(0, B, 1, ord("M"), length=4) + report(0, B, 1, ord("M"), length=80))

# zevfile: configuration files.
fresh = (tests / "fixtures" / "fresh-start.zev").read_bytes()
write("zevfile", "fresh-start.zev", fresh)
write("zevfile", "crlf.zev", fresh.replace(b"\n", b"\r\n"))
write("zevfile", "other-program.zev",
      b"; written elsewhere\n[prog]\ntype=KORVAX-LED\n[Kunde]\nName=Anlage 3\n[device]\n"
      b"messbereich=12\nzellenkonstante=2\nZKabw=-1,5\n[LED]\nrot_von=4500.5\nrot_bis=1.000\n")
write("zevfile", "invalid-values.zev",
      b"[Device]\nMessbereich=99\nZellenkonstante=x\nLinWert=nan\n[RELAIS1]\nVerzEin=300\n"
      b"Funktion=7\n[ANALOG1]\nScale=-1\n")
write("zevfile", "empty.zev", b"")

# pofile: the shipped catalogues, linked so that the seeds follow them, and a damaged one.
for po in sorted((top / "languages").glob("*.po")):
    link = here / "corpus" / "pofile" / po.name
    link.unlink(missing_ok=True)
    link.symlink_to(os.path.relpath(po, link.parent))
write("pofile", "damaged.po",
      b'\xef\xbb\xbfmsgid "ohne Ende\r\nmsgstr "x"\r\n\r\n#, fuzzy\nmsgid "a"\nmsgstr "b"\n\n'
      b'msgid "Eins"\nmsgid_plural "Viele"\nmsgstr[0] "one"\nmsgstr[1] "many"\n\n'
      b'#~ msgid "alt"\n#~ msgstr "old"\n\nmsgid "\\x41\\101\\u"\nmsgstr "\xff"\n\n'
      b'#: unit1.rsfoo\nmsgid "Meldung"\nmsgstr ""\n"weiter "\n"Zeile"\n')
