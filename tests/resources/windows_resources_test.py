#!/usr/bin/python3
"""The Windows resources, read back field by field from a PE image by a reader of its own (pefile),
not by the compiler: from res/calvendra.rc compiled as the Windows build compiles it or, given the
path of a built program as the argument, from that program itself, which must also be a GUI program
that needs no DLL but the system's own."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

# Keeps the source tree free of compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).parent))
import icon_images  # noqa: E402

try:
    import pefile
except ImportError:
    sys.exit("python3-pefile is missing: scripts/install-deps installs it")

RES = Path(os.environ["SOURCE_DIR"]) / "res"
TOOLS = "x86_64-w64-mingw32-"
US_ENGLISH = 0x0409
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
# What every Windows has. Anything else, such as the compiler's own run-time DLLs, would have to be
# shipped beside the program.
SYSTEM_DLLS = {
    "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleacc.dll",
    "oleaut32.dll", "user32.dll", "uxtheme.dll", "winmm.dll",
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def compile_to_image(folder):
    """Compiles the .rc and links it into a PE image that holds nothing else; it is never run."""
    for tool in ("windres", "ld"):
        if shutil.which(TOOLS + tool) is None:
            sys.exit(f"{TOOLS}{tool} is missing: scripts/install-deps installs it")
    objects, image = folder / "resources.o", folder / "resources.exe"
    subprocess.run(
        [TOOLS + "windres", RES / "calvendra.rc", "-O", "coff", "-o", objects], check=True
    )
    subprocess.run(
        [TOOLS + "ld", "--subsystem", "console", "--entry", "0", "-o", image, objects], check=True
    )
    return pefile.PE(data=image.read_bytes())


def resources_of(pe):
    """{(type, name or id, language): data} for every resource of the image."""
    found = {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for entry in kind.directory.entries:
            name = str(entry.name) if entry.name is not None else entry.id
            for language in entry.directory.entries:
                data = language.data.struct
                found[(kind.id, name, language.id)] = pe.get_data(data.OffsetToData, data.Size)
    return found


class WindowsResources(unittest.TestCase):
    built_program = None  # the program's path, when one is given

    @classmethod
    def setUpClass(cls):
        if cls.built_program:
            cls.pe = pefile.PE(data=cls.built_program.read_bytes())
        else:
            with tempfile.TemporaryDirectory() as folder:
                cls.pe = compile_to_image(Path(folder))
        cls.resources = resources_of(cls.pe)

    def test_built_program_is_a_gui_program_that_needs_only_system_dlls(self):
        if not self.built_program:
            self.skipTest("no built program given")
        self.assertEqual(self.pe.OPTIONAL_HEADER.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertLessEqual(imported, SYSTEM_DLLS)

    def test_carries_the_manifest_the_version_record_and_the_icon_and_nothing_else(self):
        self.assertEqual(
            {key for key in self.resources if key[0] != RT_ICON},
            {
                (RT_MANIFEST, 1, US_ENGLISH),
                (RT_VERSION, 1, US_ENGLISH),
                (RT_GROUP_ICON, "MAINICON", US_ENGLISH),
            },
        )

    def test_manifest(self):
        manifest = self.resources[(RT_MANIFEST, 1, US_ENGLISH)]
        declaration = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        self.assertTrue(manifest.startswith(declaration), manifest[:80])
        root = ElementTree.fromstring(manifest)
        self.assertEqual(root.tag, ASM_V1 + "assembly")
        self.assertEqual(root.attrib, {"manifestVersion": "1.0"})
        self.assertEqual([part.tag for part in root], [ASM_V1 + "dependency", ASM_V3 + "trustInfo"])

        identities = root.findall(
            f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity"
        )
        self.assertEqual(
            [identity.attrib for identity in identities],
            [
                {
                    "type": "win32",
                    "name": "Microsoft.Windows.Common-Controls",
                    "version": "6.0.0.0",
                    "processorArchitecture": "*",
                    "publicKeyToken": "6595b64144ccf1df",
                    "language": "*",
                }
            ],
        )
        levels = root.findall(
            f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
            f"{ASM_V3}requestedExecutionLevel"
        )
        self.assertEqual(
            [level.attrib for level in levels], [{"level": "asInvoker", "uiAccess": "false"}]
        )

    def test_version_record_fixed_part(self):
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        for field, value in [
            ("FileVersionMS", 0x00010000),  # 1.0
            ("FileVersionLS", 0x00000000),  # .0.0
            ("ProductVersionMS", 0x00010000),
            ("ProductVersionLS", 0x00000000),
            ("FileFlagsMask", 0x3F),
            ("FileFlags", 0),
            ("FileOS", 0x4),
            ("FileType", 1),
            ("FileSubtype", 0),
            ("FileDateMS", 0),
            ("FileDateLS", 0),
        ]:
            with self.subTest(field=field):
                self.assertEqual(getattr(fixed, field), value)

    def test_version_record_strings_and_translation(self):
        blocks = {info.Key: info for info in self.pe.FileInfo[0]}
        self.assertEqual(sorted(blocks), [b"StringFileInfo", b"VarFileInfo"])
        self.assertEqual(
            [(table.LangID, table.entries) for table in blocks[b"StringFileInfo"].StringTable],
            [(b"040904E4", {b"FileVersion": b"1.0.0.0", b"ProductVersion": b"1.0.0.0"})],
        )
        self.assertEqual(
            [var.entry for var in blocks[b"VarFileInfo"].Var], [{b"Translation": "0x0409 0x04e4"}]
        )

    def test_main_icon_is_the_icon_file(self):
        icons = {name: data for (kind, name, _), data in self.resources.items() if kind == RT_ICON}
        group = self.resources[(RT_GROUP_ICON, "MAINICON", US_ENGLISH)]
        images = icon_images.read_group(group, icons)
        icon_images.check_images(self, images)
        ico = icon_images.read_ico((RES / "calvendra.ico").read_bytes())
        self.assertEqual([image.data for image in images], [image.data for image in ico])


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        WindowsResources.built_program = Path(sys.argv.pop(1))
    unittest.main()
