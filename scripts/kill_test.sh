#!/usr/bin/env bash
# Kills the autopiloted program with SIGKILL KILLS times (default 50) at random moments; after
# each, the store must open clean and hold the last balance the program stored, and the next
# launch must start from it. Builds build/ first.
#   scripts/kill_test.sh [KILLS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
PT_KILLS="${1:-50}" "$here/build/tests/test_app" --gtest_filter='Kill.*'
