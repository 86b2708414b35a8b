#!/bin/sh
# tools/get-ephemeris against a local HTTP server (Python's http.server)
# serving the test excerpt in NAIF's layout: fetched, checked and kept, then
# used by orl430 from a directory without an ephemeris; a truncated, a
# corrupted, a missing file and one of the other kind refused with nothing
# left behind; a file moved to the old versions; resumed, restarted and
# already complete downloads; curl and wget, whichever are installed.
# Usage: get_ephemeris_test.sh SOURCE_DIR ORL430 SHARED_DIR
# Exit status 77 (skipped) without /usr/bin/python3 or a downloader.
set -u
src=$1 orl=$2 shared=$3
tool=$src/tools/get-ephemeris
py=/usr/bin/python3
[ -x "$py" ] || { echo "SKIP: no $py"; exit 77; }
fetchers=
for f in curl wget; do command -v $f >/dev/null 2>&1 && fetchers="$fetchers $f"; done
[ -n "$fetchers" ] || { echo "SKIP: neither curl nor wget"; exit 77; }

t=$(mktemp -d /tmp/orl-getephem-XXXXXX)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$t"
}
trap cleanup EXIT
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

excerpt=$shared/ephemeris/de405-excerpt-2000-2030.bsp
bpc=$shared/ephemeris/moon-pa-de405-1960-2060.bpc
www=$t/www
put() {  # put FILE PATH-BELOW-www
  mkdir -p "$(dirname "$www/$2")" && cp "$1" "$www/$2"
}
put "$excerpt" good/spk/planets/de440s.bsp
put "$bpc" good/pck/moon_pa_de440_200625.bpc
put "$excerpt" good/spk/planets/a_old_versions/de421.bsp
put "$bpc" good/pck/a_old_versions/moon_pa_de421_1900-2050.bpc
put "$excerpt" norange/spk/planets/de440s.bsp
put "$bpc" norange/pck/moon_pa_de440_200625.bpc
put "$excerpt" nolunar/spk/planets/de440s.bsp
# Cut to half its length.
mkdir -p "$www/cut/spk/planets"
head -c 1636608 "$excerpt" >"$www/cut/spk/planets/de440s.bsp"
put "$bpc" cut/pck/moon_pa_de440_200625.bpc
# The lunar file where the planetary one belongs, and the reverse.
put "$bpc" swapped/spk/planets/de440s.bsp
put "$excerpt" swapped/pck/moon_pa_de440_200625.bpc
put "$excerpt" lunarspk/spk/planets/de440s.bsp
put "$excerpt" lunarspk/pck/moon_pa_de440_200625.bpc
# Moved to the old versions, the old address answering 410 Gone.
put "$excerpt" gone/spk/planets/a_old_versions/de421.bsp
put "$bpc" gone/pck/a_old_versions/moon_pa_de421_1900-2050.bpc
# The first summary record's summaries overwritten.
put "$excerpt" bad/spk/planets/de440s.bsp
"$py" - "$www/bad/spk/planets/de440s.bsp" <<'PY'
import struct, sys
p = sys.argv[1]
b = bytearray(open(p, "rb").read())
fward = struct.unpack("<i", b[76:80])[0]
b[(fward - 1) * 1024 + 24:fward * 1024] = b"\x5a" * 1000
open(p, "wb").write(b)
PY
put "$bpc" bad/pck/moon_pa_de440_200625.bpc

"$py" "$src/tests/tools/rangeserver.py" "$www" "$t/port" 2>>"$t/server.log" &
server=$!
n=0
while [ ! -s "$t/port" ]; do
  n=$((n + 1))
  [ $n -le 100 ] || { echo "FAIL: the server did not start"; cat "$t/server.log"; exit 1; }
  sleep 0.1
done
url=http://127.0.0.1:$(cat "$t/port")

