#!/usr/bin/env bash
# Fetches, checks and unpacks the C sources of the web build (hosts/web/deps.lock) into
# DIR/third_party: sqlite/ (the amalgamation, made from the source tree), zlib/, libpng/,
# minizip/, and jni/ and utfcpp/ (the headers of the desktop's packages). Kept between runs: a stamp with the lock file's
# checksum says the folder is complete.
#   web_deps.sh DIR
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p "$1"
out="$(cd "$1" && pwd)"
lock=hosts/web/deps.lock
stamp="$out/third_party/.stamp"
want=$(sha256sum "$lock" | cut -d' ' -f1)
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then exit 0; fi

rm -rf "$out/sources" "$out/third_party"
mkdir -p "$out/sources" "$out/third_party"
cd "$out/sources"
while read -r pkg version sum; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  apt-get source --download-only -qq "$pkg=$version" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true
  dsc="${pkg}_${version#*:}.dsc"
  if [[ ! -f "$dsc" ]]; then echo "web_deps: could not fetch the sources of $pkg $version" >&2; exit 1; fi
  echo "$sum  $dsc" | sha256sum --quiet -c - || { echo "web_deps: $dsc does not match $lock" >&2; exit 1; }
  # The .dsc is checked against the lock above; without Debian's keyring its signature
  # cannot be, and dpkg-source says so at length (shown only when unpacking fails).
  dpkg-source -x "$dsc" "$pkg" >"$pkg.log" 2>&1 || { cat "$pkg.log" >&2; exit 1; }
done < "$OLDPWD/$lock"

tp="$out/third_party"
# The amalgamation is generated from the tree by its own makefile (tclsh).
mkdir -p sqlite-build
(cd sqlite-build && ../sqlite3/configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
mkdir -p "$tp/sqlite" && cp sqlite-build/sqlite3.c sqlite-build/sqlite3.h "$tp/sqlite/"
cp -r zlib "$tp/zlib"
cp -r libpng1.6 "$tp/libpng"
cp -r minizip "$tp/minizip"
# Header-only libraries, as the desktop build uses them: JNI's types, utfcpp.
mkdir -p "$tp/jni" "$tp/utfcpp" && cp /usr/include/android/nativehelper/jni.h "$tp/jni/"
cp -rL /usr/include/utf8.h /usr/include/utf8 "$tp/utfcpp/"
echo "$want" > "$stamp"
