#!/bin/sh
# Installs or refreshes a Pellora skill into an agent's skill directory.
#
#   sh install.sh -Destination DIR -CliPath PATH [-SkillName pellora|pellora-animation]
#
# Manages only DIR/SKILL.md and DIR/installation.json. A SKILL.md that this script did not
# write, or that was changed since, is left alone and reported as a conflict (exit 3).
set -eu

destination=""
cli_path=""
skill="pellora"
while [ $# -gt 0 ]; do
  case "$1" in
    -Destination) destination="${2:?-Destination needs a directory}"; shift 2 ;;
    -CliPath) cli_path="${2:?-CliPath needs a path}"; shift 2 ;;
    -SkillName) skill="${2:?-SkillName needs a name}"; shift 2 ;;
    *) echo "install.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -n "$destination" ] || { echo "install.sh: -Destination is required" >&2; exit 2; }
[ -n "$cli_path" ] || { echo "install.sh: -CliPath is required" >&2; exit 2; }
case "$skill" in
  pellora|pellora-animation) ;;
  *) echo "install.sh: unknown skill: $skill" >&2; exit 2 ;;
esac
# A relative path would land wherever the agent's shell happens to be, and an unreplaced
# placeholder is one; "~" is not expanded inside quotes.
case "$destination" in
  /*) ;;
  "~"*) echo "install.sh: -Destination must be an absolute path, not ~" >&2; exit 2 ;;
  *) echo "install.sh: -Destination must be an absolute path: $destination" >&2; exit 2 ;;
esac

# The record is JSON written by hand below: a path with a newline, tab or other control
# character would make it unreadable, so such paths are refused rather than written.
for value in "$destination" "$cli_path"; do
  case "$value" in
    *[[:cntrl:]]*) echo "install.sh: paths must not contain control characters" >&2; exit 2 ;;
  esac
done

skills=$(CDPATH= cd -- "$(dirname -- "$0")/.." && pwd)
source_file="$skills/$skill/SKILL.md"
[ -f "$source_file" ] || { echo "install.sh: missing $source_file" >&2; exit 1; }
[ -x "$cli_path" ] || { echo "install.sh: no executable at $cli_path" >&2; exit 1; }

digest() {
  if command -v sha256sum >/dev/null 2>&1; then
    sha256sum "$1" | cut -d' ' -f1
  else
    shasum -a 256 "$1" | cut -d' ' -f1
  fi
}

json_string() {
  printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"
}

target="$destination/SKILL.md"
record="$destination/installation.json"
wanted=$(digest "$source_file")

# The digest this installer recorded for the SKILL.md it wrote, if the record is ours.
recorded=""
if [ -f "$record" ]; then
  if grep -q '"installer":"pellora-skill-installer"' "$record"; then
    recorded=$(sed -n 's/.*"sha256":"\([0-9a-f]*\)".*/\1/p' "$record")
  else
    echo "conflict: $record was not written by this installer; nothing changed" >&2
    exit 3
  fi
fi

if [ -e "$target" ]; then
  current=$(digest "$target")
  if [ "$current" != "$wanted" ] && [ "$current" != "$recorded" ]; then
    echo "conflict: $target was changed or not installed by this installer; kept as it is" >&2
    exit 3
  fi
fi

mkdir -p "$destination"
if [ ! -e "$target" ] || [ "$(digest "$target")" != "$wanted" ]; then
  tmp="$destination/.SKILL.md.$$"
  cp "$source_file" "$tmp"
  mv -f "$tmp" "$target"
fi

version=$("$cli_path" --version 2>/dev/null | sed -n 's/^pellora-cli //p' || true)
tmp="$destination/.installation.json.$$"
{
  printf '{"installer":"pellora-skill-installer","skill":%s,' "$(json_string "$skill")"
  printf '"cliPath":%s,"cliVersion":%s,' "$(json_string "$cli_path")" "$(json_string "$version")"
  printf '"source":%s,"sha256":"%s"}\n' "$(json_string "$source_file")" "$wanted"
} >"$tmp"
mv -f "$tmp" "$record"
echo "installed $skill into $destination (SKILL.md $wanted)"
