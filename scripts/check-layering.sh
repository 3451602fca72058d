#!/usr/bin/env bash
# Fails when a source file includes a header of a layer it must not know (see "Layers" in README.md).
#
#   scripts/check-layering.sh [root]     check the tree at root (default: this repository)
#   scripts/check-layering.sh --self-test
#
# Includes name headers from the repository root ("platform/ui/View.h"); an include that climbs out of
# its folder ("../") is refused, since it would hide the arrow. Headers without a folder (the generated
# BuildSettings.h, system headers) belong to no layer. tests/, bench/ and tools/ are not layers: they link
# what they exercise.
set -euo pipefail

# Each layer, then the layers it may include besides itself. The longest matching folder names a file's
# layer, so shell/main.cpp gets arrows of its own. A file listed on its own line
# gets its layer's arrows plus its own.
read -r -d '' RULES <<'EOF' || true
platform/foundation
platform/ui            platform/foundation
platform/headless      platform/ui platform/foundation
platform/map           platform/ui platform/foundation
platform/scan          platform/ui platform/foundation
platform/render        platform/ui platform/foundation
platform/window        platform/render platform/ui platform/foundation
platform/automation    platform/headless platform/ui platform/foundation
service                platform/foundation
shell                  service platform/map platform/scan platform/ui platform/foundation
parcel                 account shell service platform/map platform/scan platform/ui platform/foundation
account                parcel shell service platform/map platform/scan platform/ui platform/foundation
shell/main.cpp         platform/window platform/render platform/automation platform/headless
server
EOF

LAYER_DIRS=(platform service shell parcel account server)

check() {
    local root=$1
    local dirs=()
    for d in "${LAYER_DIRS[@]}"; do
        [ -d "$root/$d" ] && dirs+=("$d")
    done
    [ ${#dirs[@]} -gt 0 ] || { echo "check-layering: no layer folders under $root" >&2; return 2; }
    # grep -H: "file:line:text" for every include line, read by awk with the rules above.
    (cd "$root" && grep -rnHE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
        '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${dirs[@]}" || true) |
    awk -v rules="$RULES" '
        BEGIN {
            n = split(rules, lines, "\n")
            for (i = 1; i <= n; i++) {
                m = split(lines[i], f, /[ \t]+/)
                if (m == 0 || f[1] == "") continue
                layer[f[1]] = 1
                for (j = 2; j <= m; j++) if (f[j] != "") allowed[f[1], f[j]] = 1
            }
            bad = 0
        }
        # The layer a path belongs to: the longest layer folder it lies in, "" for none.
        function layerOf(path,    l, best) {
            best = ""
            for (l in layer)
                if (index(path, l "/") == 1 && length(l) > length(best)) best = l
            return best
        }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            lineno = rest; sub(/:.*/, "", lineno)
            text = substr(rest, length(lineno) + 2)
            if (!match(text, /["<][^">]+[">]/)) next
            inc = substr(text, RSTART + 1, RLENGTH - 2)
            from = layerOf(file)
            if (from == "") {
                if (!(file in unruled)) {
                    unruled[file] = 1
                    printf "%s: no layering rule covers this folder (add one to scripts/check-layering.sh)\n", file
                    bad = 1
                }
                next
            }
            if (inc ~ /(^|\/)\.\.\//) {
                printf "%s:%s: includes \"%s\": name headers from the repository root\n", file, lineno, inc
                bad = 1
                next
            }
            to = layerOf(inc)
            if (to == "" || to == from || allowed[from, to] || allowed[file, to]) next
            printf "%s:%s: %s must not include %s (\"%s\")\n", file, lineno, from, to, inc
            bad = 1
        }
        END { exit bad }'
}

# Each case: a file, the header it includes, and whether the check must pass it.
self_test() {
    local cases=(
        "service/A.cpp platform/foundation/Json.h pass"
        "service/A.cpp platform/ui/View.h fail"
        "platform/foundation/A.cpp service/kxCurl.h fail"
        "platform/ui/A.h shell/CurViewController.h fail"
        "platform/ui/A.cpp platform/headless/Harness.h fail"
        "platform/headless/A.cpp platform/ui/View.h pass"
        "platform/map/A.cpp platform/scan/ReaderInfo.h fail"
        "shell/A.cpp parcel/MTViewController.h fail"
        "shell/A.cpp account/LoginViewController.h fail"
        "shell/A.cpp platform/render/Renderer.h fail"
        "shell/main.cpp platform/render/Renderer.h pass"
        "parcel/A.cpp account/LoginViewController.h pass"
        "parcel/A.cpp platform/window/WindowHost.h fail"
        "parcel/A.cpp ../account/X.h fail"
        "server/A.cpp service/kxCurl.h fail"
        "server/A.cpp BuildSettings.h pass"
        "platform/newlayer/A.cpp platform/foundation/Json.h fail"
    )
    local tmp failures=0
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' RETURN
    for c in "${cases[@]}"; do
        read -r file inc expect <<<"$c"
        rm -rf "${tmp:?}"/*
        mkdir -p "$tmp/$(dirname "$file")"
        printf '#include <string>\n#include "%s"\n' "$inc" >"$tmp/$file"
        local got=pass
        check "$tmp" >/dev/null || got=fail
        if [ "$got" != "$expect" ]; then
            echo "self-test: $file including $inc: expected $expect, got $got"
            failures=1
        fi
    done
    [ "$failures" -eq 0 ] && echo "check-layering self-test: ${#cases[@]} cases passed"
    return "$failures"
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
else
    root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
    if check "$root"; then
        echo "check-layering: every include follows the layers"
    else
        echo "check-layering: wrong include arrows above (see Layers in README.md)" >&2
        exit 1
    fi
fi
