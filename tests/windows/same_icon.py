#!/usr/bin/python3
"""Compares a window's first X icon with the default window icon's pixels.

    same_icon.py XPROP_OUTPUT WINDOW_ICON_SOURCE

XPROP_OUTPUT is `xprop -notype -f _NET_WM_ICON 32c _NET_WM_ICON`: width, height, then one
ARGB value per pixel. WINDOW_ICON_SOURCE is the generated C++ source of the icon's RGBA bytes;
its first array is the default window icon, the larger images follow.
"""

import re
import sys

numbers = [int(n) for n in re.findall(r"\d+", open(sys.argv[1]).read().split("=", 1)[1])]
width, height = numbers[0], numbers[1]
pixels = numbers[2:2 + width * height]
first = re.search(r"\[\d+\] = \{(.*?)\};", open(sys.argv[2]).read(), re.S).group(1)
rgba = [int(b, 16) for b in re.findall(r"0x([0-9a-f]{2})", first)]
expected = [rgba[i + 3] << 24 | rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]
            for i in range(0, len(rgba), 4)]
if (width, height) != (32, 32) or pixels != expected:
    differing = sum(a != b for a, b in zip(pixels, expected))
    sys.exit(f"icon {width}x{height}, {differing} of {len(expected)} pixels differ")
