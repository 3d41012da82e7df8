#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the resource generator need,
# only those that are missing. Safe to run again.
#   setup.sh              building, playing and testing (the test command)
#   setup.sh --play       only what building and playing needs (the run command)
#   setup.sh --generator  everything, and the resource generator's inputs
#   setup.sh --balance    everything, and the balancing chart's plotter
#   setup.sh --arm64      only the ARM64 stage's cross compiler, qemu and arm64 libraries
#   setup.sh --web        only the web build's toolchain, the browser of its test, and the
#                         source-package entry its libraries are fetched through
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config git
  libsdl2-dev libsdl2-mixer-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libgbm1
  libpng-dev zlib1g-dev libminizip-dev
  libsqlite3-dev sqlite3
  android-libnativehelper-dev
  zip unzip
  libutfcpp-dev
)
# The tests and benchmarks (the JDK runs the JVM bridge tests and brings its jni.h; clang
# builds the fuzz targets; Xvfb and xdotool drive the real desktop window in a test;
# appstream and man-db validate the installed metainfo file and man pages).
if [[ "${1:-}" != "--play" ]]; then
  PACKAGES+=(libgtest-dev libgmock-dev libbenchmark-dev openjdk-17-jdk-headless clang libclang-rt-dev xvfb xdotool
    appstream man-db)
fi
# The resource generator's inputs (only needed to rebuild assets/).
if [[ "${1:-}" == "--generator" ]]; then
  PACKAGES+=(python3 python3-pil sox libsox-fmt-mp3 lame fonts-dejavu-core fonts-noto-cjk fonts-comfortaa)
fi

# The ARM64 stage (scripts/test_arm64.sh): the cross compiler, qemu and the arm64 libraries.
if [[ "${1:-}" == "--arm64" ]]; then
  PACKAGES=(g++-aarch64-linux-gnu qemu-user libsqlite3-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64
    libminizip-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libgles2:arm64 libstdc++6:arm64 file ninja-build)
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    if [[ $(id -u) -ne 0 ]]; then sudo dpkg --add-architecture arm64; else dpkg --add-architecture arm64; fi
  fi
fi

# The web build (scripts/build_web.sh, scripts/test_web.sh): Emscripten (its JavaScript tools
# need acorn from Debian's Node modules), tclsh and dpkg-source for the libraries' Debian
# sources, Node's package manager for the test's browser driver, and Chromium.
if [[ "${1:-}" == "--web" ]]; then
  PACKAGES=(emscripten node-acorn chromium tcl dpkg-dev)
  # A Node installed from elsewhere brings its own npm (Debian's would conflict with it).
  command -v node >/dev/null || PACKAGES+=(nodejs)
  command -v npm >/dev/null || PACKAGES+=(npm)
  # apt-get source needs the archive's source lists: the binary entries again as deb-src,
  # in a file of their own beside them (the binary lists stay as they are).
  src_list=/etc/apt/sources.list.d/huedrop-deb-src.sources
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
      entry=$(sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources)
    else
      entry=$(grep -s '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /')
      src_list=/etc/apt/sources.list.d/huedrop-deb-src.list
    fi
    SUDO=""
    if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
    echo "$entry" | $SUDO tee "$src_list" >/dev/null
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  fi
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
