#!/usr/bin/env python3
"""Fails when a file of the library includes a folder of a floor above its own.

The floors and their folders are listed bottom up in a floor list (cmake/floors.txt); a file
stands on the floor of its folder (a `test/` folder on the floor of the folder it belongs to),
and a folder that is not listed on the floor of the nearest listed folder above it in the tree.
A file may include its own floor and the floors below. A sealed floor is reached by no
production file of a floor above it, a tests floor by tests only. The list's exceptions and its
temporary entries let named includes through; one that no longer occurs, and a listed folder
that is not in the tree, fail the check as well, so that the list stays exact. Every failure
names the file, the line, the header and both floors.

The README's layout table of the floors is drawn from the same list: the check fails when the
table between its two markers in SOURCE_ROOT/README.md is not the one `--table` prints.

    check_floors.py SOURCE_ROOT [FLOOR_LIST]
    check_floors.py --table SOURCE_ROOT [FLOOR_LIST]
"""

import os
import re
import sys
from dataclasses import dataclass, field

# The folder below the source root that holds the library, and the include prefix of its files.
LIBRARY = "api/qorin_api"
PREFIX = "qorin_api/"
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"(?P<path>[^"]+)"')
FLOOR = re.compile(r"^floor\s+(?P<name>[\w-]+)(?:\s+(?P<kind>sealed|tests))?\s*:\s*(?P<what>.+)$")
RULE = re.compile(r"^(?P<source>[^\s:]+)\s+->\s+(?P<target>[^\s:]+)(?:\s*:\s*(?P<reason>.+))?$")
MOVE = re.compile(r"^until\s*:\s*(?P<move>.+)$")
README = "README.md"
TABLE_START = "<!-- floors: written by cmake/check_floors.py --table from cmake/floors.txt -->"
TABLE_END = "<!-- end of floors -->"


class ListError(Exception):
    """A floor list that cannot be read: its line and what is wrong."""


@dataclass
class Rule:
    """An include the list lets through: from a file or folder to a file or folder."""
    source: str
    target: str
    reason: str
    line: int
    used: bool = False

    def matches(self, source, target):
        return covers(self.source, source) and covers(self.target, target)


@dataclass
class FloorList:
    floors: list = field(default_factory=list)       # names, bottom up
    what: dict = field(default_factory=dict)         # floor name -> what stands on it
    sealed: set = field(default_factory=set)
    for_tests: set = field(default_factory=set)      # floors only tests include
    folders: dict = field(default_factory=dict)      # folder -> floor name
    exceptions: list = field(default_factory=list)   # Rule, each with its reason
    temporary: list = field(default_factory=list)    # Rule, the reason being the move

    def level(self, name):
        return self.floors.index(name)


def covers(pattern, path):
    """A path names itself, a folder every path below it, and "*" everything."""
    return pattern == "*" or path == pattern or path.startswith(pattern.rstrip("/") + "/")


def read_floor_list(lines):
    """The floors, their folders, the exceptions and the temporary entries of a floor list."""
    result = FloorList()
    section, move = None, None
    for number, raw in enumerate(lines, 1):
        text = raw.split("#", 1)[0].rstrip()
        if not text.strip():
            continue
        indented = text[0].isspace()
        text = text.strip()
        if not indented:
            floor = FLOOR.match(text)
            if floor:
                name = floor["name"]
                if name in result.floors:
                    raise ListError(f"line {number}: floor {name} is listed twice")
                result.floors.append(name)
                result.what[name] = floor["what"]
                if floor["kind"] == "sealed":
                    result.sealed.add(name)
                elif floor["kind"] == "tests":
                    result.for_tests.add(name)
                section = ("floor", name)
                continue
            if text == "exceptions:":
                section = ("exceptions", None)
                continue
            if text == "temporary:":
                section, move = ("temporary", None), None
                continue
            raise ListError(f"line {number}: expected \"floor NAME: what\", \"exceptions:\" or \"temporary:\"")
        if section is None:
            raise ListError(f"line {number}: an indented line before any section")
        kind, name = section
        if kind == "floor":
            folder = text.strip("/")
            if " " in folder:
                raise ListError(f"line {number}: one folder a line")
            if folder in result.folders:
                raise ListError(f"line {number}: {folder} is on floor {result.folders[folder]} already")
            result.folders[folder] = name
            continue
        if kind == "temporary":
            until = MOVE.match(text)
            if until:
                move = until["move"]
                continue
        rule = RULE.match(text)
        if not rule:
            raise ListError(f"line {number}: expected \"FROM -> TO\"")
        if kind == "exceptions":
            if not rule["reason"]:
                raise ListError(f"line {number}: an exception says why it is allowed")
            result.exceptions.append(Rule(rule["source"], rule["target"], rule["reason"], number))
        else:
            if move is None:
                raise ListError(f"line {number}: a temporary entry stands below the \"until: move\" that removes it")
            result.temporary.append(Rule(rule["source"], rule["target"], move, number))
    if not result.floors:
        raise ListError("no floor listed")
    return result


def component(path):
    """The folder a file belongs to: its own, or for a test the folder that holds the test/ folder."""
    parts = os.path.dirname(path).split("/")
    if "test" in parts:
        parts = parts[:parts.index("test")]
    return "/".join(parts)


def is_test(path):
    return "test" in os.path.dirname(path).split("/")


def floor_of(folder, floors):
    """The floor of the folder or of its nearest listed parent; None when there is none."""
    while True:
        if folder in floors.folders:
            return floors.folders[folder]
        if "/" not in folder:
            return None
        folder = folder.rsplit("/", 1)[0]


def library_files(root):
    """The library's source files, as paths below the library folder, in order."""
    base = os.path.join(root, LIBRARY)
    found = []
    for folder, subfolders, files in os.walk(base):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, name), base).replace(os.sep, "/"))
    return found


