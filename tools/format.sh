#!/usr/bin/env bash
# Formats every C++ source and the front end.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' \
  | xargs -r clang-format-19 -i
if [[ -f ui/package.json ]]; then (cd ui && npx prettier --log-level warn --write .); fi
