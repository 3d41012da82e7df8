#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the resource generator need,
# only those that are missing. Safe to run again.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config git
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libpng-dev zlib1g-dev libminizip-dev
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  zip unzip
)
# The resource generator's inputs (only needed to rebuild assets/).
if [[ "${1:-}" == "--generator" ]]; then
  PACKAGES+=(python3 python3-pil sox libsox-fmt-mp3 lame fonts-dejavu-core fonts-noto-cjk fonts-comfortaa)
fi

# The balancing simulator's plot (tools/balance/run.sh).
if [[ "${1:-}" == "--balance" ]]; then
  PACKAGES+=(gnuplot-nox fonts-dejavu-core)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
