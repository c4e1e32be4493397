#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The suite's tests as ctest runs them, from ctest's own table.

Usage: ctest-commands.py [--kind] BUILD_DIR [NAME...]

Prints a line a test, in the order of the names given (every test where
none is given): its name, the folder ctest runs it in, and its command as
shell words, its environment first (env VAR=VALUE ... COMMAND). The GoogleTest
options ctest passes (repeats, shuffling) are dropped: one run of each test.
A name that ctest does not know is an error. With --kind, a column after
the name says "gtest" where the test's program is a GoogleTest program,
whose tests can be listed and run one by one, and "whole" where it is not.
"""
import json
import os
import shlex
import subprocess
import sys


def kind(command):
    """gtest where the first program of the command that is no script (the
    wrappers are) answers GoogleTest's options."""
    for word in command:
        if os.path.isfile(word):
            with open(word, "rb") as program:
                data = program.read()
            if data.startswith(b"\x7fELF"):
                return "gtest" if b"gtest_list_tests" in data else "whole"
    return "whole"


def main():
    args = sys.argv[1:]
    with_kind = args[:1] == ["--kind"]
    args = args[1:] if with_kind else args
    if not args:
        sys.exit(__doc__)
    build, names = args[0], args[1:]
    table = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True, capture_output=True, text=True)
    tests = {}
    for test in json.loads(table.stdout)["tests"]:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = [w for w in test["command"] if not w.startswith("--gtest_")]
        tests[test["name"]] = ([kind(command)] if with_kind else []) + [
            properties.get("WORKING_DIRECTORY", build),
            shlex.join(["env"] + properties.get("ENVIRONMENT", []) + command)]
    for name in names or tests:
        if name not in tests:
            sys.exit(f"ctest-commands.py: ctest has no test {name}")
        print(name, *tests[name], sep="\t")


main()
