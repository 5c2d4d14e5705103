#!/usr/bin/env python3
"""Draws Corvane's product icon and writes the icon files kept in icons/.

Run it by hand after changing the artwork below, then commit what it writes:

    python3 tools/icongen/icongen.py icons

Every size is drawn from the vector description by a small antialiased polygon
rasteriser, so small sizes get their own pixel-aligned geometry instead of a
shrunken bitmap. Only the standard library is used: the build machines need
nothing to run it, and the output does not depend on an imaging package.
"""

import math
import os
import struct
import sys
import zlib

BLUE = (0x37, 0x72, 0xFF)
WHITE = (0xFF, 0xFF, 0xFF)

# The shuffle symbol on a unit square, y pointing down. Two strokes leave the
# left edge in separate lanes, swap lanes through an S-bend and end in
# arrowheads pointing right; the falling stroke passes under the rising one.
ARTWORK = {
    "start_x": 0.21,  # flat ends of both strokes
    "tip_x": 0.79,  # points of both arrowheads
    "upper_lane": 0.34,
    "lower_lane": 0.66,
    "bend_from_x": 0.29,
    "bend_to_x": 0.59,
    "bend_tension": 0.5,  # share of the bend's width its control points reach
    "stroke_width": 0.075,
    "head_length": 0.15,
    "head_half_height": 0.12,
    "crossing_clearance": 0.045,  # blue left around the rising stroke
}

# Windows icon file: this order, the 32 first (it also becomes the window icon), each image
# encoded to exactly the byte size its icon-group entry records.
ICO_IMAGES = ((32, 931), (16, 456), (24, 682), (48, 1513), (64, 2117), (256, 6537))
# macOS icon container: PNG entries by type code.
ICNS_ENTRIES = (
    (b"icp4", 16),
    (b"icp5", 32),
    (b"icp6", 64),
    (b"ic07", 128),
    (b"ic08", 256),
    (b"ic09", 512),
    (b"ic11", 32),
    (b"ic12", 64),
    (b"ic13", 256),
    (b"ic14", 512),
)
PNG_FILES = (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256))

SUBSCANLINES = 16  # vertical samples per pixel row; coverage across a row is exact


# --- geometry -----------------------------------------------------------------


def cubic(p0, p1, p2, p3, t):
    u = 1 - t
    point = tuple(u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d
                  for a, b, c, d in zip(p0, p1, p2, p3))
    tangent = tuple(3 * u * u * (b - a) + 6 * u * t * (c - b) + 3 * t * t * (d - c)
                    for a, b, c, d in zip(p0, p1, p2, p3))
    return point, tangent


def line_as_cubic(p0, p3):
    return (p0, lerp(p0, p3, 1 / 3), lerp(p0, p3, 2 / 3), p3)


