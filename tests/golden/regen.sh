#!/bin/sh
# Regenerates the expected outputs of the scripted whole-program runs in
# tests/golden/cases/ from a built orl430.
#
# Run this only deliberately: when a change is meant to alter what the
# program prints or writes, and after checking that the new output is right.
# Every other change must leave these files as they are; the golden test
# (tests/console/golden_test.cpp) compares each run with them byte for byte.
#
# Usage: tests/golden/regen.sh BUILD/orl430 [TEST_BSP]
#   TEST_BSP defaults to the test ephemeris unpacked beside the program
#   (BUILD/data/de405-in-de430-layout.bsp).  The shared data directory is
#   $ORL_SHARED, or ../shared beside the project.
#
# A case NAME is the set of files
#   NAME.in      standard input (required)
#   NAME.ini     orl430_bsp.ini; without it the run has no configuration file
#   NAME.links   optional; lines "NAME-IN-RUN-DIR PATH", PATH relative to the
#                shared data directory, linked into the run directory
# and its expected results, written here:
#   NAME.out     standard output
#   NAME.ans     eph.ans; absent when the run leaves no eph.ans
#   NAME.status  exit status
# The test ephemeris is linked into every run directory as de430.bsp unless
# NAME.links names that file.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD/orl430 [TEST_BSP]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bsp=${2:-$(dirname "$exe")/data/de405-in-de430-layout.bsp}
bsp=$(cd "$(dirname "$bsp")" && pwd)/$(basename "$bsp")
shared=$(cd "${ORL_SHARED:-$root/../shared}" && pwd)
[ -x "$exe" ] || { echo "$0: no program $exe" >&2; exit 1; }
[ -f "$bsp" ] || { echo "$0: no test ephemeris $bsp" >&2; exit 1; }

work=$(mktemp -d /tmp/orl430-golden-XXXXXX)
trap 'rm -rf "$work"' EXIT

for input in "$here"/cases/*.in; do
  name=$(basename "$input" .in)
  case_=$here/cases/$name
  dir=$work/$name
  mkdir "$dir"
  [ -f "$case_.ini" ] && cp "$case_.ini" "$dir/orl430_bsp.ini"
  have_bsp=no
  if [ -f "$case_.links" ]; then
    while read -r link target; do
      [ -n "$link" ] || continue
      [ "$link" = de430.bsp ] && have_bsp=yes
      ln -s "$shared/$target" "$dir/$link"
    done <"$case_.links"
  fi
  [ $have_bsp = yes ] || ln -s "$bsp" "$dir/de430.bsp"

  status=0
  (cd "$dir" && timeout 120 "$exe" <"$input" >"$work/$name.out") || status=$?
  cp "$work/$name.out" "$case_.out"
  if [ -f "$dir/eph.ans" ]; then cp "$dir/eph.ans" "$case_.ans"; else rm -f "$case_.ans"; fi
  echo "$status" >"$case_.status"

  # The expected files must hold nothing of this machine's paths.
  for f in "$case_.out" "$case_.ans"; do
    if [ -f "$f" ] && grep -F -q -e "$work" -e "$shared" -e "$root" -e "$bsp" -e /tmp/ "$f"; then
      echo "$0: $f holds a machine-specific path" >&2
      exit 1
    fi
  done
  echo "$name: status $status, $(wc -l <"$case_.out") lines out"
done
