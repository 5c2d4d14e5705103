#!/usr/bin/python3
"""Checks what Windows reads from the executable: its headers, imports and resources.

    check_resources.py EXE ICON_FILE MAKER YEAR

Reads the file with pefile (Debian's python3-pefile); prints each failed check and exits 1
when there is one.
"""

import struct
import sys
import unittest

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ENGLISH_US = 1033
ICON_TABLE = [  # width, height (0 = 256), image bytes, id
    (32, 32, 931, 1), (16, 16, 456, 2), (24, 24, 682, 3),
    (48, 48, 1513, 4), (64, 64, 2117, 5), (0, 0, 6537, 6),
]
# What the program may import: the system's own libraries, nothing shipped beside it.
SYSTEM_DLLS = {"advapi32.dll", "bcrypt.dll", "comctl32.dll", "dwmapi.dll", "gdi32.dll",
               "iphlpapi.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "shcore.dll",
               "shell32.dll", "user32.dll"}
# Common controls 6 for the task dialog; Windows 10 and later, as supported; and per-monitor DPI
# awareness (v2, and per-monitor where v2 is unknown) declared before any code runs, so that every
# window of the process, the single-instance one included, and the engine's agree.
MANIFEST = (
    '<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">\r\n'
    '\t<dependency>\r\n'
    '\t\t<dependentAssembly>\r\n'
    '\t\t\t<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" '
    'version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" '
    'language="*" />\r\n'
    '\t\t</dependentAssembly>\r\n'
    '\t</dependency>\r\n'
    '\t<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">\r\n'
    '\t\t<application>\r\n'
    '\t\t\t<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}" />\r\n'
    '\t\t</application>\r\n'
    '\t</compatibility>\r\n'
    '\t<application xmlns="urn:schemas-microsoft-com:asm.v3">\r\n'
    '\t\t<windowsSettings>\r\n'
    '\t\t\t<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm'
    '</dpiAware>\r\n'
    '\t\t\t<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">'
    'PerMonitorV2</dpiAwareness>\r\n'
    '\t\t</windowsSettings>\r\n'
    '\t</application>\r\n'
    '</assembly>').encode()

EXE, ICON_FILE, MAKER, YEAR = sys.argv[1:5]


def resources(pe):
    """{(type, id): (language, bytes)}, every resource of the file."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            for language in entry.directory.entries:
                data = language.data.struct
                body = pe.get_data(data.OffsetToData, data.Size)
                found[(kind.id, entry.id)] = (language.id, body)
    return found


def ico_images(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * i + 8)
        images.append(data[offset:offset + size])
    return images


def utf16z(data, at):
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def align4(at):
    return (at + 3) & ~3


def version_block(data, at):
    """One block of the version record: (key, value bytes, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, at)
    key, value_at = utf16z(data, at + 6)
    value_at = align4(value_at)
    value_bytes = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + value_bytes]
    children, child_at = [], align4(value_at + value_bytes)
    while child_at < at + length:
        child = version_block(data, child_at)
        children.append(child)
        child_at = align4(child[3])
    return key, value, children, at + length


class Executable(unittest.TestCase):
    pe = pefile.PE(EXE)
    found = resources(pe)

    def test_x86_64_graphical_program(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, 0x8664)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, 2)

    def test_imports_only_system_libraries(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, SYSTEM_DLLS)
        self.assertIn("comctl32.dll", imported)  # the task dialog binds common controls 6

    def test_exactly_three_kinds_in_english(self):
        self.assertEqual({kind for kind, _ in self.found}, {RT_ICON, RT_GROUP_ICON, RT_VERSION,
                                                             RT_MANIFEST})
        self.assertEqual(sorted(key for key in self.found if key[0] != RT_ICON),
                         [(RT_GROUP_ICON, 32512), (RT_VERSION, 1), (RT_MANIFEST, 1)])
        for key, (language, _) in self.found.items():
            self.assertEqual(language, ENGLISH_US, key)

    def test_icon_group_and_icons(self):
        _, group = self.found[(RT_GROUP_ICON, 32512)]
        self.assertEqual(struct.unpack_from("<HHH", group), (0, 1, 6))
        self.assertEqual(len(group), 6 + 14 * 6)
        images = ico_images(ICON_FILE)
        for i, (width, height, size, icon_id) in enumerate(ICON_TABLE):
            entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            self.assertEqual(entry, (width, height, 0, 0, 1, 32, size, icon_id), f"entry {i + 1}")
            _, image = self.found[(RT_ICON, icon_id)]
            self.assertEqual(len(image), size)
            self.assertEqual(image, images[i], "the icon file's image, byte for byte")
            self.assertEqual(image[:8], b"\x89PNG\r\n\x1a\n")
            ihdr = struct.unpack_from(">I4sIIBBBBB", image, 8)
            self.assertEqual(ihdr[1:], (b"IHDR", width or 256, height or 256, 8, 6, 0, 0, 0))
        self.assertEqual(sorted(i for kind, i in self.found if kind == RT_ICON),
                         [1, 2, 3, 4, 5, 6])

    def test_version_record(self):
        _, data = self.found[(RT_VERSION, 1)]
        key, fixed, children, _ = version_block(data, 0)
        self.assertEqual(key, "VS_VERSION_INFO")
        self.assertEqual(struct.unpack("<13I", fixed), (
            0xFEEF04BD, 0x00010000, 0x00010000, 0, 0x00010000, 0, 0x3F, 0, 0x40004, 1, 0, 0, 0))
        self.assertEqual([child[0] for child in children], ["StringFileInfo", "VarFileInfo"])
        tables = children[0][2]
        self.assertEqual([table[0] for table in tables], ["000004b0"])
        strings = [(entry[0], entry[1].decode("utf-16-le").rstrip("\0"))
                   for entry in tables[0][2]]
        self.assertEqual(strings, [
            ("CompanyName", MAKER),
            ("FileDescription", "Corvane"),
            ("FileVersion", "1.0.0"),
            ("LegalCopyright", f"Copyright \u00a9 {YEAR} {MAKER}"),
            ("ProductName", "Corvane"),
            ("ProductVersion", "1.0.0"),
        ])
        translations = children[1][2]
        self.assertEqual([(t[0], t[1]) for t in translations],
                         [("Translation", struct.pack("<HH", 0x0000, 1200))])

    def test_manifest(self):
        _, manifest = self.found[(RT_MANIFEST, 1)]
        self.assertEqual(len(manifest), 841)
        self.assertEqual(manifest, MANIFEST)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
