#!/bin/sh
# Installs or refreshes a Pellora skill into an agent's skill directory.
#
# Manages only DIR/SKILL.md and DIR/installation.json. A SKILL.md that this script did not
# write, or that was changed since, is left alone and reported as a conflict (exit 3).
set -eu

usage() {
  cat <<'EOF_USAGE'
Usage: sh install.sh -Destination DIR -CliPath PATH [-SkillName pellora|pellora-animation]

Installs or refreshes a Pellora skill in an agent's skill directory.

  -Destination DIR   the skill directory the agent loads, as an absolute path
                     (for example "$HOME/.agent/skills/pellora"); created when missing
  -CliPath PATH      the pellora-cli of the installed Pellora; a relative path is taken
                     from the current directory and recorded absolute
  -SkillName NAME    pellora (the default) or pellora-animation
  -h, --help         this text

Only DIR/SKILL.md and DIR/installation.json are written. Running it again refreshes the copy
it wrote; a SKILL.md that was changed or not written by it is kept and reported (exit 3).
installation.json records the CLI's path and version and the home folder of the user whose
Pellora it serves. Exit status: 0 installed, 1 missing files, 2 bad arguments, 3 conflict.
EOF_USAGE
}

destination=""
cli_path=""
skill="pellora"
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help|-Help) usage; exit 0 ;;
    -Destination) destination="${2:?-Destination needs a directory}"; shift 2 ;;
    -CliPath) cli_path="${2:?-CliPath needs a path}"; shift 2 ;;
    -SkillName) skill="${2:?-SkillName needs a name}"; shift 2 ;;
    *) echo "install.sh: unknown argument: $1 (see --help)" >&2; exit 2 ;;
  esac
done
[ -n "$destination" ] || { echo "install.sh: -Destination is required (see --help)" >&2; exit 2; }
[ -n "$cli_path" ] || { echo "install.sh: -CliPath is required (see --help)" >&2; exit 2; }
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
case "$cli_path" in
  "~"*) echo "install.sh: -CliPath must not start with ~; give the full path" >&2; exit 2 ;;
esac
[ -x "$cli_path" ] && [ ! -d "$cli_path" ] ||
  { echo "install.sh: no executable at $cli_path" >&2; exit 1; }
# The record is read from wherever the agent's shell happens to be: keep the path absolute.
cli_dir=$(CDPATH= cd -- "$(dirname -- "$cli_path")" && pwd)
cli_path="$cli_dir/$(basename -- "$cli_path")"

# Pellora keeps its notes below the home folder of the user it runs for. An agent may run
# with a HOME of its own, where the CLI would start a second, empty Pellora; the user
# database names the real one.
home=""
if command -v getent >/dev/null 2>&1; then
  home=$(getent passwd "$(id -u)" | cut -d: -f6)
fi
[ -n "$home" ] || home="${HOME:-}"
case "$home" in
  /*) ;;
  *) echo "install.sh: cannot tell the user's home folder" >&2; exit 1 ;;
esac
case "$home" in
  *[[:cntrl:]]*) echo "install.sh: paths must not contain control characters" >&2; exit 2 ;;
esac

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
  printf '"home":%s,' "$(json_string "$home")"
  printf '"source":%s,"sha256":"%s"}\n' "$(json_string "$source_file")" "$wanted"
} >"$tmp"
mv -f "$tmp" "$record"
echo "installed $skill into $destination (SKILL.md $wanted)"
