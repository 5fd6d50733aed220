"""An X window dump (xwd's own format, of a 24- or 32-bit TrueColor screen) turned into PNG, so
that a failing case leaves a picture of its screen without an image toolkit."""

import struct
import zlib

_HEADER_WORDS = 25


def xwd_to_png(dump):
    if len(dump) < _HEADER_WORDS * 4:
        raise ValueError("too short for a window dump")
    header = struct.unpack(">25I", dump[:_HEADER_WORDS * 4])
    header_size, version, pixmap_format, depth, width, height = header[0:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    red_mask, green_mask, blue_mask = header[14:17]
    colormap_entries = header[19]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError("not a TrueColor ZPixmap dump")
    start = header_size + colormap_entries * 12
    if len(dump) < start + bytes_per_line * height:
        raise ValueError("the dump is shorter than its picture")
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    fmt = order + ("I" if step == 4 else "")
    shifts = [(mask & -mask).bit_length() - 1 for mask in (red_mask, green_mask, blue_mask)]
    if (step, byte_order, red_mask, green_mask, blue_mask) == (4, 0, 0xFF0000, 0xFF00, 0xFF):
        return _png(width, height, _rows_of_bgrx(dump, start, width, height, bytes_per_line))
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = dump[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        for x in range(0, width * step, step):
            if step == 4:
                (pixel,) = struct.unpack_from(fmt, line, x)
            else:
                b0, b1, b2 = line[x:x + 3]
                pixel = (b2 << 16 | b1 << 8 | b0) if byte_order == 0 else (b0 << 16 | b1 << 8 | b2)
            rows += bytes(((pixel & mask) >> shift) & 0xFF
                          for mask, shift in zip((red_mask, green_mask, blue_mask), shifts))
    return _png(width, height, bytes(rows))


def _rows_of_bgrx(dump, start, width, height, bytes_per_line):
    rows = bytearray()
    for y in range(height):
        line = dump[start + y * bytes_per_line:start + y * bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(0)
        rows += rgb
    return bytes(rows)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, rows):
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            _chunk(b"IDAT", zlib.compress(rows, 6)) + _chunk(b"IEND", b""))
