#!/usr/bin/env python3
"""The link-cycle check: cycles in graphs as cmake writes them, and a cycle planted in a project
that cmake configures."""

import io
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_link_cycles  # noqa: E402

LEGEND = """digraph "planted" {
node [
  fontsize = "12"
];
subgraph clusterLegend {
  label = "Legend";
  legendNode0 [ label = "Executable", shape = egg ];
  legendNode1 [ label = "Static Library", shape = octagon ];
  legendNode0 -> legendNode1 [ style = solid ];
  legendNode1 -> legendNode0;
}
"""


def graph(nodes, edges):
    """A graph in cmake's form: nodes as (name, shape), edges as (from, to) by name."""
    ids = {name: f"node{i}" for i, (name, _) in enumerate(nodes)}
    lines = [LEGEND]
    lines += [f'    "{ids[name]}" [ label = "{name}", shape = {shape} ];' for name, shape in nodes]
    lines += [f'    "{ids[a]}" -> "{ids[b]}" [ style = dotted ] // {a} -> {b}' for a, b in edges]
    return "\n".join(lines) + "\n}\n"


def run_check(text):
    """(exit code, what the check printed) for a graph text."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "graph.dot")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        printed = io.StringIO()
        with redirect_stdout(printed), redirect_stderr(printed):
            code = check_link_cycles.main(["check_link_cycles.py", path])
        return code, printed.getvalue()


class LinkCycleCheck(unittest.TestCase):
    def test_graphs(self):
        static = "octagon"
        cases = [
            # (what, nodes, edges, exit code, circles named)
            ("a chain and a diamond", [("app", "egg"), ("a", static), ("b", static), ("c", static), ("d", static)],
             [("app", "a"), ("a", "b"), ("a", "c"), ("b", "d"), ("c", "d")], 0, []),
            ("two libraries", [("a", static), ("b", static), ("leaf", static)],
             [("a", "b"), ("b", "a"), ("a", "leaf")], 1, ["a -> b -> a"]),
            ("a library that links itself", [("self", static)], [("self", "self")], 1, ["self -> self"]),
            ("the shortest circle of a larger cycle", [("a", static), ("b", static), ("c", static), ("d", static)],
             [("a", "b"), ("b", "c"), ("c", "d"), ("d", "a"), ("b", "a")], 1, ["a -> b -> a"]),
            ("two cycles apart", [("a", static), ("b", static), ("x", static), ("y", "hexagon")],
             [("a", "b"), ("b", "a"), ("x", "y"), ("y", "x"), ("a", "x")], 1, ["a -> b -> a", "x -> y -> x"]),
        ]
        for what, nodes, edges, code, circles in cases:
            with self.subTest(what):
                answer, printed = run_check(graph(nodes, edges))
                self.assertEqual(answer, code, printed)
                for circle in circles:
                    self.assertIn("in a circle: " + circle + "\n", printed)
                self.assertEqual(printed.count("in a circle:"), len(circles), printed)

    def test_the_cycle_holds_every_member(self):
        nodes = [(name, "octagon") for name in ("a", "b", "c", "d")]
        answer, printed = run_check(graph(nodes, [("a", "b"), ("b", "c"), ("c", "a"), ("c", "d")]))
        self.assertEqual(answer, 1)
        self.assertIn("a -> b -> c -> a", printed)
        self.assertIn("the cycle holds 3: a, b, c\n", printed)

    def test_without_a_graph_the_check_fails(self):
        self.assertEqual(run_check("digraph \"empty\" {\n}\n")[0], 2)
        with redirect_stderr(io.StringIO()):
            self.assertEqual(check_link_cycles.main(["check_link_cycles.py", "/nonexistent/graph.dot"]), 2)
            self.assertEqual(check_link_cycles.main(["check_link_cycles.py"]), 2)

    def test_a_cycle_planted_in_a_configured_project(self):
        cmake = os.environ.get("QN_CMAKE", "cmake")
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder, "source")
            source.mkdir()
            for name in ("first", "second", "leaf"):
                (source / f"{name}.c").write_text(f"int {name}(void) {{ return 0; }}\n", encoding="utf-8")
            (source / "CMakeLists.txt").write_text(
                "cmake_minimum_required(VERSION 3.25)\n"
                "project(planted LANGUAGES C)\n"
                "add_library(leaf STATIC leaf.c)\n"
                "add_library(first STATIC first.c)\n"
                "add_library(second STATIC second.c)\n"
                "target_link_libraries(first PRIVATE second leaf)\n"
                "target_link_libraries(second PRIVATE first)\n"
                "add_executable(program first.c)\n"
                "target_link_libraries(program PRIVATE first)\n",
                encoding="utf-8")
            dot = pathlib.Path(folder, "graph", "libraries.dot")
            configured = subprocess.run(
                [cmake, "-S", str(source), "-B", str(pathlib.Path(folder, "build")), f"--graphviz={dot}"],
                capture_output=True, text=True, check=False)
            self.assertEqual(configured.returncode, 0, configured.stderr)
            checked = subprocess.run([sys.executable, check_link_cycles.__file__, str(dot)],
                                     capture_output=True, text=True, check=False)
            self.assertEqual(checked.returncode, 1, checked.stdout + checked.stderr)
            self.assertIn("in a circle: first -> second -> first", checked.stderr)
            self.assertIn("the cycle holds 2: first, second", checked.stderr)


if __name__ == "__main__":
    unittest.main()
