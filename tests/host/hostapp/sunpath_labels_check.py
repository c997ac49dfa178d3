#!/usr/bin/env python3
"""No two texts of a sun-path diagram overlap, measured with the face that
draws them.

    sunpath_labels_check.py <sunpath.svg or a run's out folder> ...

Each <text> of the picture is boxed as DejaVu Sans (bold where the text is
bold) sets it, the face the picture names first and the one the docs'
pictures are rendered with: from its anchor over the sum of its characters'
advances, and over the face's line from its ascent above the baseline to its
descent below. Kerning is left out, which only ever narrows these texts. The boxes must lie inside the
picture and no two may share a point inside both; the labels the diagram
places (the hours, the start and end) must also keep out of the start and
end rings. (The scale's texts stand where they always stand, and a frame's
ring may fall on one of them.) The diagram reserves its boxes by an estimate of its own;
this is the check that the estimate holds for the real face.

Exit code 0 when every picture passes, 1 otherwise (the problems listed).
"""
import os
import sys
import xml.etree.ElementTree as ET

try:
    from fontTools.ttLib import TTFont  # python3-fonttools
except ImportError:  # a Python of its own (pyenv, venv) does not see Debian's
    sys.path.append("/usr/lib/python3/dist-packages")
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("sunpath_labels_check: fontTools is missing (bash tools/install-deps.sh installs python3-fonttools)")

SVG = "{http://www.w3.org/2000/svg}"
FONTS = "/usr/share/fonts/truetype/dejavu"


class Face:
    def __init__(self, path):
        font = TTFont(path)
        self.cmap = font.getBestCmap()
        self.advance = font["hmtx"].metrics
        self.ascent, self.descent = font["hhea"].ascent, -font["hhea"].descent
        self.em = font["head"].unitsPerEm

    def extent(self, text, size):
        """(width, height above the baseline, depth below it) in pixels."""
        width = sum(self.advance[self.cmap.get(ord(c), ".notdef")][0] for c in text)
        scale = size / self.em
        return width * scale, self.ascent * scale, self.descent * scale


PLACED = ("hour", "start-label", "end-label")


def boxes(root, faces):
    out = []
    for t in root.iter(SVG + "text"):
        text = "".join(t.itertext())
        size = float(t.get("font-size"))
        width, up, down = faces[t.get("font-weight") == "bold"].extent(text, size)
        x, y = float(t.get("x")), float(t.get("y"))
        anchor = t.get("text-anchor", "start")
        left = x if anchor == "start" else x - width / 2 if anchor == "middle" else x - width
        out.append(("%s %r" % (t.get("class"), text), (left, y - up, left + width, y + down), t.get("class")))
    return out


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def reaches(box, cx, cy, r):
    """Whether the box has a point within r of (cx, cy)."""
    dx = max(box[0] - cx, 0, cx - box[2])
    dy = max(box[1] - cy, 0, cy - box[3])
    return dx * dx + dy * dy < r * r


def check(path, faces):
    root = ET.parse(path).getroot()
    width, height = float(root.get("width")), float(root.get("height"))
    texts = boxes(root, faces)
    problems = []
    for name, b, _ in texts:
        if b[0] < 0 or b[1] < 0 or b[2] > width or b[3] > height:
            problems.append("%s reaches out of the picture: %s" % (name, fmt(b)))
    for i, (a, ba, _) in enumerate(texts):
        for b, bb, _ in texts[i + 1:]:
            if overlap(ba, bb):
                problems.append("%s %s overlaps %s %s" % (a, fmt(ba), b, fmt(bb)))
    for ring in root.iter(SVG + "circle"):
        if ring.get("class") not in ("start", "end"):
            continue
        cx, cy = float(ring.get("cx")), float(ring.get("cy"))
        r = float(ring.get("r")) + float(ring.get("stroke-width", "1")) / 2
        for name, b, cls in texts:
            if cls in PLACED and reaches(b, cx, cy, r):
                problems.append("%s %s covers the %s ring at (%g, %g)" % (name, fmt(b), ring.get("class"), cx, cy))
    return len(texts), problems


def fmt(b):
    return "[%.1f, %.1f .. %.1f, %.1f]" % b


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    faces = {False: Face(os.path.join(FONTS, "DejaVuSans.ttf")), True: Face(os.path.join(FONTS, "DejaVuSans-Bold.ttf"))}
    failed = False
    for arg in argv[1:]:
        path = os.path.join(arg, "sunpath.svg") if os.path.isdir(arg) else arg
        count, problems = check(path, faces)
        print("%s: %d texts, %s" % (path, count, "no two overlap" if not problems else "%d problems" % len(problems)))
        for p in problems:
            print("  " + p)
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