# run NAME EXPECTED-STATUS ARGS...: runs the tool, output in $t/out.
run() {
  what=$1 want=$2
  shift 2
  ORL430=$orl "$tool" "$@" >"$t/out" 2>&1
  got=$?
  [ "$got" -eq "$want" ] || { fail "$what: status $got, not $want"; cat "$t/out"; }
}
has() { grep -q -- "$2" "$t/out" || { fail "$1: no '$2' in"; cat "$t/out"; }; }
# only DIR FILE...: DIR holds exactly these files (with none, DIR is gone).
only() {
  od=$1; shift
  if [ $# -eq 0 ]; then
    [ ! -e "$od" ] || fail "$od is left: $(ls -A "$od")"
    return
  fi
  want=$(printf '%s\n' "$@" | sort)
  left=$(ls -A "$od" 2>/dev/null | sort)
  [ "$left" = "$want" ] || fail "$od holds '$(echo $left)', not '$(echo "$@")'"
}

for fetcher in $fetchers; do
  export ORL430_DOWNLOADER=$fetcher
  echo "== $fetcher"
  d=$t/$fetcher
  mkdir -p "$d"

  # Fetched with --base and --dir, checked and kept byte for byte.
  run "$fetcher good" 0 --base "$url/good" --dir "$d/a"
  has "$fetcher good" "ready"
  only "$d/a" de440s.bsp moon_pa_de440_200625.bpc
  cmp -s "$excerpt" "$d/a/de440s.bsp" || fail "$fetcher: de440s.bsp differs"
  cmp -s "$bpc" "$d/a/moon_pa_de440_200625.bpc" || fail "$fetcher: the lunar file differs"

  # The base from the environment, the directory from XDG_DATA_HOME; a
  # second run keeps the files it finds.
  ORL430_EPHEMERIS_BASE=$url/good XDG_DATA_HOME=$d/xdg run "$fetcher env" 0
  only "$d/xdg/orl430" de440s.bsp moon_pa_de440_200625.bpc
  ORL430_EPHEMERIS_BASE=$url/good XDG_DATA_HOME=$d/xdg run "$fetcher again" 0
  has "$fetcher again" "already here and checked"

  # orl430 from a directory without an ephemeris of its own.
  mkdir -p "$d/work"
  printf '%s\n' -71.13 42.17 0 20 1013 0 0 de440s.bsp moon_pa_de440_200625.bpc \
    >"$d/work/orl430_bsp.ini"
  (cd "$d/work" && XDG_DATA_HOME=$d/xdg "$orl" --object mars --start 2010-01-01 --count 2 \
    --format csv) >"$t/out" 2>&1 || { fail "$fetcher: the table run failed"; cat "$t/out"; }
  [ "$(grep -c '^2455' "$t/out")" -eq 2 ] || { fail "$fetcher: no table"; cat "$t/out"; }
  (cd "$d/work" && printf '2010\n1\n1\n0\n0\n0\n1\n1\n11\n' |
    XDG_DATA_HOME=$d/xdg "$orl") >"$t/out" 2>&1
  has "$fetcher librations" "lunar libration angles"

  # Refused or missing: status 1, the reason, nothing left behind.
  run "$fetcher cut" 1 --base "$url/cut" --dir "$d/cut"
  has "$fetcher cut" "refused $url/cut/spk/planets/de440s.bsp: .*beyond the end of the file"
  only "$d/cut"
  run "$fetcher bad" 1 --base "$url/bad" --dir "$d/bad"
  has "$fetcher bad" "refused $url/bad/spk/planets/de440s.bsp"
  only "$d/bad"
  run "$fetcher missing" 1 --base "$url/good" --dir "$d/missing" de440
  has "$fetcher missing" "de440.bsp is not on the server"
  only "$d/missing"
  run "$fetcher unreachable" 1 --base "http://127.0.0.1:1" --dir "$d/unreachable"
  has "$fetcher unreachable" "cannot reach"
  only "$d/unreachable"
  run "$fetcher nolunar" 1 --base "$url/nolunar" --dir "$d/nolunar"
  has "$fetcher nolunar" "moon_pa_de440_200625.bpc is not on the server"
  only "$d/nolunar" de440s.bsp

  # A file already in place that is refused is left alone.
  mkdir -p "$d/kept" && echo "not an ephemeris" >"$d/kept/de440s.bsp"
  run "$fetcher kept" 1 --base "$url/good" --dir "$d/kept"
  has "$fetcher kept" "already here but refused"
  only "$d/kept" de440s.bsp
  [ "$(cat "$d/kept/de440s.bsp")" = "not an ephemeris" ] || fail "$fetcher: the file was replaced"

  # A file of the other kind under the name: refused, not kept.
  run "$fetcher swapped" 1 --base "$url/swapped" --dir "$d/swapped"
  has "$fetcher swapped" "refused $url/swapped/spk/planets/de440s.bsp: it is not a SPK ephemeris file"
  only "$d/swapped"
  run "$fetcher lunarspk" 1 --base "$url/lunarspk" --dir "$d/lunarspk"
  has "$fetcher lunarspk" "refused $url/lunarspk/pck/moon_pa_de440_200625.bpc: it is not a binary PCK file"
  only "$d/lunarspk" de440s.bsp
  mkdir -p "$d/keptlunar" && cp "$bpc" "$d/keptlunar/de440s.bsp"
  run "$fetcher keptlunar" 1 --base "$url/good" --dir "$d/keptlunar"
  has "$fetcher keptlunar" "already here but refused"
  only "$d/keptlunar" de440s.bsp
  cmp -s "$bpc" "$d/keptlunar/de440s.bsp" || fail "$fetcher: the lunar file in place was replaced"
  mkdir -p "$d/keptspk" && cp "$excerpt" "$d/keptspk/de440s.bsp" &&
    cp "$excerpt" "$d/keptspk/moon_pa_de440_200625.bpc"
  run "$fetcher keptspk" 1 --base "$url/good" --dir "$d/keptspk"
  has "$fetcher keptspk" "moon_pa_de440_200625.bpc is already here but refused"
  cmp -s "$excerpt" "$d/keptspk/moon_pa_de440_200625.bpc" || fail "$fetcher: the file in place was replaced"

  # Moved to a_old_versions, the old address answering 404 or 410.
  run "$fetcher old" 0 --base "$url/good" --dir "$d/old" de421
  only "$d/old" de421.bsp moon_pa_de421_1900-2050.bpc
  : >"$t/server.log"
  run "$fetcher gone" 0 --base "$url/gone" --dir "$d/gone" de421
  only "$d/gone" de421.bsp moon_pa_de421_1900-2050.bpc
  cmp -s "$excerpt" "$d/gone/de421.bsp" || fail "$fetcher gone: de421.bsp differs"
  grep -q '/gone/spk/planets/de421.bsp HTTP/1.[01]" 410' "$t/server.log" ||
    { fail "$fetcher gone: the old address was not asked"; cat "$t/server.log"; }

  # A temporary file already complete is checked and kept, not fetched again.
  mkdir -p "$d/complete" && cp "$excerpt" "$d/complete/.de440s.bsp.part"
  : >"$t/server.log"
  run "$fetcher complete" 0 --base "$url/good" --dir "$d/complete"
  only "$d/complete" de440s.bsp moon_pa_de440_200625.bpc
  cmp -s "$excerpt" "$d/complete/de440s.bsp" || fail "$fetcher complete: de440s.bsp differs"
  if grep -q 'GET /good/spk/planets/de440s.bsp' "$t/server.log"; then
    fail "$fetcher complete: fetched again"; cat "$t/server.log"
  fi

  # An interrupted download resumed from its temporary file, and begun
  # afresh where the server cannot resume.
  for where in good norange; do
    mkdir -p "$d/resume-$where"
    head -c 1000000 "$excerpt" >"$d/resume-$where/.de440s.bsp.part"
    : >"$t/server.log"
    run "$fetcher resume $where" 0 --base "$url/$where" --dir "$d/resume-$where"
    only "$d/resume-$where" de440s.bsp moon_pa_de440_200625.bpc
    cmp -s "$excerpt" "$d/resume-$where/de440s.bsp" || fail "$fetcher $where: resumed file differs"
    # The server sent only the rest where it could.
    if [ "$where" = good ]; then
      grep -q 'GET /good/spk/planets/de440s.bsp HTTP/1.[01]" 206' "$t/server.log" ||
        { fail "$fetcher: the resumed download asked for no part"; cat "$t/server.log"; }
    fi
  done
done

run "usage" 2 de999
has "usage" "unknown ephemeris 'de999'"

# A fresh clone before any build (no build/orl430, none on PATH): the files
# are fetched and checked by their headers, and the tool says so; a file
# that is not a DAF file is still refused.
if ! command -v orl430 >/dev/null 2>&1; then
  mkdir -p "$t/clone/tools"
  cp "$tool" "$t/clone/tools/get-ephemeris"
  fresh() {  # fresh NAME EXPECTED-STATUS ARGS...
    what=$1 want=$2
    shift 2
    env -u ORL430 "$t/clone/tools/get-ephemeris" "$@" >"$t/out" 2>&1
    got=$?
    [ "$got" -eq "$want" ] || { fail "$what: status $got, not $want"; cat "$t/out"; }
  }
  fresh "fresh clone" 0 --base "$url/good" --dir "$t/fresh"
  has "fresh clone" "headers are checked, not their contents"
  has "fresh clone" "orl430 --check-ephemeris FILE"
  only "$t/fresh" de440s.bsp moon_pa_de440_200625.bpc
  cmp -s "$excerpt" "$t/fresh/de440s.bsp" || fail "fresh clone: de440s.bsp differs"
  mkdir -p "$www/text/spk/planets" "$www/text/pck"
  echo "not an ephemeris" >"$www/text/spk/planets/de440s.bsp"
  fresh "fresh clone, not a DAF file" 1 --base "$url/text" --dir "$t/fresh-text"
  has "fresh clone, not a DAF file" "not a DAF file"
  only "$t/fresh-text"
fi

[ "$fails" -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "all passed"