def includes(root, path):
    """(line, included path below the library folder) of each include of a library file."""
    base = os.path.join(root, LIBRARY)
    found = []
    with open(os.path.join(base, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match["path"]
            if included.startswith(PREFIX):
                found.append((number, included[len(PREFIX):]))
                continue
            # A header beside the file (a test's fixture); anything else is outside the library.
            beside = os.path.normpath(os.path.join(os.path.dirname(path), included)).replace(os.sep, "/")
            if not beside.startswith("..") and os.path.isfile(os.path.join(base, beside)):
                found.append((number, beside))
    return found


def let_through(rules, source, target):
    for rule in rules:
        if rule.matches(source, target):
            rule.used = True
            return True
    return False


def check(root, floors):
    """(failures, number of files, number of includes checked), each failure one line of text."""
    failures = []
    unplaced = set()
    files = library_files(root)
    checked = 0
    for path in files:
        own = floor_of(component(path), floors)
        if own is None:
            unplaced.add(component(path))
            continue
        for line, target in includes(root, path):
            theirs = floor_of(component(target), floors)
            if theirs is None:
                unplaced.add(component(target))
                continue
            checked += 1
            if theirs in floors.for_tests and theirs != own:
                if is_test(path):
                    continue
                problem = f"production code includes the test floor {theirs}"
            elif floors.level(theirs) > floors.level(own):
                problem = f"includes floor {theirs}"
            elif (theirs in floors.sealed and floors.level(own) > floors.level(theirs) and not is_test(path)
                  and own not in floors.for_tests):
                problem = f"reaches the sealed floor {theirs}"
            else:
                continue
            if let_through(floors.exceptions, path, target) or let_through(floors.temporary, path, target):
                continue
            failures.append(f"{path}:{line} includes {target}: floor {own} ({component(path)}) "
                            f"{problem} ({component(target)})")
    for folder in sorted(unplaced):
        failures.append(f"{folder}: a folder on no floor; list it under its floor")
    for folder in sorted(floors.folders):
        if not os.path.isdir(os.path.join(root, LIBRARY, folder)):
            failures.append(f"{folder}: listed on floor {floors.folders[folder]} but not in the tree; remove it")
    for rule in floors.exceptions + floors.temporary:
        if not rule.used:
            failures.append(f"line {rule.line} of the floor list lets {rule.source} -> {rule.target} through, "
                            "which no longer occurs: remove it")
    return failures, len(files), checked


def source_folders(root, folder):
    """The folders directly below a folder of the library that hold sources, theirs or below."""
    base = os.path.join(root, LIBRARY, folder)
    found = []
    for name in sorted(os.listdir(base)):
        path = os.path.join(base, name)
        if name == "test" or not os.path.isdir(path):
            continue
        if any(file.endswith(SOURCE_SUFFIXES) for _, _, files in os.walk(path) for file in files):
            found.append(name)
    return found


def layout_table(root, floors):
    """The README's table: one row per floor, bottom up, with every folder that holds sources,
    each listed folder with the folders below it that no other line of the list names."""
    rows = ["| floor | folders below `api/qorin_api/` | what stands on it |", "|---|---|---|"]
    for name in floors.floors:
        named = []
        for folder in (folder for folder, floor in floors.folders.items() if floor == name):
            below = [sub for sub in source_folders(root, folder) if f"{folder}/{sub}" not in floors.folders]
            named.append(f"`{folder}/{{{', '.join(below)}}}/`" if below else f"`{folder}/`")
        kind = " (sealed)" if name in floors.sealed else " (tests only)" if name in floors.for_tests else ""
        rows.append(f"| {name}{kind} | {', '.join(named)} | {floors.what[name]} |")
    return "\n".join(rows)


def check_readme(root, floors):
    """The failures of the README's layout table: none when it is the list's."""
    path = os.path.join(root, README)
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as text:
        readme = text.read()
    if TABLE_START not in readme or TABLE_END not in readme:
        return [f"{README}: the layout table of the floors is missing between its markers {TABLE_START} and "
                f"{TABLE_END}"]
    table = readme.split(TABLE_START, 1)[1].split(TABLE_END, 1)[0].strip()
    if table != layout_table(root, floors):
        return [f"{README}: the layout table of the floors is not the floor list's: put the output of "
                "cmake/check_floors.py --table in its place"]
    return []


def main(argv):
    table = len(argv) > 1 and argv[1] == "--table"
    if table:
        argv = argv[:1] + argv[2:]
    if len(argv) not in (2, 3):
        print("usage: " + "\n       ".join(__doc__.strip().splitlines()[-2:]).strip(), file=sys.stderr)
        return 2
    root = argv[1]
    listing = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "floors.txt")
    try:
        with open(listing, encoding="utf-8") as text:
            floors = read_floor_list(text)
    except OSError as error:
        print(f"floor check: cannot read the floor list: {error}", file=sys.stderr)
        return 2
    except ListError as error:
        print(f"floor check: {listing}: {error}", file=sys.stderr)
        return 2
    if not os.path.isdir(os.path.join(root, LIBRARY)):
        print(f"floor check: {root} holds no {LIBRARY}/", file=sys.stderr)
        return 2
    if table:
        print(layout_table(root, floors))
        return 0
    failures, files, checked = check(root, floors)
    failures += check_readme(root, floors)
    for failure in failures:
        print("floor check: " + failure, file=sys.stderr)
    if failures:
        return 1
    waiting = f"; {len(floors.temporary)} upward includes wait for their move" if floors.temporary else ""
    print(f"floor check: {files} files, {checked} includes on {len(floors.floors)} floors{waiting}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
