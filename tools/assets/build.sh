#!/usr/bin/env bash
# Rebuilds every resource under assets/ (and the review sheet build/contact_sheet.png).
# Extra arguments go to the generator, e.g. --cmake-cache build/CMakeCache.txt.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh --generator
# the system Python carries PIL; a Python on PATH may not
exec /usr/bin/python3 tools/assets/generate.py "$@"
