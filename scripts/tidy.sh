#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source of the project that a build compiles:
#   scripts/tidy.sh [build folder, default build/release] [jobs, default all cores]
# Configure that build first: it holds the compile database. Not part of CI: it takes about a quarter of
# an hour on three cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
jobs=${2:-$(nproc)}

command -v clang-tidy >/dev/null || { echo "tidy: install clang-tidy (Debian package clang-tidy)" >&2; exit 2; }
database="$build/compile_commands.json"
[ -f "$database" ] || { echo "tidy: no $database: configure $build first" >&2; exit 2; }

# The project's own sources that the database knows (what the build generates is not ours to tidy).
root=$(pwd)
mapfile -t sources < <(git ls-files -- '*.cpp' | while IFS= read -r f; do
    grep -qF "\"file\": \"$root/$f\"" "$database" && echo "$f"
done)
echo "tidy: ${#sources[@]} files, $jobs at a time" >&2
printf '%s\0' "${sources[@]}" | xargs -0 -n 4 -P "$jobs" clang-tidy -p "$build" --quiet
