#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The suite's tests as ctest runs them, from ctest's own table.

Usage: ctest-commands.py BUILD_DIR [NAME...]

Prints a line a test, in the order of the names given (every test where
none is given): its name, the folder ctest runs it in, and its command as
shell words, its environment first (env VAR=VALUE ... COMMAND). The GoogleTest
options ctest passes (repeats, shuffling) are dropped: one run of each test.
A name that ctest does not know is an error.
"""
import json
import shlex
import subprocess
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build, names = sys.argv[1], sys.argv[2:]
    table = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = {}
    for test in json.loads(table.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = [w for w in test["command"] if not w.startswith("--gtest_")]
        tests[test["name"]] = (properties.get("WORKING_DIRECTORY", build),
                               shlex.join(["env"] + properties.get("ENVIRONMENT", []) + command))
    for name in names or tests:
        if name not in tests:
            sys.exit(f"ctest-commands.py: ctest has no test {name}")
        print(name, *tests[name], sep="\t")


main()
