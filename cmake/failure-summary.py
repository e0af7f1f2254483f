#!/usr/bin/env python3
"""The failures of a ctest run, short: for each test that did not pass, the
lines that say why (GoogleTest failures with their values, watchdog reports
with the stacks after them, children that hung), read from ctest's
LastTest.log. test.sh prints it after a red run, so that the end of a long
log names every failure.
    failure-summary.py BUILD_DIR/Testing/Temporary/LastTest.log
"""
import re
import sys

TEST_START = re.compile(r"^\d+/\d+ Testing: (\S+)")
# A line that says why, and how many lines after it belong to it.
REASONS = [
    (re.compile(r": Failure$"), 8),
    (re.compile(r"^\[ WATCHDOG \]"), 30),
    (re.compile(r"^\[  FAILED  \]"), 0),
    (re.compile(r"^child \S+: "), 0),
    (re.compile(r"^(Traceback|AssertionError|FAIL:|ERROR:)"), 12),
]
MAX_LINES = 40
TAIL_LINES = 6


def sections(lines):
    name, body = None, []
    for line in lines:
        m = TEST_START.match(line)
        if m:
            if name:
                yield name, body
            name, body = m.group(1), []
        elif name:
            body.append(line)
    if name:
        yield name, body


def reasons(body):
    out, left = [], 0
    for line in body:
        if line.startswith("<end of output>"):
            break
        for pattern, after in REASONS:
            if pattern.search(line):
                out.append(line)
                left = after
                break
        else:
            if left > 0:
                out.append(line)
                left -= 1
    return out


def main():
    try:
        with open(sys.argv[1], encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as e:
        print(f"failure summary: {e}")
        return 0
    failed = [(n, b) for n, b in sections(lines) if not any(l.startswith("Test Passed.") for l in b)]
    if not failed:
        return 0
    print(f"\n==== why {len(failed)} test(s) failed ====")
    for name, body in failed:
        said = reasons(body)
        end = next((l for l in body if l.startswith("Test time")), "")
        print(f"--- {name} ({end.strip()})" if end else f"--- {name}")
        for line in said[:MAX_LINES]:
            print("  " + line)
        if len(said) > MAX_LINES:
            print(f"  ... {len(said) - MAX_LINES} more lines in LastTest.log")
        if not said:
            # Ended without a failure line (a crash, an abort): its last words.
            output = []
            for line in body:
                if line.startswith("<end of output>"):
                    break
                output.append(line)
            tail = [l for l in output if l.strip()][-TAIL_LINES:]
            if tail:
                print("  (no failure line; the end of its output:)")
                for line in tail:
                    print("  " + line)
            else:
                print("  (no output: not run)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
