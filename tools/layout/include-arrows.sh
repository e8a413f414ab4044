#!/usr/bin/env bash
# The floors of Source/ and the include arrows between its folders.
#   tools/layout/include-arrows.sh [Source folder] [--list | --check]
# Prints how many include lines and arrows between folders there are and how
# many of them run up a floor: from a folder on one floor to a folder on a
# higher one. --list also names each; --check names every fault and fails
# when there is one: an include that runs up a floor, a folder the table
# below does not place, or a file loose in core/.
#
# The floors, from the bottom; a floor includes only its own and those below:
#   0 foundation: core/math, core/base, core/files and the platform layer,
#     which stands in for the operating system's calls
#   1 engine: render, audio, core/input, core/geometry, core/draw, core/tables
#   2 game: world, meshes, characters, players, effects, ai, backgrounds
#   3 front: frontend, editor, workshop
#   4 program: game (core/game in older trees, so that they count alike)
# An include line names a file of Source/ by its path from there; lines that
# name an outside library's header are not arrows.
set -euo pipefail
source_dir=${1:-"$(dirname "$0")/../../Source"}
mode=${2:-}
cd "$source_dir"
{
  find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort
  find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||; s|$|/|'
  if [ -d core ]; then
    find core -mindepth 1 -maxdepth 1 -type d | sed 's|$|/|'
    find core -mindepth 1 -maxdepth 1 -type f | sed 's|^|loose:|'
  fi
} | awk -v mode="$mode" '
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
/^loose:/ { sub(/^loose:/, ""); faults[++nfaults] = $0 ": every core file sits in one of the core folders"; next }
/\/$/ {
  dir = $0; sub(/\/$/, "", dir)
  if (dir == "core") next
  if (floor_of(dir) < 0) faults[++nfaults] = dir ": a folder the floor table does not place"
  next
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
      up = (a >= 0 && b > a) ? 1 : 0
      if (!((from " -> " to) in arrow) || up) arrow[from " -> " to] = up
      if (up) {
        ++uplines
        if (mode == "--list") print "up: " file " includes " target
        if (mode == "--check") faults[++nfaults] = file ": includes " target ", a floor higher"
      }
    }
    close(file)
  }
  n = 0; upn = 0
  for (k in arrow) { ++n; if (arrow[k]) { ++upn; if (mode == "--list") print "up arrow: " k } }
  printf "include lines between folders: %d, running up a floor: %d\n", lines, uplines
  printf "arrows between folders: %d, running up a floor: %d\n", n, upn
  if (mode == "--check") {
    for (i = 1; i <= nfaults; ++i) print "fault: " faults[i]
    if (nfaults > 0) { printf "%d fault(s): the floors are not kept\n", nfaults; exit 1 }
    print "every include stays on its floor or below"
  }
}'
