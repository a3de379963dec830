#!/usr/bin/env bash
# What an open editor costs: the share of one core that quillhost uses while the plug-in's window
# stays open for N seconds, less the share of the same command without the window (the host's own
# loop, and the audio when playing), and the resident memory the window adds. Nothing playing
# and with a transport playing (factory preset 2 at 120 BPM), collapsed and expanded, 1100 and
# 2200 wide. Each run is pinned to one core. A round runs the host without the window and then
# each size with it, so that every figure is taken against the host's own share in the same spell
# of the machine; a case's figure is the median over the rounds of its difference within a round.
#
#     scripts/editor-cpu.sh [--seconds N] [--runs R] [--core C] [--build DIR] [--bundle PATH]
#                           [--quillhost PATH]
#
# Defaults: 20 s, 1 round (--runs), core 2, build/release (its quillhost and its bundle).
# --bundle measures another build of the plug-in with the same host, e.g. an older one to compare
# against. Needs xvfb-run when there is no display.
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
        -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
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

# The median of numbers given one a line.
median() {
    sort -g | awk '{ v[NR] = $0 } END { print v[int((NR + 1) / 2)] }'
}

# Of the runs of size `$1` (an index of `widths`) in `rows`, the median of an awk expression
# `$2` of their lines: $2 and $3 the share and MiB with the window, $4 and $5 without it.
figure() {
    printf '%s' "$rows" | awk -v i="$1" "\$1 == i { $2 }" | median
}

widths=(1100 1100 2200 2200)
states=(collapsed expanded collapsed expanded)
echo "editor CPU in % of one core over $seconds s, core $core, median of $runs round(s)"
echo "bundle: $bundle"
printf '%-10s %-12s %8s %10s %8s %12s\n' "transport" "window" "with" "without" "editor" \
    "editor MiB"
for mode in still playing; do
    play=()
    [ "$mode" = playing ] && play=(--play --preset=2 --tempo=120)
    # A line a run with the window: the size's index, the share and MiB with the window, then
    # those of the round's run without it.
    rows=""
    for _ in $(seq "$runs"); do
        read -r without withoutMiB <<<"$(share --no-window "${play[@]}")"
        for i in "${!widths[@]}"; do
            window=()
            [ "${widths[i]}" != 1100 ] && window+=(--width="${widths[i]}") # it opens 1100 wide
            [ "${states[i]}" = expanded ] && window+=(--expanded)
            read -r with withMiB <<<"$(share "${window[@]}" "${play[@]}")"
            rows+="$i $with $withMiB $without $withoutMiB"$'\n'
        done
    done
    for i in "${!widths[@]}"; do
        width=${widths[i]}
        height=$(( width * $([ "${states[i]}" = expanded ] && echo 892 || echo 504) / 1100 ))
        # shellcheck disable=SC2016 # the expressions are awk's
        printf '%-10s %-12s %8s %10s %8s %12s\n' "$mode" "$width x $height" \
            "$(figure "$i" 'print $2')" "$(figure "$i" 'print $4')" \
            "$(figure "$i" 'printf "%.2f\n", $2 - $4')" "$(figure "$i" 'printf "%.1f\n", $3 - $5')"
    done
done
