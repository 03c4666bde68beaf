#!/usr/bin/env python3
"""The first-use rows of run_bench.py against stand-in programs that fail on chosen runs."""

import os
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_bench  # noqa: E402

# A stand-in for first_use: attempt N (counted in a file beside it) does what line N of its plan
# says: "ok <first> <warm>", "say <text>" (fails with that on standard error), "quiet" (fails with
# nothing said), "kill" (ends by SIGKILL), "garble" (succeeds with an unreadable result).
STAND_IN = r"""#!/bin/sh
here=$(dirname "$0")
n=$(cat "$here/count" 2>/dev/null || echo 0); n=$((n + 1)); echo $n > "$here/count"
step=$(sed -n "${n}p" "$here/plan"); [ -n "$step" ] || step=$(tail -n 1 "$here/plan")
set -- $step
case $1 in
  ok) echo "first $2 warm $3" ;;
  say) shift; echo "Qt: a warning first" >&2; echo "$*" >&2; exit 1 ;;
  quiet) exit 3 ;;
  kill) kill -9 $$ ;;
  garble) echo "first" ;;
esac
"""


class FirstUseRowTest(unittest.TestCase):
    def measure(self, plan):
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "first_use")
            with open(program, "w") as f:
                f.write(STAND_IN)
            os.chmod(program, os.stat(program).st_mode | stat.S_IXUSR)
            with open(os.path.join(folder, "plan"), "w") as f:
                f.write("\n".join(plan) + "\n")
            result = run_bench.first_use("speaking", runs=5, program=program)
            with open(os.path.join(folder, "count")) as f:
                attempts = int(f.read())
        return result + (attempts,)

    def test_runs_that_worked_give_the_median_and_their_count(self):
        cases = [
            # plan, first, warm, worked, failures, attempts
            (["ok 10 1", "ok 30 3", "ok 20 2", "ok 50 5", "ok 40 4"], 30.0, 3.0, 5, [], 5),
            # A run that failed once counts by its retry, and its reason is kept.
            (["say the voice did not start speaking within 10 s", "ok 2000 13", "ok 1000 12"],
             1000.0, 12.0, 5, ["the voice did not start speaking within 10 s"], 6),
            # A run that failed twice is left out of the median.
            (["quiet", "kill", "ok 10 1", "ok 20 2", "ok 30 3", "ok 40 4"], 25.0, 2.5, 4,
             ["exit code 3 with no error output", "ended by signal 9 with no error output"], 6),
            (["garble", "ok 10 1"], 10.0, 1.0, 5, ["unreadable result 'first'"], 6),
        ]
        for plan, first, warm, worked, failures, attempts in cases:
            with self.subTest(plan=plan):
                self.assertEqual(self.measure(plan), (first, warm, worked, failures, attempts))

    def test_no_run_that_worked_gives_no_figure_but_the_reasons(self):
        first, warm, worked, failures, attempts = self.measure(["say speech-dispatcher did not start"])
        self.assertEqual((first, warm, worked, attempts), (None, None, 0, 10))
        self.assertEqual(failures, ["speech-dispatcher did not start"] * 10)


if __name__ == "__main__":
    unittest.main()
