#!/usr/bin/env bash
# Fails when a C++ file under version control differs from what clang-format makes of it (.clang-format
# at the root), and lists those files. Fix one with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
else  # an unpacked copy without its history: every source outside the build folders
    mapfile -d '' files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
[ ${#files[@]} -gt 0 ] || { echo "check-format: no C++ files found" >&2; exit 2; }
# One run over all files: clang-format names each file it would change in its diagnostics.
status=0
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) || status=$?
differing=$(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$report" |
            cut -d: -f1 | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$differing" ]; then
    if [ -z "$differing" ]; then
        echo "$report" >&2   # clang-format failed for another reason (a file it cannot read, a bad option)
    else
        echo "$differing"
    fi
    echo "check-format: $(grep -c . <<<"$differing") files differ from clang-format ($(clang-format --version))" >&2
    exit 1
fi
echo "check-format: all ${#files[@]} C++ files are formatted"