def lerp(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def sample_path(segments, step):
    """Points along a chain of cubic segments, each with its unit tangent."""
    samples = []
    for seg in segments:
        length = sum(math.dist(a, b) for a, b in zip(seg, seg[1:]))
        count = max(2, math.ceil(length / step))
        first = 1 if samples else 0  # the previous segment already holds this point
        for i in range(first, count + 1):
            point, tangent = cubic(*seg, i / count)
            norm = math.hypot(*tangent)
            samples.append((point, (tangent[0] / norm, tangent[1] / norm)))
    return samples


def sides(sample, half_width):
    (x, y), (tx, ty) = sample
    return (x - ty * half_width, y + tx * half_width), (x + ty * half_width, y - tx * half_width)


def stroke_outline(samples, half_width):
    """The outline of a stroke with flat ends along a smooth sampled path."""
    left, right = zip(*(sides(s, half_width) for s in samples))
    return list(left) + list(reversed(right))


def distance_to_polyline(point, polyline):
    best = math.inf
    for a, b in zip(polyline, polyline[1:]):
        abx, aby = b[0] - a[0], b[1] - a[1]
        t = ((point[0] - a[0]) * abx + (point[1] - a[1]) * aby) / (abx * abx + aby * aby)
        t = min(1.0, max(0.0, t))
        best = min(best, math.dist(point, (a[0] + abx * t, a[1] + aby * t)))
    return best


def runs_clear_of(samples, half_width, polyline, clearance):
    """Splits a path where its stroke would come closer than clearance to polyline."""
    runs, current = [], []
    for s in samples:
        if all(distance_to_polyline(p, polyline) >= clearance
               for p in (s[0], *sides(s, half_width))):
            current.append(s)
        else:
            if len(current) > 1:
                runs.append(current)
            current = []
    if len(current) > 1:
        runs.append(current)
    return runs


def symbol_polygons(size):
    """The symbol's polygons in pixel coordinates, key positions snapped to the pixel grid."""
    a = {k: v * size for k, v in ARTWORK.items() if k != "bend_tension"}
    width = max(1, round(a["stroke_width"]))
    half = width / 2

    def lane(y):  # stroke edges on pixel boundaries keep straight runs sharp
        return round(y - half) + half

    upper, lower = lane(a["upper_lane"]), lane(a["lower_lane"])
    start, tip = round(a["start_x"]), round(a["tip_x"])
    # Small sizes keep arrowheads and the crossing gap a few whole pixels wide.
    head_base = tip - max(3, round(a["head_length"]))
    head_half = max(half + 1.5, a["head_half_height"])
    bend_from, bend_to = a["bend_from_x"], a["bend_to_x"]
    pull = (bend_to - bend_from) * ARTWORK["bend_tension"]
    # The stroke runs a little way into its arrowhead so that no seam shows.
    end = head_base + (tip - head_base) * (1 - half / head_half) * 0.5

    def path(from_y, to_y):
        return [
            line_as_cubic((start, from_y), (bend_from, from_y)),
            ((bend_from, from_y), (bend_from + pull, from_y), (bend_to - pull, to_y),
             (bend_to, to_y)),
            line_as_cubic((bend_to, to_y), (end, to_y)),
        ]

    def head(y):
        return [(head_base, y - head_half), (tip, y), (head_base, y + head_half)]

    step = max(0.25, size / 512)
    rising = sample_path(path(lower, upper), step)
    falling = sample_path(path(upper, lower), step)
    centreline = [p for p, _ in rising]
    clearance = half + max(1.0, a["crossing_clearance"])
    polygons = [stroke_outline(rising, half), head(upper), head(lower)]
    polygons += [stroke_outline(run, half)
                 for run in runs_clear_of(falling, half, centreline, clearance)]
    return polygons


# --- rasterisation ------------------------------------------------------------


def signed_area(polygon):
    return sum(x0 * y1 - x1 * y0
               for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1])) / 2


def rasterise(polygons, size):
    """Coverage (0..1) of every pixel by the union of the polygons, rows from the top.

    Each polygon is turned the same way round so that overlaps add up under the
    nonzero rule instead of cancelling.
    """
    edges = []
    for polygon in polygons:
        if signed_area(polygon) < 0:
            polygon = polygon[::-1]
        for (x0, y0), (x1, y1) in zip(polygon, polygon[1:] + polygon[:1]):
            if y0 != y1:
                edges.append((min(y0, y1), max(y0, y1), x0, y0, (x1 - x0) / (y1 - y0),
                              1 if y1 > y0 else -1))
    weight = 1 / SUBSCANLINES
    coverage = []
    for row in range(size):
        row_edges = [e for e in edges if e[0] < row + 1 and e[1] > row]
        partial = [0.0] * (size + 1)
        runs = [0.0] * (size + 1)  # differences: full pixels between span ends
        for k in range(SUBSCANLINES):
            y = row + (k + 0.5) * weight
            crossings = sorted((x0 + (y - y0) * slope, direction)
                               for top, bottom, x0, y0, slope, direction in row_edges
                               if top <= y < bottom)
            winding = 0
            for x, direction in crossings:
                if winding == 0:
                    span_start = x
                winding += direction
                if winding == 0:
                    add_span(partial, runs, span_start, x, size, weight)
        full = 0.0
        out = []
        for i in range(size):
            full += runs[i]
            out.append(min(1.0, max(0.0, partial[i] + full)))
        coverage.append(out)
    return coverage


