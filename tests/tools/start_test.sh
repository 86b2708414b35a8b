#!/bin/sh
# tools/start in a copy of the project whose build is the built orl430 (a
# stand-in cmake does nothing): the configuration run/orl430_bsp.ini it
# writes or mends, read line by line as orl430 reads it (line 7 Delta T,
# line 8 the ephemeris, line 9 the lunar file), with the ephemeris found in
# the user's data directory.
# Usage: start_test.sh SOURCE_DIR ORL430 SHARED_DIR
set -u
src=$1 orl=$2 shared=$3
t=$(mktemp -d /tmp/orl-start-XXXXXX)
trap 'rm -rf "$t"' EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

excerpt=$shared/ephemeris/de405-excerpt-2000-2030.bsp
bpc=$shared/ephemeris/moon-pa-de405-1960-2060.bpc
root=$t/project  # no ../shared beside it: no test ephemeris, no catalogues
mkdir -p "$root/tools" "$root/build" "$t/bin" "$t/home" "$t/xdg/orl430"
cp "$src/tools/start" "$root/tools/start"
ln -s "$orl" "$root/build/orl430"
printf '#!/bin/sh\nexit 0\n' >"$t/bin/cmake"
chmod +x "$t/bin/cmake"
eph=$t/xdg/orl430/de440s.bsp lunar=$t/xdg/orl430/moon_pa_de440_200625.bpc
cp "$excerpt" "$eph"
cp "$bpc" "$lunar"
ini=$root/run/orl430_bsp.ini

# start: runs the tool (the almanac it starts reads an empty input), its
# messages in $t/out.
start() {
  (PATH=$t/bin:$PATH HOME=$t/home XDG_DATA_HOME=${xdg-$t/xdg} "$root/tools/start" \
     </dev/null >"$t/out" 2>&1)
  status=$?
}
# line N: line N of the configuration.
line() { sed -n "${1}p" "$ini"; }
has() { grep -q -- "$2" "$t/out" || { fail "$1: no '$2' in"; cat "$t/out"; }; }

# Shorter than its nine lines: the user's lines kept, the missing settings
# given their defaults (0: TDT = UT, Delta T 0.0: computed), and the files
# on lines 8 and 9 (the empty file included).
defaults="-71.13 42.17 0.0 20.0 1013.0 0 0.0"
mine="10.5 51.25 120 15 990 2 68.5"
for n in 0 1 5 6 7; do
  rm -rf "$root/run" && mkdir -p "$root/run"
  echo "$mine" | tr ' ' '\n' | head -n "$n" >"$ini"
  start
  [ "$(wc -l <"$ini" | tr -d ' ')" -eq 9 ] || { fail "$n lines: not 9 lines"; cat "$ini"; }
  i=1
  for v in $mine; do
    [ $i -le 7 ] || break
    if [ $i -le $n ]; then want=$v; else want=$(echo "$defaults" | cut -d' ' -f$i); fi
    [ "$(line $i)" = "$want" ] || fail "$n lines: line $i is '$(line $i)', not '$want'"
    i=$((i + 1))
  done
  [ "$(line 8)" = "$eph" ] || fail "$n lines: line 8 is '$(line 8)', not the ephemeris"
  [ "$(line 9)" = "$lunar" ] || fail "$n lines: line 9 is '$(line 9)', not the lunar file"
done

# The lunar file named on the ephemeris line is no ephemeris: the one in
# the data directory takes its place; the other lines stay.
rm -rf "$root/run" && mkdir -p "$root/run"
cp "$bpc" "$root/run/moon.bpc"
printf '%s\n' $mine moon.bpc moon.bpc >"$ini"
start
has "lunar on line 8" "names moon.bpc, which cannot be used (a lunar orientation file, not an ephemeris)"
[ "$(line 8)" = "$eph" ] || fail "lunar on line 8: line 8 is '$(line 8)', not the ephemeris"
[ "$(line 9)" = "$lunar" ] || fail "lunar on line 8: line 9 is '$(line 9)'"
[ "$(sed -n 1,7p "$ini" | tr '\n' ' ')" = "$mine " ] || fail "lunar on line 8: settings changed"

# An ephemeris the configuration names is used, the configuration untouched.
rm -rf "$root/run" && mkdir -p "$root/run"
cp "$excerpt" "$root/run/mine.bsp"
printf '%s\n' $mine mine.bsp moon.bpc "# a note" >"$ini"
cp "$ini" "$t/ini.before"
start
has "named" "ephemeris mine.bsp, as run/orl430_bsp.ini names it"
cmp -s "$ini" "$t/ini.before" || { fail "named: the configuration changed"; cat "$ini"; }

# Without a configuration, one is written; without any ephemeris, the tool
# says where to get one and fails.
rm -rf "$root/run"
start
[ "$(sed -n 1,7p "$ini" | awk '{print $1}' | tr '\n' ' ')" = "$defaults " ] ||
  { fail "written: not the default settings"; cat "$ini"; }
[ "$(line 8)" = "$eph" ] && [ "$(line 9)" = "$lunar" ] || { fail "written: files"; cat "$ini"; }
rm -rf "$root/run"
xdg=$t/none start
[ "$status" -eq 1 ] || fail "none: status $status, not 1"
has "none" "no ephemeris found; run tools/get-ephemeris"

[ "$fails" -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "all passed"
