# Sourced by the desktop measurements: starts a virtual X server on a free-looking display
# number and a scratch folder, both gone when the script exits. Sets DISPLAY_NO, TMP, XVFB;
# a script that starts the game puts its pid in GAME so the exit stops it too.
command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)"; exit 1; }
TMP=$(mktemp -d)
trap 'kill "${GAME:-}" "${XVFB:-}" 2>/dev/null || true; rm -rf "$TMP"' EXIT
DISPLAY_NO=$(( 90 + RANDOM % 400 ))
Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
sleep 1
