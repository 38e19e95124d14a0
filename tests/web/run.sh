#!/usr/bin/env bash
# Runs the browser tests against the web build (PT_WEB_BUILD, default build-web/) in headless
# Chromium; the screenshots they take go to PT_WEB_SHOTS (default BUILD/test-shots).
# scripts/web.sh --test builds the game and installs the node packages first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error
build="${PT_WEB_BUILD:-$here/../../build-web}"
[ -e "$build/page/patrol-town.wasm" ] || { echo "no web build in $build: scripts/web.sh builds it" >&2; exit 2; }
# Node reports test by test on a terminal and as TAP in a log.
node --test --test-concurrency=1 --test-timeout=600000 page.test.mjs phone.test.mjs kill.test.mjs
echo "Screenshots: ${PT_WEB_SHOTS:-$build/test-shots}"
