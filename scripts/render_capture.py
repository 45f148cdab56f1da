#!/usr/bin/python3
"""Renders a tmux capture (`capture-pane -p -e`: text with SGR colour
sequences) into a PNG, one cell at a time, in the colours a PC shows.

    render_capture.py CAPTURE OUT.png [--font-size N]

Each cell is drawn in its own box of the grid, so box-drawing and block
glyphs meet their neighbours whatever the font's advance is. Blink is shown
as plain, bold as the bright colour (the PC has no bold face).
"""

import argparse
import re
import sys
from dataclasses import dataclass

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
COLUMNS, ROWS = 80, 25

# The VGA colours in the terminal's (ANSI) order: 3 is the PC's brown, not a
# dark yellow, as the Linux console shows it.
ANSI_RGB = [
    (0x00, 0x00, 0x00), (0xAA, 0x00, 0x00), (0x00, 0xAA, 0x00), (0xAA, 0x55, 0x00),
    (0x00, 0x00, 0xAA), (0xAA, 0x00, 0xAA), (0x00, 0xAA, 0xAA), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0xFF, 0x55, 0x55), (0x55, 0xFF, 0x55), (0xFF, 0xFF, 0x55),
    (0x55, 0x55, 0xFF), (0xFF, 0x55, 0xFF), (0x55, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
DEFAULT_FG, DEFAULT_BG = 7, 0

# A control sequence: parameter bytes, intermediate bytes, the final byte.
CSI = re.compile(r"\x1b\[([0-?]*)[ -/]*([@-~])")


@dataclass(frozen=True)
class Cell:
    char: str
    fg: tuple
    bg: tuple


def colour_256(n):
    """An xterm 256-colour index as RGB."""
    if n < 16:
        return ANSI_RGB[n]
    if n < 232:
        n -= 16
        level = [0, 95, 135, 175, 215, 255]
        return (level[n // 36], level[n // 6 % 6], level[n % 6])
    grey = 8 + 10 * (n - 232)
    return (grey, grey, grey)


class Pen:
    """The SGR state: colours as an ANSI index (0-15) or RGB, and the
    attributes that change how a cell looks."""

    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = None  # None: the terminal's default
        self.bg = None
        self.bold = False
        self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                self.reset()
            elif code == 1:
                self.bold = True
            elif code == 22:
                self.bold = False
            elif code == 7:
                self.reverse = True
            elif code == 27:
                self.reverse = False
            elif 30 <= code <= 37:
                self.fg = code - 30
            elif 90 <= code <= 97:
                self.fg = code - 90 + 8
            elif code == 39:
                self.fg = None
            elif 40 <= code <= 47:
                self.bg = code - 40
            elif 100 <= code <= 107:
                self.bg = code - 100 + 8
            elif code == 49:
                self.bg = None
            elif code in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    colour = colour_256(codes[i + 2])
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    colour = tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                    i += 1
                if code == 38:
                    self.fg = colour
                else:
                    self.bg = colour
            # Blink (5, 6, 25), underline, italics and the rest look plain.
            i += 1

    def colours(self):
        fg = DEFAULT_FG if self.fg is None else self.fg
        if isinstance(fg, int):
            if self.bold and fg < 8:
                fg += 8
            fg = ANSI_RGB[fg]
        bg = DEFAULT_BG if self.bg is None else self.bg
        if isinstance(bg, int):
            bg = ANSI_RGB[bg]
        return (bg, fg) if self.reverse else (fg, bg)


def parse_capture(text, columns=COLUMNS, rows=ROWS):
    """The grid of cells (rows x columns) that a capture shows. tmux carries
    the SGR state from one line to the next; cells past a line's end, or rows
    past the capture's, are blanks in the default colours."""
    pen = Pen()
    blank = Cell(" ", ANSI_RGB[DEFAULT_FG], ANSI_RGB[DEFAULT_BG])
    grid = []
    for line in text.split("\n")[:rows]:
        cells = []
        pos = 0
        while pos < len(line):
            if line[pos] == "\x1b":
                match = CSI.match(line, pos)
                if match:
                    if match.group(2) == "m" and re.fullmatch("[0-9;:]*", match.group(1)):
                        pen.apply(match.group(1))
                    pos = match.end()
                else:
                    pos += 1
                continue
            if len(cells) < columns:
                fg, bg = pen.colours()
                cells.append(Cell(line[pos], fg, bg))
            pos += 1
        cells += [blank] * (columns - len(cells))
        grid.append(cells)
    grid += [[blank] * columns for _ in range(rows - len(grid))]
    return grid


class Renderer:
    def __init__(self, font_path=FONT, font_size=16):
        self.font = ImageFont.truetype(font_path, font_size)
        self.big_font = ImageFont.truetype(font_path, font_size * 8)
        ascent, descent = self.font.getmetrics()
        self.cell_width = round(self.font.getlength("M"))
        self.cell_height = ascent + descent
        self.masks = {}

    def mask(self, char):
        """The glyph's coverage within one cell, clipped to it."""
        if char not in self.masks:
            if 0x2500 <= ord(char) <= 0x259F:
                mask = self.filling_mask(char)
            else:
                mask = Image.new("L", (self.cell_width, self.cell_height), 0)
                ImageDraw.Draw(mask).text((0, 0), char, font=self.font, fill=255)
            # 16 steps of anti-aliasing look as smooth as 256 and keep a
            # screen within a palette of 256 colours.
            self.masks[char] = mask.point(lambda v: (v + 8) // 17 * 17)
        return self.masks[char]

    def filling_mask(self, char):
        """Box-drawing, block and shade glyphs are drawn to fill the font's
        advance and line height; drawn large and scaled onto the cell, they
        reach its edges exactly and join their neighbours without seams."""
        big = self.big_font
        ascent, descent = big.getmetrics()
        advance = big.getlength(char)
        mask = Image.new("L", (int(advance) + 2, ascent + descent), 0)
        ImageDraw.Draw(mask).text((0, 0), char, font=big, fill=255)
        return mask.resize((self.cell_width, self.cell_height), Image.Resampling.BOX,
                           box=(0, 0, advance, ascent + descent))

    def render(self, grid):
        """An RGB image of the grid. The programs hide the terminal's cursor
        and draw their own, so there is none to add."""
        w, h = self.cell_width, self.cell_height
        image = Image.new("RGB", (w * len(grid[0]), h * len(grid)))
        draw = ImageDraw.Draw(image)
        for y, row in enumerate(grid):
            for x, cell in enumerate(row):
                box = (x * w, y * h, (x + 1) * w, (y + 1) * h)
                draw.rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=cell.bg)
                if cell.char != " ":
                    image.paste(cell.fg, box, self.mask(cell.char))
        return image


def save_png(image, path):
    """A PNG with as small a palette as the picture needs (a screen has a few
    colours and their anti-aliased blends), so that it stays a few tens of KB."""
    colours = image.getcolors(256)
    if colours is not None:
        palette_image = Image.new("P", image.size)
        palette = sorted(c for _, c in colours)  # the same bytes for the same picture
        index = {c: i for i, c in enumerate(palette)}
        palette_image.putpalette([v for c in palette for v in c])
        palette_image.putdata([index[p] for p in image.getdata()])
        image = palette_image
    image.save(path, optimize=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("capture")
    parser.add_argument("png")
    parser.add_argument("--font-size", type=int, default=16)
    parser.add_argument("--font", default=FONT)
    args = parser.parse_args(argv)
    with open(args.capture, encoding="utf-8") as f:
        text = f.read()
    renderer = Renderer(args.font, args.font_size)
    save_png(renderer.render(parse_capture(text)), args.png)


if __name__ == "__main__":
    main(sys.argv[1:])
