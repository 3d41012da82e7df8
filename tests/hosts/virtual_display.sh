# Sourced by the desktop tests: a scratch folder (TMP) and a virtual X server on a free
# display number (DISPLAY exported), both gone when the script exits; a test that starts
# the game puts its pid in GAME so the exit stops it too.
TMP=$(mktemp -d)
cleanup() { kill "${GAME:-}" "${XVFB:-}" 2>/dev/null || true; rm -rf "$TMP"; }
trap cleanup EXIT
for _ in 1 2 3 4 5; do  # a free display number
  DISPLAY_NO=$(( 100 + RANDOM % 800 ))
  [[ -e "/tmp/.X11-unix/X$DISPLAY_NO" || -e "/tmp/.X$DISPLAY_NO-lock" ]] || break
done
Xvfb ":$DISPLAY_NO" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$DISPLAY_NO"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
