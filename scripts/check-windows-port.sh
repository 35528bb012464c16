#!/usr/bin/env bash
# Cross-compiles the serial component for Windows with MinGW-w64 against this machine's Qt
# headers: its own list file (the Windows branch), moc's output and every source, warnings
# as errors. Nothing links and nothing runs, as there is no Windows Qt here. Then checks
# that no header of the component that the Windows build compiles asks for a POSIX system
# header, which MSVC does not have. Exits non-zero on the first failure.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${M7_WINDOWS_CHECK_DIR:-$root/build-windows-check}

source "$root/scripts/install_missing.sh"
install_missing g++-mingw-w64-x86-64-posix qt6-base-dev cmake ninja-build pkg-config

qt_headers=$(pkg-config --variable=includedir Qt6Core)
moc=$(pkg-config --variable=libexecdir Qt6Core)/moc

# The component alone, with a stand-in for Qt6::Core that is Qt's headers and nothing else:
# the Linux build's generated configuration headers stand in for a Windows build's, so this
# checks the component's code, not Qt.
mkdir -p "$build/project"
cat >"$build/project/CMakeLists.txt" <<EOF
# Written by scripts/check-windows-port.sh.
cmake_minimum_required(VERSION 3.25)
project(m7_serial_windows_check LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
add_compile_options(-Wall -Wextra -Wpedantic -Werror)
add_library(Qt6::Core INTERFACE IMPORTED)
target_include_directories(Qt6::Core INTERFACE "$qt_headers" "$qt_headers/QtCore")
add_subdirectory("$root/src/serial" serial)
set_target_properties(m7_serial PROPERTIES AUTOMOC_EXECUTABLE "$moc")
EOF

cmake -S "$build/project" -B "$build" -G Ninja -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++-posix ${M7_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" --target m7_serial

# The headers every object of the Windows build was compiled with, as the compiler saw them.
posix='^#include <(sys/|linux/|(unistd|fcntl|termios|poll|pthread|dirent|signal)\.h>)'
mapfile -t sources < <(cd "$build" && ninja -t deps | awk '/^    /{print $1}' |
    xargs realpath -e | grep "^$root/src/" | sort -u)
if ((${#sources[@]} == 0)); then
    echo "No dependency information in $build to check the headers with." >&2
    exit 1
fi
if offending=$(grep -EHn "$posix" "${sources[@]}"); then
    echo "POSIX headers in the Windows build of the serial component:" >&2
    echo "$offending" >&2
    exit 1
fi
echo "The serial component compiles for Windows (${#sources[@]} files of src/ checked)."
