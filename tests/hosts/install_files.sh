#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what software centres and man read:
# the metainfo file with appstreamcli, each man page with man's own warnings (any line
# on their error output fails the test).
# usage: install_files.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail=0
metainfo="$prefix/share/metainfo/com.quorvane.HueDrop.metainfo.xml"
desktop="$prefix/share/applications/huedrop.desktop"
for f in "$metainfo" "$desktop" "$prefix/share/man/man6/huedrop.6" "$prefix/share/man/man6/huedrop-headless.6"; do
  [[ -f "$f" ]] || { echo "not installed: ${f#$prefix/}"; fail=1; }
done
if [[ -f "$metainfo" ]] && ! appstreamcli validate --no-net "$metainfo"; then
  echo "appstreamcli rejects ${metainfo#$prefix/}"
  fail=1
fi
# The metainfo names the menu entry it belongs to.
if [[ -f "$metainfo" ]] && ! grep -q '<launchable type="desktop-id">huedrop.desktop</launchable>' "$metainfo"; then
  echo "the metainfo does not launch huedrop.desktop"
  fail=1
fi
for page in "$prefix"/share/man/man6/*.6; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")"
  if [[ -n "$warnings" ]]; then
    echo "${page#$prefix/}:"
    echo "$warnings"
    fail=1
  fi
done
exit "$fail"
