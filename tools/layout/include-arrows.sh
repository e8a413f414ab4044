#!/usr/bin/env bash
# Counts the include arrows of Source/ that run up a floor: from a folder on
# one floor to a folder on a higher one.
#   tools/layout/include-arrows.sh [Source folder] [--list]
# Floors, from the bottom: 0 foundation (with the platform layer, which stands
# in for the operating system's calls), 1 engine, 2 game, 3 front, 4 program.
# An include line names a file of Source/ by its path from there; lines that
# name an outside library's header are not arrows.
set -euo pipefail
source_dir=${1:-"$(dirname "$0")/../../Source"}
list=${2:-}
cd "$source_dir"
find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort | awk -v list="$list" '
function folder(path,   parts) {
  split(path, parts, "/")
  return parts[1] == "core" ? parts[1] "/" parts[2] : parts[1]
}
function floor_of(f) {
  if (f ~ /^(platform|core\/(math|base|files))$/) return 0
  if (f ~ /^(render|audio|core\/input|core\/geometry|core\/draw|core\/tables)$/) return 1
  if (f ~ /^(world|meshes|characters|players|effects|ai|backgrounds)$/) return 2
  if (f ~ /^(frontend|editor|workshop)$/) return 3
  if (f ~ /^(game|core\/game)$/) return 4
  return -1
}
{ files[$0] = 1; order[++count] = $0 }
END {
  for (i = 1; i <= count; ++i) {
    file = order[i]
    while ((getline line < file) > 0) {
      if (line !~ /^#include "/) continue
      target = line; sub(/^#include "/, "", target); sub(/".*/, "", target)
      if (!(target in files)) continue
      from = folder(file); to = folder(target)
      if (from == to) continue
      ++lines
      a = floor_of(from); b = floor_of(to)
      arrow[from " -> " to] = (a >= 0 && b > a) ? 1 : 0
      if (a >= 0 && b > a) {
        ++up
        if (list == "--list") print "up: " file " includes " target
      }
    }
    close(file)
  }
  n = 0; upn = 0
  for (k in arrow) { ++n; if (arrow[k]) { ++upn; if (list == "--list") print "up arrow: " k } }
  printf "include lines between folders: %d, running up a floor: %d\n", lines, up
  printf "arrows between folders: %d, running up a floor: %d\n", n, upn
}'
