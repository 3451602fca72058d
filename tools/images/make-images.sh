#!/bin/sh
# Builds the image drawing program into a temporary folder and redraws Bund.bundle/images/*.png.
# Needs a C++ compiler and Cairo's development files (libcairo2-dev); the app's build does not run this.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../../Bund.bundle/images"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -Wpedantic -Wshadow "$here/draw_images.cpp" -o "$work/draw_images" \
    $(pkg-config --cflags --libs cairo)
mkdir -p "$out"
"$work/draw_images" "$out"
