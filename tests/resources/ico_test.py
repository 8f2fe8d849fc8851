#!/usr/bin/python3
"""The Windows icon file: exactly the five images, and each the same picture as the icon theme's PNG
of its size, which the Linux build shows."""

import os
import sys
import unittest
from pathlib import Path

# Keeps the source tree free of compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).parent))
import icon_images  # noqa: E402

try:
    from PIL import Image
except ImportError:
    sys.exit("python3-pil is missing: scripts/install-deps installs it")

RES = Path(os.environ["SOURCE_DIR"]) / "res"


def theme_png(side):
    return RES / "icons" / "hicolor" / f"{side}x{side}" / "apps" / "org.calvendra.Calvendra.png"


class IcoFile(unittest.TestCase):
    def setUp(self):
        self.images = icon_images.read_ico((RES / "calvendra.ico").read_bytes())

    def test_holds_the_five_images(self):
        icon_images.check_images(self, self.images)

    def test_images_are_the_icon_themes(self):
        for image in self.images:
            with self.subTest(side=image.width):
                png = theme_png(image.width)
                if image.data.startswith(icon_images.PNG_SIGNATURE):
                    same = image.data == png.read_bytes()
                else:
                    same = image.rgba() == Image.open(png).convert("RGBA").tobytes()
                self.assertTrue(same, f"differs from {png}: run scripts/render-icon")

if __name__ == "__main__":
    unittest.main()
