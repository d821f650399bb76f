#!/usr/bin/env python3
"""Holds the project's includes and its CMake link graph to the folder rules of layers.txt.

    check_layers.py [--root DIR] [--rules FILE] [--targets FILE]

Every include of a project file is resolved as the compiler does here (the including file's
folder, then the project root, then tests/) and must land in the file's own folder or in one the rules
let it include. With --targets (the file CMake writes, one target a line), every link between the
project's targets must follow the same rules, and every target must link the library of each folder
whose headers its sources include. Prints one line a fault and exits 1 when there is any.
"""

from __future__ import annotations

import argparse
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
SKIPPED_DIRS = {".git", "build", "out", "resources"}
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY"}


def reachable(start, neighbours: dict[str, list[str]]) -> set[str]:
    """Every name of `neighbours` that `start` leads to, directly or through others."""
    seen: set[str] = set()
    stack = list(start)
    while stack:
        name = stack.pop()
        if name in neighbours and name not in seen:
            seen.add(name)
            stack.extend(neighbours[name])
    return seen


class Rules:
    """The folders of the rules file, what each may include directly, and where each rule stands."""

    def __init__(self, path: Path, shown: str | None = None):
        self.path = shown or str(path)
        self.direct: dict[str, list[str]] = {}
        self.line_of: dict[str, int] = {}
        self.errors: list[str] = []
        for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            folder, colon, used = text.partition(":")
            folder = folder.strip().rstrip("/")
            if not colon or not folder:
                self.errors.append(f"{self.path}:{number}: a rule reads 'folder: folders it may include'")
                continue
            if folder in self.direct:
                self.errors.append(f"{self.path}:{number}: {folder} has a rule already, at line {self.line_of[folder]}")
                continue
            self.direct[folder] = [u.rstrip("/") for u in used.split()]
            self.line_of[folder] = number
        for folder, used in self.direct.items():
            for name in used:
                if name not in self.direct:
                    self.errors.append(f"{self.where(folder)}: {folder} may include {name}, which has no rule")
        self.allowed = {folder: reachable(self.direct.get(folder, []), self.direct) for folder in self.direct}
        for folder, below in self.allowed.items():
            if folder in below:
                self.errors.append(f"{self.where(folder)}: {folder} may include itself through others (a cycle)")

    def where(self, folder: str) -> str:
        return f"{self.path}:{self.line_of[folder]}"

    def folder_of(self, relative: str) -> str | None:
        """The longest folder of the rules that holds `relative` (a path from the project root)."""
        parts = relative.split("/")
        for n in range(len(parts) - 1, 0, -1):
            candidate = "/".join(parts[:n])
            if candidate in self.direct:
                return candidate
        return None

    def may_use(self, folder: str, other: str) -> bool:
        return folder == other or other in self.allowed.get(folder, set())

    def broken(self, folder: str) -> str:
        """Names the rule a use broke: where it stands and what it lets the folder include."""
        below = sorted(self.allowed[folder])
        allowed = "only " + ", ".join(below) if below else "no other folder"
        return f"{folder} may include {allowed} (the rule at {self.where(folder)})"


def source_files(root: Path) -> list[str]:
    found = []
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("."))
        for name in sorted(files):
            if Path(name).suffix in SOURCE_SUFFIXES:
                found.append(Path(top, name).relative_to(root).as_posix())
    return found


def resolve(root: Path, includer: str, written: str, quoted: bool) -> str | None:
    """The project file an include names, as a path from the root, or None when it is not ours."""
    bases = ([Path(includer).parent.as_posix()] if quoted else []) + ["", "tests"]
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, written)).replace(os.sep, "/")
        if not candidate.startswith("../") and (root / candidate).is_file():
            return candidate
    return None


def includes_of(root: Path, relative: str):
    """(line number, written name, resolved path) for each include of one file that names ours."""
    with open(root / relative, encoding="utf-8", errors="replace") as handle:
        for number, line in enumerate(handle, 1):
            match = INCLUDE.match(line)
            if match:
                target = resolve(root, relative, match.group(2), match.group(1) == '"')
                if target:
                    yield number, match.group(2), target


