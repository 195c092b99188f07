#!/usr/bin/env bash
# Checks formatting, layering (tools/layers.py) and the front end's types. Fails on the first
# finding.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -co --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' \
  | xargs -r clang-format-19 --dry-run --Werror
if git grep -nE '#include <(gtk|gdk/|webkit2|webkit|X11|xcb|libayatana)' -- src ':!src/native'; then
  echo "lint: toolkit headers belong in src/native/ alone" >&2
  exit 1
fi
if git grep -nE '#include <(sqlite3|unicode/|nlohmann|gtk)' -- src/cli src/protocol; then
  echo "lint: the command line and the protocol link no toolkit, ICU, JSON library or SQLite" >&2
  exit 1
fi
python3 tools/layers.py
if [[ -f ui/package.json ]]; then
  (cd ui && npx prettier --log-level warn --check . && npm run --silent check)
fi
if [[ -f tests/e2e/package.json ]]; then
  (cd tests/e2e && npm run --silent check)
fi
