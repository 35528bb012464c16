#!/usr/bin/env bash
# Builds the Debian package m7-panel_<version>_amd64.deb in build-package/ (the tree of
# its own, without tests) with Debian's hardening flags, stripped, its Depends computed
# by dpkg-shlibdeps, and prints the package's path as the last line.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_PACKAGE_BUILD_DIR:-$root/build-package}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
    libgtest-dev libmodbus-dev
    dpkg-dev fakeroot file
)
source "$root/scripts/install_missing.sh"
install_missing "${packages[@]}"

# Debian's own compiler and linker flags, all hardening on; the build type adds none.
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DM7_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    ${M7_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/m7-panel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/m7-panel_*_amd64.deb
