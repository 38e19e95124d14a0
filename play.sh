#!/usr/bin/env bash
# Sets up, builds and starts the game. Options after play.sh go to patrol-town (see README.md).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/setup.sh" "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$here/build/patrol-town" --content "$here/content" "$@"
