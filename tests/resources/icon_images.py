"""The images of a Windows icon, read from an .ico file or from an executable's icon group, and
what the program's icon must hold."""

import struct
from dataclasses import dataclass

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
BITMAPINFOHEADER_SIZE = 40

# Side, storage and bits per pixel of each image, in the order the icon holds them.
EXPECTED = [
    (256, "png", 32),
    (48, "bitmap", 32),
    (32, "bitmap", 32),
    (24, "bitmap", 32),
    (16, "bitmap", 32),
]


@dataclass
class IconImage:
    width: int  # as the directory entry gives it; a 0 there means 256
    height: int
    bit_count: int
    data: bytes

    def described(self):
        """What the image data itself says: (width, height, storage, bits per pixel)."""
        if self.data.startswith(PNG_SIGNATURE):
            width, height, depth, colour_type = struct.unpack_from(">IIBB", self.data, 16)
            # Colour type 6 is RGBA: four samples of `depth` bits each.
            return width, height, "png", depth * 4 if colour_type == 6 else None
        size, width, height, _planes, bit_count, compression = struct.unpack_from(
            "<IiiHHI", self.data
        )
        if size != BITMAPINFOHEADER_SIZE or compression != 0:
            return width, height, "unknown", bit_count
        # A bitmap icon counts the AND mask below the colours in its height.
        return width, height // 2, "bitmap", bit_count

    def rgba(self):
        """The pixels of a 32-bit bitmap image as RGBA bytes, top row first."""
        width, height, storage, bit_count = self.described()
        if (storage, bit_count) != ("bitmap", 32):
            raise ValueError(f"a {bit_count}-bit {storage} image, not a 32-bit bitmap")
        stride = width * 4
        bgra = self.data[BITMAPINFOHEADER_SIZE : BITMAPINFOHEADER_SIZE + height * stride]
        rgba = bytearray(bgra)
        rgba[0::4], rgba[2::4] = bgra[2::4], bgra[0::4]
        # Bitmaps are stored bottom row first.
        rows = [rgba[row * stride : (row + 1) * stride] for row in range(height)]
        return b"".join(reversed(rows))


def _side(byte):
    return 256 if byte == 0 else byte


def read_ico(data):
    """The images of an .ico file, in the order of its directory."""
    reserved, kind, count = struct.unpack_from("<HHH", data)
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon file")
    images = []
    for index in range(count):
        width, height, _, _, _, bit_count, size, offset = struct.unpack_from(
            "<BBBBHHII", data, 6 + 16 * index
        )
        image = data[offset : offset + size]
        images.append(IconImage(_side(width), _side(height), bit_count, image))
    return images


def read_group(group, image_by_id):
    """The images of an icon group resource; image_by_id gives the icon resource of each id."""
    reserved, kind, count = struct.unpack_from("<HHH", group)
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon group")
    images = []
    for index in range(count):
        width, height, _, _, _, bit_count, _, icon_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index
        )
        images.append(IconImage(_side(width), _side(height), bit_count, image_by_id[icon_id]))
    return images


def check_images(test, images):
    """Asserts that the images are exactly the expected ones, both as their directory entries and
    as their data describe them."""
    test.assertEqual(
        [(image.width, image.height, image.bit_count) for image in images],
        [(side, side, bits) for side, _, bits in EXPECTED],
        "directory entries: width, height and bits per pixel",
    )
    test.assertEqual(
        [image.described() for image in images],
        [(side, side, storage, bits) for side, storage, bits in EXPECTED],
        "image data: width, height, storage and bits per pixel",
    )
