#!/usr/bin/env python3
"""The ground stays the ground: no file under platform/ includes a header of
the subsystems above it (hardware/, devices/, engine/, ui_kit/, panels/,
app/). Outside components' interfaces, which the subsystems call and the
stand-ins implement, live in platform/contracts.

Every #include of every file under platform/ is resolved the way the
compiler resolves it, with the include directories of the build
(compile_commands.json): a quoted name in the including file's folder first,
then each include directory in order. A source file is resolved with the
directories it is compiled with (in every target that compiles it); a
header with those of every unit that compiles a source beside it or sees
its folder. Also reported: a target of platform/ compiled with an include
directory inside one of those folders.

    check_platform_includes.py SOURCE_DIR BUILD_DIR

Prints each finding as file:line and exits with 1 when there is one."""
import json, os, re, shlex, sys

SUBSYSTEMS = ("hardware", "devices", "engine", "ui_kit", "panels", "app")
EXTENSIONS = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
UNITY_INCLUDE = re.compile(r'^\s*#include\s+"([^"]+)"')


def include_dirs(entry):
    """The -I and -isystem folders of one compile command, in order."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    dirs, i = [], 0
    while i < len(args):
        a = args[i]
        for flag in ("-I", "-isystem", "-iquote"):
            if a == flag and i + 1 < len(args):
                dirs.append(args[i + 1])
                i += 1
                break
            if a.startswith(flag) and len(a) > len(flag):
                dirs.append(a[len(flag):])
                break
        i += 1
    return [os.path.realpath(os.path.join(entry["directory"], d)) for d in dirs]


def object_path(entry):
    """The object file of one compile command, relative to the build folder."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = args[args.index("-o") + 1] if "-o" in args else ""
    return os.path.relpath(os.path.join(entry["directory"], out), entry["build_dir"])


def compiled_sources(entry):
    """The real source files one compile command builds (a unity batch names
    its sources in #include lines)."""
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep in path and os.path.basename(path).startswith("unity_"):
        with open(path, errors="replace") as f:
            return [os.path.realpath(m.group(1)) for m in map(UNITY_INCLUDE.match, f) if m]
    return [path]


def under(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def main(source_dir, build_dir):
    source_dir = os.path.realpath(source_dir)
    platform = os.path.join(source_dir, "platform")
    banned = [os.path.join(source_dir, s) for s in SUBSYSTEMS]
    with open(os.path.join(build_dir, "compile_commands.json")) as f:
        commands = json.load(f)

    by_source, contexts, platform_units = {}, [], []  # real source -> its include lists; every (sources, dirs)
    for entry in commands:
        entry["build_dir"] = os.path.realpath(build_dir)
        dirs, sources = include_dirs(entry), compiled_sources(entry)
        contexts.append((sources, dirs))
        if object_path(entry).startswith("platform" + os.sep):
            platform_units.append((sources, dirs))
        for s in sources:
            by_source.setdefault(s, []).append(dirs)

    findings = []
    for sources, dirs in platform_units:  # targets of platform/ (their sources may come from elsewhere)
        if any(under(s, platform) for s in sources):
            for d in dirs:
                if any(under(d, b) for b in banned):
                    unit = next(s for s in sources if under(s, platform))
                    findings.append(f"{os.path.relpath(unit, source_dir)}: compiled with the include folder "
                                    f"{os.path.relpath(d, source_dir)}")
                    break

    def search_lists(path):
        if path in by_source:
            return by_source[path]
        here = os.path.dirname(path)
        lists = [dirs for sources, dirs in contexts
                 if here in dirs or any(os.path.dirname(s) == here for s in sources)]
        return lists or [dirs for _, dirs in contexts] or [[]]

    for root, subdirs, files in os.walk(platform):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith(EXTENSIONS):
                continue
            path = os.path.realpath(os.path.join(root, name))
            with open(path, errors="replace") as f:
                lines = f.readlines()
            lists = None
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                lists = lists or search_lists(path)
                quoted, header = m.group(1) == '"', m.group(2)
                for dirs in lists:
                    for d in ([os.path.dirname(path)] if quoted else []) + dirs:
                        candidate = os.path.realpath(os.path.join(d, header))
                        if os.path.isfile(candidate):
                            if any(under(candidate, b) for b in banned):
                                findings.append(f"{os.path.relpath(path, source_dir)}:{number}: includes "
                                                f"{os.path.relpath(candidate, source_dir)}")
                            break
    for line in sorted(set(findings)):
        print(line)
    if findings:
        print(f"platform/ includes headers of {', '.join(SUBSYSTEMS)}: move the outside contract to "
              "platform/contracts or drop the include", file=sys.stderr)
        return 1
    print("platform/ includes no subsystem header")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
