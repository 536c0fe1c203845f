#!/usr/bin/python3
"""The throttle read as a technician's script does it with pyserial (Debian's
python3-serial): the sensor type, the table's address, then the 256 table
entries, each request sent and its reply awaited before the next.

  pyserial_throttle.py URL [--purge]

URL is a pyserial port URL (rfc2217://HOST:PORT). With --purge, the stale
input is discarded before each request, as a careful script does; over RFC
2217 that is a PURGE-DATA round trip to the server. Prints one line:
  reads N seconds S
S from the port's opening to the last reply. Exits 1 when a reply is missing
or wrong.
"""
import sys
import time

import serial

START_REQUEST = 0x5B
START_REPLY = 0xB5
READ_FLASH = 0
READ_EEPROM = 2
SENSOR_CELL = 0x16
TABLE_ADDRESS_CELLS = (0, 1)  # low byte, high byte
TABLE_ENTRIES = 256


def packet(start, op, b2=0, b3=0, b4=0, b5=0):
    """Seven bytes that add up to 0 modulo 256."""
    body = [start, op, b2, b3, b4, b5]
    return bytes(body + [-sum(body) & 0xFF])


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    url = sys.argv[1]
    purge = "--purge" in sys.argv[2:]
    # A serial server in front of a pseudo-terminal cannot set its DTR and
    # RTS and leaves those SET-CONTROL requests unanswered; pyserial is told
    # not to wait for those answers.
    if url.startswith("rfc2217://"):
        url += "?ign_set_control"
    start = time.monotonic()
    port = serial.serial_for_url(url, baudrate=9600, timeout=1)
    reads = 0

    def read(op, b2, b3=0):
        nonlocal reads
        request = packet(START_REQUEST, op, b2, b3)
        if purge:
            port.reset_input_buffer()
        port.write(request)
        reply = port.read(7)
        reads += 1
        if len(reply) != 7 or reply[0] != START_REPLY or reply[1:4] != request[1:4] \
                or sum(reply) & 0xFF:
            raise RuntimeError("read %d: reply %s" % (reads, reply.hex(" ")))
        return reply[4] | reply[5] << 8

    try:
        read(READ_EEPROM, SENSOR_CELL)
        low = read(READ_EEPROM, TABLE_ADDRESS_CELLS[0])
        high = read(READ_EEPROM, TABLE_ADDRESS_CELLS[1])
        table = low | high << 8
        for entry in range(TABLE_ENTRIES):
            address = table + entry
            read(READ_FLASH, address & 0xFF, address >> 8)
    except RuntimeError as error:
        print("pyserial_throttle.py: %s" % error, file=sys.stderr)
        return 1
    seconds = time.monotonic() - start
    port.close()
    print("reads %d seconds %.3f" % (reads, seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
