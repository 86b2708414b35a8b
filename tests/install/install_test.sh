#!/bin/sh
# Installs the build into a temporary prefix and checks what lands there:
# the program (which starts), the manual page, the README and the sample
# catalogues when the shared data is beside the project.
# Arguments: cmake, build directory, source directory, shared directory.
set -eu
cmake=$1 build=$2 src=$3 shared=$4
prefix=$(mktemp -d /tmp/orl-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail=0
same() {  # installed file, source it must equal
  if [ ! -f "$prefix/$1" ]; then
    echo "not installed: $1"; fail=1
  elif ! cmp -s "$prefix/$1" "$2"; then
    echo "differs from $2: $1"; fail=1
  fi
}
same share/man/man1/orl430.1 "$src/doc/orl430.1"
same share/doc/orl430/README.md "$src/README.md"
if [ -d "$shared/catalogues" ]; then
  same share/doc/orl430/star.cat "$shared/catalogues/star.cat"
  same share/doc/orl430/orbit.cat "$shared/catalogues/orbit.cat"
  same share/doc/orl430/README.catalogues.md "$shared/catalogues/README.md"
fi

if [ ! -x "$prefix/bin/orl430" ]; then
  echo "not installed or not executable: bin/orl430"; fail=1
else
  # The installed program starts and ends at the end of its input.
  mkdir "$prefix/run"
  out=$(cd "$prefix/run" && "$prefix/bin/orl430" </dev/null) || { echo "bin/orl430 failed"; fail=1; }
  case $out in
    "orl430 version"*) ;;
    *) echo "bin/orl430 printed: $out" | head -3; fail=1 ;;
  esac
fi

# A data file named without a directory is found in PREFIX/share/orl430,
# beside the installed program, whatever prefix the build was configured for.
bsp="$build/data/de405-in-de430-layout.bsp"
if [ -x "$prefix/bin/orl430" ] && [ -f "$bsp" ]; then
  mkdir -p "$prefix/share/orl430" "$prefix/empty"
  ln -s "$bsp" "$prefix/share/orl430/t.bsp"
  if ! (cd "$prefix/empty" && HOME="$prefix/empty" XDG_DATA_HOME="$prefix/empty/xdg" \
        "$prefix/bin/orl430" --check-ephemeris t.bsp >/dev/null); then
    echo "bin/orl430 does not find t.bsp in $prefix/share/orl430"; fail=1
  fi
fi
exit $fail
