# A compound file (the container of .xls workbooks and of encrypted .xlsx
# packages) written from its streams, for the Excel reader's fixtures.
import struct


def compound_file(streams):
    """A version 3 compound file (512-byte sectors) holding small streams in
    the mini stream and larger ones in sectors of their own."""
    END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    sectors, fat = [], []
    mini, minifat = b'', []
    entries = []
    for name, data in streams:
        if len(data) < 4096:
            start = len(mini) // 64
            count = max(1, -(-len(data) // 64))
            minifat += [start + i + 1 for i in range(count - 1)] + [END]
            mini += data.ljust(count * 64, b'\0')
            entries.append((name, start, len(data)))
        else:
            entries.append((name, None, data))
    # sector 0: FAT, 1: directory, 2: mini FAT, then the mini stream, then big streams
    fat = [FATSECT, END, END]
    sectors = [None, None, struct.pack('<128I', *(minifat + [FREE] * (128 - len(minifat))))]
    mini_start = len(sectors)
    mini_count = -(-len(mini) // 512)
    for i in range(mini_count):
        sectors.append(mini[i * 512:(i + 1) * 512].ljust(512, b'\0'))
        fat.append(len(sectors) if i + 1 < mini_count else END)
    directory = []
    def entry(name, kind, child, left, right, start, size):
        n = name.encode('utf-16-le') + b'\0\0'
        return (n.ljust(64, b'\0') + struct.pack('<HBBIII', len(n), kind, 1, left, right, child)
                + b'\0' * 16 + b'\0' * 4 + b'\0' * 16 + struct.pack('<IQ', start, size))
    placed = []
    for name, start, data in entries:
        if start is None:
            first = len(sectors)
            count = -(-len(data) // 512)
            for i in range(count):
                sectors.append(data[i * 512:(i + 1) * 512].ljust(512, b'\0'))
                fat.append(len(sectors) if i + 1 < count else END)
            placed.append((name, first, len(data)))
        else:
            placed.append((name, start, data))
    assert len(fat) <= 128
    # Directory tree: the entries ordered by (length, upper-case name); the
    # last is the root's child, each one the left sibling of the next.
    order = sorted(range(len(placed)), key=lambda i: (len(placed[i][0]), placed[i][0].upper()))
    left = {order[k]: order[k - 1] + 1 for k in range(1, len(order))}
    directory.append(entry('Root Entry', 5, order[-1] + 1, FREE, FREE, mini_start if mini else END, len(mini)))
    for i, (name, start, size) in enumerate(placed):
        directory.append(entry(name, 2, FREE, left.get(i, FREE), FREE, start, size))
    while len(directory) % 4:
        directory.append(b'\0' * 64 + struct.pack('<HBBIII', 0, 0, 0, FREE, FREE, FREE) + b'\0' * 36 + struct.pack('<IQ', 0, 0))
    assert len(directory) == 4
    sectors[1] = b''.join(directory)
    sectors[0] = struct.pack('<128I', *(fat + [FREE] * (128 - len(fat))))
    header = (b'\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1' + b'\0' * 16
              + struct.pack('<HHHHH', 0x3E, 3, 0xFFFE, 9, 6) + b'\0' * 6
              + struct.pack('<IIIIIIIII', 0, 1, 1, 0, 4096, 2, 1, END, 0)
              + struct.pack('<109I', 0, *([FREE] * 108)))
    assert len(header) == 512
    return header + b''.join(sectors)