def check_includes(root: Path, rules: Rules, files: list[str], edges: dict[str, list]) -> list[str]:
    errors = []
    for relative in files:
        folder = rules.folder_of(relative)
        if folder is None:
            errors.append(f"{relative}: its folder has no rule in {rules.path}; add one")
            continue
        edges[relative] = list(includes_of(root, relative))
        for number, written, target in edges[relative]:
            other = rules.folder_of(target)
            if other is not None and not rules.may_use(folder, other):
                errors.append(f'{relative}:{number}: includes "{written}" of {other}, but {rules.broken(folder)}')
    return errors


def read_targets(path: Path, root: Path) -> dict[str, dict]:
    """The targets CMake wrote: name|type|source folder|linked names|sources, lists split by ';'."""
    targets = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        if not line.strip():
            continue
        name, kind, source_dir, links, sources = (line.split("|") + [""] * 5)[:5]
        base = Path(source_dir)
        files = []
        for source in filter(None, sources.split(";")):
            full = Path(source) if Path(source).is_absolute() else base / source
            try:
                files.append(Path(os.path.normpath(full)).relative_to(root.resolve()).as_posix())
            except ValueError:
                pass  # generated in the build folder
        try:
            folder = base.resolve().relative_to(root.resolve()).as_posix()
        except ValueError:
            folder = ""
        targets[name] = {"type": kind, "dir": folder, "links": [l for l in links.split(";") if l], "sources": files}
    return targets


def check_links(rules: Rules, targets: dict[str, dict], edges: dict[str, list]) -> list[str]:
    errors = []
    for target in targets.values():
        # The folder of its sources when they have one (a library of bench/ may be built of
        # bench/support/), else the folder of its CMake file.
        folders = {rules.folder_of(source) for source in target["sources"]}
        if len(folders) == 1 and None not in folders:
            target["folder"] = folders.pop()
        else:
            target["folder"] = rules.folder_of(target["dir"] + "/x") if target["dir"] else None
    libraries_of: dict[str, set[str]] = {}
    for name, target in targets.items():
        if target["folder"] and target["type"] in LIBRARY_TYPES:
            libraries_of.setdefault(target["folder"], set()).add(name)

    links = {name: target["links"] for name, target in targets.items()}
    for name, target in sorted(targets.items()):
        folder = target["folder"]
        if folder is None:
            continue
        cmake_file = f"{target['dir']}/CMakeLists.txt"
        for other in target["links"]:
            if other in targets and targets[other]["folder"] and not rules.may_use(folder, targets[other]["folder"]):
                errors.append(f"{cmake_file}: {name} links {other} of {targets[other]['folder']}, "
                              f"but {rules.broken(folder)}")
        # What the target's own sources include, followed through the headers of its own folder.
        reached, stack, used = set(), list(target["sources"]), {}
        while stack:
            relative = stack.pop()
            if relative in reached or relative not in edges:
                continue
            reached.add(relative)
            for number, written, included in edges[relative]:
                other = rules.folder_of(included)
                if other == folder:
                    stack.append(included)
                elif other is not None:
                    used.setdefault(other, (relative, number, written))
        closure = reachable(target["links"], links)
        for other, (relative, number, written) in sorted(used.items()):
            libraries = libraries_of.get(other, set())
            if libraries and not libraries & closure and name not in libraries:
                errors.append(f'{relative}:{number}: includes "{written}" of {other}, but {name} '
                              f"({cmake_file}) does not link {' or '.join(sorted(libraries))}")
    return errors


def main(argv=None) -> int:
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", type=Path, default=here.parent.parent)
    parser.add_argument("--rules", type=Path)
    parser.add_argument("--targets", type=Path, help="the link graph CMake writes (build/<preset>/layers/targets.txt)")
    args = parser.parse_args(argv)
    root = args.root.resolve()
    rules_path = (args.rules or root / "tools/layers/layers.txt").resolve()
    shown = rules_path.relative_to(root).as_posix() if rules_path.is_relative_to(root) else None
    rules = Rules(rules_path, shown)
    errors = list(rules.errors)
    if not errors:
        edges: dict[str, list] = {}
        errors += check_includes(root, rules, source_files(root), edges)
        if args.targets and not args.targets.is_file():
            errors.append(f"{args.targets}: no link graph there; configure the build first")
        elif args.targets:
            errors += check_links(rules, read_targets(args.targets, root), edges)
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} broken layer rule(s); the rules are in {rules.path}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
