#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every test of every GoogleTest program of the suite alone
# (--gtest_filter on each), the way ctest runs its program (its wrapper, its
# environment, the suite's X server), then checks that no kopelin is left
# running. A test that passes only after another has run fails here.
# Usage: scripts/alone.sh [REGEX]   (only the ctest tests whose name matches)
# Needs a build with the tests (scripts/test.sh makes one) and python3.
set -euo pipefail
cd "$(dirname "$0")/../build"
regex=${1:-.}
ctest --show-only=json-v1 >ctest.json
# One line a test program: its name, then its command and environment, as
# shell words.
python3 - "$regex" <<'PY' >alone.list
import json, re, shlex, sys
for t in json.load(open("ctest.json"))["tests"]:
    if not re.search(sys.argv[1], t["name"]) or t["name"].startswith("xserver_") or t["name"] == "install_test":
        continue
    env = [p["value"] for p in t.get("properties", []) if p["name"] == "ENVIRONMENT"]
    env = env[0] if env else []
    # The program's own arguments (repeats, shuffling) are dropped: one run of one test.
    command = [w for w in t["command"] if not w.startswith("--gtest_")]
    print(t["name"], shlex.join(["env"] + env + command))
PY
../tests/xserver.sh start tests/xserver.state
failed=0
while read -r name command; do
    for test in $(eval "$command --gtest_list_tests" | awk '/^[^ ]/{suite=$1} /^  /{print suite $1}'); do
        if eval "$command --gtest_filter=$test" >alone.log 2>&1; then
            echo "passed alone: $name $test"
        else
            echo "FAILED alone: $name $test"
            tail -n 20 alone.log
            failed=1
        fi
    done
done <alone.list
../tests/xserver.sh stop tests/xserver.state
if pgrep -x kopelin >/dev/null || pgrep -f 'kopelin_unhooked|kopelin.exe' >/dev/null; then
    echo "left running:"
    pgrep -a -f kopelin
    failed=1
fi
exit $failed