def add_span(partial, runs, x0, x1, size, weight):
    x0, x1 = max(0.0, x0), min(float(size), x1)
    if x1 <= x0:
        return
    i0, i1 = int(x0), int(x1)
    if i0 == i1:
        partial[i0] += (x1 - x0) * weight
        return
    partial[i0] += (i0 + 1 - x0) * weight
    runs[i0 + 1] += weight
    runs[i1] -= weight
    partial[i1] += (x1 - i1) * weight  # i1 == size lands in the spare slot


def to_linear(c):
    c /= 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def to_srgb(c):
    c = c * 12.92 if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
    return round(min(1.0, max(0.0, c)) * 255)


def render(size):
    """The icon as rows of opaque RGBA bytes; edges blended in linear light."""
    ground = [to_linear(c) for c in BLUE]
    ink = [to_linear(c) for c in WHITE]
    palette = {}
    rows = []
    for coverage_row in rasterise(symbol_polygons(size), size):
        row = bytearray()
        for c in coverage_row:
            level = round(c * 255)
            if level not in palette:
                t = level / 255
                palette[level] = bytes([to_srgb(g + (i - g) * t) for g, i in zip(ground, ink)] +
                                       [255])
            row += palette[level]
        rows.append(bytes(row))
    return rows


# --- file formats -------------------------------------------------------------


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered(kind, row, prior):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - 4] if i >= 4 else 0
        b = prior[i]
        c = prior[i - 4] if i >= 4 else 0
        predictor = (0, a, b, (a + b) // 2, paeth(a, b, c))[kind]
        out.append((x - predictor) & 0xFF)
    return bytes(out)


def filter_cost(line):
    return sum(v if v < 128 else 256 - v for v in line[1:])


def filtered_scanlines(rows):
    """The image data before compression: adaptive and unfiltered, the smaller first."""
    prior = bytes(len(rows[0]))
    adaptive, unfiltered = bytearray(), bytearray()
    for row in rows:
        adaptive += min((filtered(kind, row, prior) for kind in range(5)), key=filter_cost)
        unfiltered += b"\0" + row
        prior = row
    return sorted((bytes(adaptive), bytes(unfiltered)),
                  key=lambda raw: len(zlib.compress(raw, 9)))


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png_file(rows, idat_parts):
    width, height = len(rows[0]) // 4, len(rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            b"".join(png_chunk(b"IDAT", part) for part in idat_parts) + png_chunk(b"IEND", b""))


def png_bytes(rows):
    """8-bit RGBA, not interlaced, only IHDR, IDAT and IEND, as small as zlib makes it."""
    return png_file(rows, [zlib.compress(filtered_scanlines(rows)[0], 9)])


# An empty, non-final stored deflate block: five bytes that decode to nothing.
EMPTY_STORED_BLOCK = b"\x00\x00\x00\xff\xff"
STORED_BLOCK_MAX = 65535
PNG_OVERHEAD = len(png_file([b"\0" * 4], [b""]))  # signature, IHDR, one empty IDAT, IEND
IDAT_OVERHEAD = 12


def deflate_prefix(raw, count):
    """The zlib stream's head: header and the first count bytes compressed, byte-aligned."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, 15, 9)
    return compressor.compress(raw[:count]) + compressor.flush(zlib.Z_SYNC_FLUSH)


def stored_tail(rest):
    blocks = [rest[i:i + STORED_BLOCK_MAX] for i in range(0, len(rest), STORED_BLOCK_MAX)] or [b""]
    out = b""
    for i, block in enumerate(blocks):
        final = 1 if i == len(blocks) - 1 else 0
        out += bytes([final]) + struct.pack("<HH", len(block), len(block) ^ 0xFFFF) + block
    return out


def stream_size(raw, count):
    rest = len(raw) - count
    return len(deflate_prefix(raw, count)) + rest + 5 * max(1, -(-rest // STORED_BLOCK_MAX)) + 4


def padding_for(gap):
    """Empty stored blocks and extra IDAT chunks that add exactly gap bytes, fewest first."""
    for splits in range(5):
        left = gap - splits * IDAT_OVERHEAD
        if left >= 0 and left % len(EMPTY_STORED_BLOCK) == 0:
            return left // len(EMPTY_STORED_BLOCK), splits
    return None


def png_of_exact_size(rows, size):
    """The image as a PNG of exactly size bytes, pixels unchanged.

    zlib at its best makes our artwork smaller than the size wanted. The stream then compresses
    the scanlines up to a point and stores the rest in stored deflate blocks; the last few bytes
    come from empty stored blocks and from splitting the data over more IDAT chunks.
    """
    raw = filtered_scanlines(rows)[0]
    budget = size - PNG_OVERHEAD
    if stream_size(raw, len(raw)) > budget:
        raise ValueError(f"{len(rows)}x{len(rows)} compresses to more than {size} bytes")
    # The stream grows as less is compressed; find the fewest compressed bytes that still fit.
    low, high = 0, len(raw)
    while low < high:
        middle = (low + high) // 2
        if stream_size(raw, middle) <= budget:
            high = middle
        else:
            low = middle + 1
    for count in range(low, len(raw) + 1):
        gap = budget - stream_size(raw, count)
        padding = padding_for(gap) if gap >= 0 else None
        if padding:
            blocks, splits = padding
            stream = (deflate_prefix(raw, count) + EMPTY_STORED_BLOCK * blocks +
                      stored_tail(raw[count:]) + struct.pack(">I", zlib.adler32(raw)))
            assert zlib.decompress(stream) == raw
            cut = [len(stream) * i // (splits + 1) for i in range(splits + 2)]
            png = png_file(rows, [stream[a:b] for a, b in zip(cut, cut[1:])])
            assert len(png) == size
            return png
    raise ValueError(f"no encoding of {len(rows)}x{len(rows)} has exactly {size} bytes")


def ico_bytes(images):
    """A Windows icon file whose entries are PNG images, in the given order."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    body = b""
    for size, png in images:
        side = 0 if size == 256 else size  # a byte holds 1..255; 0 means 256
        directory += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
        body += png
    return directory + body


def icns_bytes(entries):
    body = b"".join(kind + struct.pack(">I", 8 + len(png)) + png for kind, png in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def write_atomically(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        sys.stderr.write("usage: icongen.py OUTPUT_FOLDER (an existing folder, e.g. icons)\n")
        return 2
    folder = argv[1]
    sizes = sorted({s for s, _ in ICO_IMAGES} | {s for _, s in ICNS_ENTRIES} |
                   {s for _, s in PNG_FILES})
    renders = {size: render(size) for size in sizes}
    pngs = {size: png_bytes(renders[size]) for size in sizes}
    ico_pngs = {size: png_of_exact_size(renders[size], length) for size, length in ICO_IMAGES}
    outputs = [(name, pngs[size]) for name, size in PNG_FILES]
    outputs.append(("icon.ico", ico_bytes([(size, ico_pngs[size]) for size, _ in ICO_IMAGES])))
    outputs.append(("icon.icns", icns_bytes([(kind, pngs[size]) for kind, size in ICNS_ENTRIES])))
    for name, data in outputs:
        write_atomically(os.path.join(folder, name), data)
        print(f"{name}: {len(data)} bytes")
    for size, _ in ICO_IMAGES:
        print(f"  icon.ico {size}x{size}: {len(ico_pngs[size])} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
