#!/usr/bin/env bash
# Installs the Debian packages the panel needs (only those missing), then configures
# and builds the tree. Safe to run again: with everything in place it only rebuilds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_BUILD_DIR:-$root/build}

# Qt Charts' CMake files need the OpenGL module's, which Debian ships apart from them.
# The publisher's tests start Mosquitto brokers of their own on free loopback ports (never
# the system's broker service) and make their certificates with openssl.
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools
    qt6-charts-dev libqt6opengl6-dev
    libgtest-dev
    libmodbus-dev mbpoll
    libsqlite3-dev
    fonts-wqy-zenhei fonts-dejavu-core
    xvfb x11-utils
    socat
    libmosquitto-dev mosquitto mosquitto-clients qtkeychain-qt6-dev openssl tzdata
)

source "$root/scripts/install_missing.sh"
install_missing "${packages[@]}"

cmake -S "$root" -B "$build" -G Ninja ${M7_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
