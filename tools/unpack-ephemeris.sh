#!/bin/sh
# Unpacks the xz-compressed test ephemeris: unpack-ephemeris.sh SRC.xz DEST
set -e
mkdir -p "$(dirname "$2")"
xz -dc "$1" > "$2.tmp"
mv "$2.tmp" "$2"
