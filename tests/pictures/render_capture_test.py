"""The renderer of tmux captures: small known captures drawn, and the pixel
colours read back at chosen points of their cells."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import render_capture  # noqa: E402
from PIL import Image  # noqa: E402

E = "\x1b["
BLACK, BLUE, GREEN, CYAN = (0, 0, 0), (0, 0, 0xAA), (0, 0xAA, 0), (0, 0xAA, 0xAA)
RED, MAGENTA, BROWN, GREY = (0xAA, 0, 0), (0xAA, 0, 0xAA), (0xAA, 0x55, 0), (0xAA, 0xAA, 0xAA)
LIGHT_BLUE, LIGHT_CYAN = (0x55, 0x55, 0xFF), (0x55, 0xFF, 0xFF)
YELLOW, WHITE = (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)


class RenderCaptureTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.renderer = render_capture.Renderer()

    def render(self, capture, columns=8, rows=3):
        return self.renderer.render(render_capture.parse_capture(capture, columns, rows))

    def cell_pixel(self, image, column, row, where):
        """A pixel of a cell: "centre" or one of its four corners."""
        w, h = self.renderer.cell_width, self.renderer.cell_height
        dx, dy = {"centre": (w // 2, h // 2), "top left": (0, 0), "top right": (w - 1, 0),
                  "bottom left": (0, h - 1), "bottom right": (w - 1, h - 1)}[where]
        return image.getpixel((column * w + dx, row * h + dy))

    def test_colours_of_cells(self):
        # A full block shows the foreground in every corner; a blank the
        # background in its centre.
        block = ["top left", "top right", "bottom left", "bottom right", "centre"]
        cases = [
            # name, capture, cell (column, row), points, colour
            ("3 is the PC's brown", E + "33m█", (0, 0), block, BROWN),
            ("bold makes a dark colour bright", E + "1;34m█", (0, 0), block, LIGHT_BLUE),
            ("a bright foreground code", E + "94m█", (0, 0), block, LIGHT_BLUE),
            ("a 256-colour index below 16", E + "38;5;14m█", (0, 0), block, LIGHT_CYAN),
            ("blink is shown plain", E + "5;32m█", (0, 0), block, GREEN),
            ("the default foreground", "█", (0, 0), block, GREY),
            ("bold of the default", E + "1m█", (0, 0), block, WHITE),
            ("reset takes back colours and bold", E + "1;31;44m" + E + "0m█", (0, 0), block, GREY),
            ("39 the default foreground", E + "31m" + E + "39m█", (0, 0), block, GREY),
            ("a background", E + "41m ", (0, 0), ["centre"], RED),
            ("a bright background", E + "103m ", (0, 0), ["centre"], YELLOW),
            ("reverse swaps the colours", E + "7;34;47m ", (0, 0), ["centre"], BLUE),
            ("the default background", E + "44m" + E + "49m ", (0, 0), ["centre"], BLACK),
            ("bold leaves the background dark", E + "1;45m ", (0, 0), ["centre"], MAGENTA),
            ("escape sequences take no cell", E + "44mA" + E + "46m ", (1, 0), ["centre"], CYAN),
            ("other sequences are skipped", E + "?25l" + E + "41m ", (0, 0), ["centre"], RED),
            ("the colours carry into the next line", E + "46mX\n ", (0, 1), ["centre"], CYAN),
            ("past a line's end: the default", E + "44mXY", (5, 0), ["centre"], BLACK),
            ("past the capture's rows: the default", E + "44mX", (0, 2), ["centre"], BLACK),
            ("a letter leaves its corner to the background", E + "32;44mW", (0, 0), ["top left"], BLUE),
        ]
        for name, capture, (column, row), points, colour in cases:
            with self.subTest(name):
                image = self.render(capture)
                for where in points:
                    self.assertEqual(self.cell_pixel(image, column, row, where), colour, where)

    def test_box_lines_join_across_cells(self):
        # A 3 x 3 double box: the outer line of the top edge runs unbroken
        # from the corner cell through the middle into the other corner, and
        # the outer line of the left edge from row to row.
        image = self.render(E + "93;44m╔═╗\n║ ║\n╚═╝", columns=3, rows=3)
        w, h = self.renderer.cell_width, self.renderer.cell_height

        def nearest_to_yellow(pixels):
            return min(pixels, key=lambda p: sum(abs(a - b) for a, b in zip(image.getpixel(p), YELLOW)))

        def looks_yellow(colour):
            return sum(abs(a - b) for a, b in zip(colour, YELLOW)) < sum(abs(a - b) for a, b in zip(colour, BLUE))

        _, top = nearest_to_yellow([(w + w // 2, y) for y in range(h // 2)])
        line = [image.getpixel((x, top)) for x in range(w // 2, 2 * w + w // 2)]
        self.assertTrue(looks_yellow(line[0]), line[0])
        self.assertEqual(set(line), {line[0]}, "the top edge has a seam")

        left, _ = nearest_to_yellow([(x, h + h // 2) for x in range(w // 2)])
        line = [image.getpixel((left, y)) for y in range(h // 2, 2 * h + h // 2)]
        self.assertTrue(looks_yellow(line[0]), line[0])
        self.assertEqual(set(line), {line[0]}, "the left edge has a seam")

        self.assertEqual(self.cell_pixel(image, 1, 1, "centre"), BLUE)

    def test_png_is_the_image_and_a_screen_is_80_by_25(self):
        capture = E + "97;44m╔══╗ Zentrova ☼ ▓\n" + "".join(
            E + "%d;4%dm%02d" % (30 + i % 8, i % 8, i) for i in range(40))
        image = self.renderer.render(render_capture.parse_capture(capture))
        self.assertEqual(image.size, (80 * self.renderer.cell_width, 25 * self.renderer.cell_height))
        with tempfile.TemporaryDirectory() as folder:
            capture_path = os.path.join(folder, "screen.txt")
            png_path = os.path.join(folder, "screen.png")
            with open(capture_path, "w", encoding="utf-8") as f:
                f.write(capture)
            render_capture.main([capture_path, png_path])
            with Image.open(png_path) as png:
                self.assertEqual(list(png.convert("RGB").getdata()), list(image.getdata()))


if __name__ == "__main__":
    unittest.main()
