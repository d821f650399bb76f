"""The layer checker on small trees: what it refuses, what it lets pass, and how it says so."""

import contextlib
import io
import tempfile
import textwrap
import unittest
from pathlib import Path

import check_layers

RULES = """\
# a small stack
platform/ui:
core:
frame: core platform/ui
list: frame
richtext: frame
account: list richtext
tests/support: platform/ui
tests/list: list tests/support
"""

# One header a folder, so that every include below names a file that is there.
TREE = {
    "platform/ui/View.h": "",
    "platform/ui/Geometry.h": "",
    "core/Model.h": "",
    "frame/Screen.h": '#include "core/Model.h"\n',
    "frame/sub/Part.h": "",
    "list/ListScreen.h": '#include "frame/Screen.h"\n',
    "richtext/Label.h": "",
    "account/Profile.h": "",
    "tests/support/Driver.h": "",
}


def run(files: dict[str, str], rules: str = RULES, targets: str | None = None) -> tuple[int, list[str]]:
    """Writes a tree with `files` over TREE, runs the checker on it, and returns its code and lines."""
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for path, text in {**TREE, **files, "tools/layers/layers.txt": rules}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        argv = ["--root", folder]
        if targets is not None:
            (root / "targets.txt").write_text(textwrap.dedent(targets).replace("ROOT", folder))
            argv += ["--targets", str(root / "targets.txt")]
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = check_layers.main(argv)
        return code, out.getvalue().splitlines()


class IncludeRules(unittest.TestCase):
    def test_cases(self):
        # (file, what it includes, the fault the checker reports, or None when it passes)
        cases = [
            ("core/Cache.cpp", '#include "frame/Screen.h"',
             'core/Cache.cpp:2: includes "frame/Screen.h" of frame, but core may include no other '
             "folder (the rule at tools/layers/layers.txt:3)"),
            ("list/Rows.h", '#include "richtext/Label.h"',
             'list/Rows.h:2: includes "richtext/Label.h" of richtext, but list may include only core, frame, '
             "platform/ui (the rule at tools/layers/layers.txt:5)"),
            ("richtext/chat/Bar.h", '#  include "list/ListScreen.h"',
             'richtext/chat/Bar.h:2: includes "list/ListScreen.h" of list, but richtext may include only '
             "core, frame, platform/ui (the rule at tools/layers/layers.txt:6)"),
            ("account/Profile.cpp", '#include "list/ListScreen.h"', None),
            ("account/Profile.cpp", '#include "core/Model.h"', None),  # through list and frame
            ("frame/Screen.cpp", '#include "frame/sub/Part.h"', None),
            ("platform/ui/View.cpp", '#include "Geometry.h"', None),  # a neighbour by its file name
            ("core/Cache.cpp", "#include <QString>", None),
            ("core/Cache.cpp", '#include "BuildConfig.h"', None),  # generated, not a file of the tree
            ("tests/list/RowsTest.cpp", '#include "support/Driver.h"', None),  # tests/ is searched too
            ("tests/list/RowsTest.cpp", '#include "account/Profile.h"',
             'tests/list/RowsTest.cpp:2: includes "account/Profile.h" of account, but tests/list may '
             "include only core, frame, list, platform/ui, tests/support (the rule at "
             "tools/layers/layers.txt:9)"),
            ("tools/Gen.cpp", "", "tools/Gen.cpp: its folder has no rule in tools/layers/layers.txt; add one"),
        ]
        for file, include, fault in cases:
            with self.subTest(file=file, include=include):
                code, lines = run({file: f"// {file}\n{include}\n"})
                self.assertEqual(lines, [fault] if fault else [])
                self.assertEqual(code, 1 if fault else 0)

    def test_rules_that_cannot_hold(self):
        cases = [
            ("core: frame\nframe: core\n", "tools/layers/layers.txt:1: core may include itself through others (a cycle)"),
            ("core: views\n", "tools/layers/layers.txt:1: core may include views, which has no rule"),
            ("core\n", "tools/layers/layers.txt:1: a rule reads 'folder: folders it may include'"),
            ("core:\ncore: frame\n", "tools/layers/layers.txt:2: core has a rule already, at line 1"),
        ]
        for rules, fault in cases:
            with self.subTest(rules=rules):
                code, lines = run({}, rules=rules)
                self.assertIn(fault, lines)
                self.assertEqual(code, 1)


class LinkGraph(unittest.TestCase):
    FILES = {
        "core/Model.cpp": '#include "core/Model.h"\n',
        "list/ListScreen.cpp": '#include "list/ListScreen.h"\n',
    }
    # name|type|source folder|links|sources, as CMake writes them; Qt and the like are not ours.
    GRAPH = """\
        vt_core|STATIC_LIBRARY|ROOT/core|Qt6::Core|Model.cpp
        vt_ui|STATIC_LIBRARY|ROOT/platform/ui||ROOT/platform/ui/View.h
        vt_frame|STATIC_LIBRARY|ROOT/frame|vt_core;vt_ui|
        vt_list|STATIC_LIBRARY|ROOT/list|LIST_LINKS|ROOT/list/ListScreen.cpp
        """

    def test_cases(self):
        missing = ('list/ListScreen.h:1: includes "frame/Screen.h" of frame, but vt_list (list/CMakeLists.txt) '
                   "does not link vt_frame")
        # What vt_list links: frame's library (and through it core's), or only core's.
        for links, fault in [("vt_frame", None), ("vt_core", missing)]:
            with self.subTest(links=links):
                code, lines = run(self.FILES, targets=self.GRAPH.replace("LIST_LINKS", links))
                self.assertEqual(lines, [fault] if fault else [])
                self.assertEqual(code, 1 if fault else 0)

    def test_a_link_upwards_fails(self):
        graph = self.GRAPH.replace("LIST_LINKS", "vt_frame").replace("Qt6::Core|", "Qt6::Core;vt_list|")
        code, lines = run(self.FILES, targets=graph)
        self.assertEqual(code, 1)
        self.assertEqual(lines, ["core/CMakeLists.txt: vt_core links vt_list of list, but core may include no "
                                 "other folder (the rule at tools/layers/layers.txt:3)"])


if __name__ == "__main__":
    unittest.main()
