#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
build="${BUILD_DIR:-$root/build}"
# One ccache for every clone on this machine: paths are hashed relative to the
# project root, the build folder is not hashed, and compilations that use a
# precompiled header stay cacheable.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Develop}" "$@" >/dev/null
cmake --build "$build"
