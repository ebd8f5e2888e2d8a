#!/usr/bin/env python3
"""scripts/check-layers on small source trees of three layers: what it lets through and what it
stops, for every way an include can be written."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

LAYERS = """
ordo_layer(ordo_low  DIRS low      LINKS juce_base)
# ordo_layer(ordo_old DIRS old LINKS ordo_gui)
ordo_layer(ordo_mid  DIRS mid mid2
                     LINKS ordo_low)
ordo_layer(ordo_gui  DIRS gui      LINKS ordo_mid juce_gui)
"""

HEADERS = ["low/Low.h", "mid/Mid.h", "mid2/Two.h", "gui/Gui.h", "tools/Tool.h"]


def run(files, cmake=LAYERS):
    """The script's exit status and its complaints on a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in [("CMakeLists.txt", cmake)] + [(h, "#pragma once\n") for h in HEADERS] + list(files.items()):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_includes_in_every_form(self):
        cases = [
            # (including file, its text, the complaint or None)
            ("mid/A.cpp", '#include "low/Low.h"\n', None),
            ("mid/A.cpp", '#include "Mid.h"\n#include "../mid2/Two.h"\n', None),
            ("gui/A.cpp", '#include <mid2/Two.h>\n#include <juce_gui_basics/juce_gui_basics.h>\n#include <vector>\n',
             None),
            ("low/A.cpp", '#include "mid/Mid.h"\n', "the low layer may not include mid/Mid.h (mid layer)"),
            ("low/A.cpp", '#include <mid/Mid.h>\n', "the low layer may not include mid/Mid.h (mid layer)"),
            ("low/A.cpp", '#include "../mid/Mid.h"\n', "the low layer may not include ../mid/Mid.h (mid layer)"),
            ("low/A.cpp", '  #  include   <gui/Gui.h>\n', "the low layer may not include gui/Gui.h (gui layer)"),
            ("mid2/A.cpp", '#include "../gui/Gui.h"\n', "the mid layer may not include ../gui/Gui.h (gui layer)"),
            ("mid/A.cpp", '#include "../tools/Tool.h"\n', "includes ../tools/Tool.h, which belongs to no layer"),
            ("mid/A.cpp", '#include <juce_gui_basics/juce_gui_basics.h>\n',
             "the mid layer has no window code but includes a GUI module"),
        ]
        for path, text, complaint in cases:
            with self.subTest(path=path, text=text):
                status, errors = run({path: text})
                if complaint is None:
                    self.assertEqual((status, errors), (0, ""))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(f"{path}: {complaint}", errors)

    def test_cycles_between_files_and_folders(self):
        status, errors = run({"mid/A.h": '#include "B.h"\n', "mid/B.h": '#include "mid/A.h"\n'})
        self.assertEqual(status, 1)
        self.assertIn("include cycle between files: mid/A -> mid/B -> mid/A", errors)

        status, errors = run({"mid/A.h": '#include "mid2/Two.h"\n', "mid2/B.h": '#include "../mid/Mid.h"\n'})
        self.assertEqual(status, 1)
        self.assertIn("include cycle between folders: mid -> mid2 -> mid", errors)

    def test_the_layers_come_from_the_cmake_file(self):
        # A layer may link only the layers declared before it.
        status, errors = run({}, LAYERS.replace("LINKS juce_base", "LINKS ordo_gui"))
        self.assertEqual(status, 1)
        self.assertIn("the low layer links ordo_gui, which is no layer declared before it", errors)

        status, errors = run({}, "add_library(x STATIC)\n")
        self.assertEqual(status, 1)
        self.assertIn("no ordo_layer(...) call found", errors)


if __name__ == "__main__":
    unittest.main()
