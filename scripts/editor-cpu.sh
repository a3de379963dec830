#!/usr/bin/env bash
# What an open editor costs: the share of one core that quillhost uses while the plug-in's window
# stays open for N seconds, less the share of the same command without the window (the host's own
# loop, and the audio when playing), and the resident memory the window adds. Nothing playing
# and with a transport playing (factory preset 2 at 120 BPM), collapsed and expanded, 1100 and
# 2200 wide. Each run is pinned to one core; the figure of a case is the median of its runs.
#
#     scripts/editor-cpu.sh [--seconds N] [--runs R] [--core C] [--build DIR] [--bundle PATH]
#                           [--quillhost PATH]
#
# Defaults: 20 s, 1 run, core 2, build/release (its quillhost and its bundle). --bundle measures
# another build of the plug-in with the same host, e.g. an older one to compare against. Needs
# xvfb-run when there is no display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

seconds=20
runs=1
core=2
build="$root/build/release"
bundle=""
host=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --core) core="$2"; shift 2 ;;
        --build) build="$2"; shift 2 ;;
        --bundle) bundle="$2"; shift 2 ;;
        --quillhost) host="$2"; shift 2 ;;
        -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
host="${host:-$build/tools/quillhost}"
bundle="${bundle:-$build/QUILLSTREAM_artefacts/Release/VST3/QUILLSTREAM.vst3}"
[ -x "$host" ] || { echo "no quillhost at $host (build the quillhost target)" >&2; exit 1; }
[ -d "$bundle" ] || { echo "no bundle at $bundle (build QUILLSTREAM_VST3)" >&2; exit 1; }

# Without a display, run the whole measurement under one virtual one, large enough for the editor
# at twice its design size.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 2400x2000x24" "$0" --seconds "$seconds" --runs "$runs" \
        --core "$core" --build "$build" --bundle "$bundle" --quillhost "$host"
fi

# One quillhost run pinned to the core; prints its share of a core and its resident MiB.
share() {
    taskset -c "$core" "$host" --editor "$bundle" --seconds="$seconds" "$@" |
        sed -n -e 's/^cpu: *\([0-9.]*\) %.*/\1/p' -e 's/^memory: *\([0-9.]*\) MiB.*/\1/p' |
        paste -sd' '
}

# The median of a case's runs (its share of a core), with the memory of that run.
median() {
    local values=()
    for _ in $(seq "$runs"); do values+=("$(share "$@")"); done
    printf '%s\n' "${values[@]}" | sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'
}

echo "editor CPU in % of one core over $seconds s, core $core, median of $runs run(s)"
echo "bundle: $bundle"
printf '%-10s %-12s %8s %10s %8s %12s\n' "transport" "window" "with" "without" "editor" \
    "editor MiB"
for mode in still playing; do
    play=()
    [ "$mode" = playing ] && play=(--play --preset=2 --tempo=120)
    read -r without withoutMiB <<<"$(median --no-window "${play[@]}")"
    for size in "1100 collapsed" "1100 expanded" "2200 collapsed" "2200 expanded"; do
        set -- $size
        extra=()
        [ "$1" != 1100 ] && extra+=(--width="$1") # the editor opens 1100 wide
        [ "$2" = expanded ] && extra+=(--expanded)
        height=$([ "$2" = expanded ] && echo $(( $1 * 892 / 1100 )) || echo $(( $1 * 504 / 1100 )))
        read -r with withMiB <<<"$(median "${extra[@]}" "${play[@]}")"
        net="$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.2f", a - b }')"
        mib="$(awk -v a="$withMiB" -v b="$withoutMiB" 'BEGIN { printf "%.1f", a - b }')"
        printf '%-10s %-12s %8s %10s %8s %12s\n' "$mode" "$1 x $height" "$with" "$without" \
            "$net" "$mib"
    done
done
