#!/usr/bin/env python3
"""Tests of scripts/check_includes on small repositories made in a temporary folder."""

import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent / "check_includes"

# An engine core, an area on it, a subsystem on the area (so it reaches core only through it), and
# a game folder named like an engine area; declared as CMakeLists.txt declares them, one over two
# lines, with a comment.
LIBRARIES = """
function(gloamward_library folder)
endfunction()
gloamward_library(platform/core fmt::fmt)
gloamward_library(platform/input gw_platform_core)
gloamward_library(util gw_platform_input  # the input area brings core
  Threads::Threads)
gloamward_library(input gw_util)
"""


def run(files, cmake=LIBRARIES):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "CMakeLists.txt").write_text(textwrap.dedent(cmake))
        for name, text in files.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class CheckIncludes(unittest.TestCase):
    def test_allows_own_direct_and_transitive_dependencies(self):
        code, lines = run({
            "src/platform/core/log.h": '#include <string>\n#include "platform/core/ref.h"\n',
            "src/util/list.cpp": '#include "platform/core/log.h"\n#include "platform/input/input.h"\n',
            "src/input/touch.cpp": '#include "local.h"\n#include "util/list.h"\n#include <platform/core/log.h>\n',
            "tests/util/list_test.cpp": '#include "alloc_counter.h"\n#include "platform/core/log.h"\n',
            "tests/app/run_test.cpp": '#include "input/touch.h"\n',
            "tests/alloc_counter.h": '#include "input/touch.h"\n',
        })
        self.assertEqual(code, 0, lines)
        self.assertEqual(lines, ["check_includes: 4 files follow the declared dependencies of 4 libraries"])

    def test_refuses_each_include_outside_the_dependencies_with_file_line_and_what_is_allowed(self):
        code, lines = run({
            "src/platform/core/engine.cpp": ('#include "platform/core/engine.h"\n'
                                             '#include "input/touch.h"\n'
                                             '  #  include <platform/input/input.h>\n'
                                             '#include "platform/render/camera.h"\n'),
            "src/platform/input/input.cpp": '#include "util/list.h"\n',
            "src/game/state.cpp": "\n",
            "tests/platform/input/input_test.cpp": '#include "platform/core/log.h"\n#include "input/touch.h"\n',
            "tests/render/camera_test.cpp": "\n",
        })
        self.assertEqual(code, 1)
        self.assertEqual(lines, [
            "src/game/state.cpp: its folder declares no library in CMakeLists.txt",
            'src/platform/core/engine.cpp:2: "input/touch.h" is in library input, not a dependency; '
            "it may include platform/core",
            'src/platform/core/engine.cpp:3: "platform/input/input.h" is in library platform/input, '
            "not a dependency; it may include platform/core",
            'src/platform/core/engine.cpp:4: "platform/render/camera.h" is in no declared library; '
            "it may include platform/core",
            'src/platform/input/input.cpp:1: "util/list.h" is in library util, not a dependency; '
            "it may include platform/core, platform/input",
            'tests/platform/input/input_test.cpp:2: "input/touch.h" is in library input, not a dependency; '
            "it may include platform/core, platform/input and tests/ helpers",
            "tests/render/camera_test.cpp: tests/render matches no library declared in CMakeLists.txt",
            "check_includes: 7 violation(s) of the declared dependencies",
        ])

    def test_refuses_declarations_it_cannot_layer(self):
        cases = [
            ("gloamward_library(util gw_platform_core)\n",
             "check_includes: CMakeLists.txt:1: util depends on gw_platform_core, which is not declared"),
            ("gloamward_library(a gw_b)\ngloamward_library(b gw_a)\n",
             "check_includes: CMakeLists.txt: the libraries depend on each other in a cycle: a -> b -> a"),
            ("project(x)\n", "check_includes: CMakeLists.txt: no gloamward_library(folder deps...) lines found"),
        ]
        for cmake, expected in cases:
            with self.subTest(cmake=cmake):
                self.assertEqual(run({}, cmake), (1, [expected]))


if __name__ == "__main__":
    unittest.main()
