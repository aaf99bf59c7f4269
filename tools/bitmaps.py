"""Writers for the Windows picture formats the module's resources use:
BMP (4 bits per pixel with a palette) and ICO (32-bit with alpha)."""

import struct


def write_bmp4(path, width, height, palette, pixels):
    """pixels[y][x] are palette indexes, row 0 at the top; palette holds up
    to 16 (r, g, b) entries."""
    row_bytes = ((width * 4 + 31) // 32) * 4
    colors = list(palette) + [(0, 0, 0)] * (16 - len(palette))
    body = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray(row_bytes)
        for x in range(width):
            index = pixels[y][x]
            if x % 2 == 0:
                row[x // 2] |= index << 4
            else:
                row[x // 2] |= index
        body += row
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colors)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(body), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(body), 2835, 2835, 16, 16)
    with open(path, "wb") as f:
        f.write(header + info + table + bytes(body))


def write_ico(path, images):
    """images: list of (size, pixels) with pixels[y][x] = (r, g, b, a), row 0
    at the top."""
    entries = []
    blobs = []
    for size, pixels in images:
        xor = bytearray()
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b, a = pixels[y][x]
                xor += struct.pack("<BBBB", b, g, r, a)
        mask_row = ((size + 31) // 32) * 4
        mask = bytes(mask_row * size)
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
        blobs.append(info + bytes(xor) + mask)
        entries.append(size)
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, blob in zip(entries, blobs):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(directory + b"".join(blobs))
