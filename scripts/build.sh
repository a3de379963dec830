#!/usr/bin/env bash
# Builds QUILLSTREAM in Release and installs the plug-in into ~/.vst3.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"

build="${QUILL_BUILD_DIR:-$root/build/release}"
jobs="${QUILL_JOBS:-$(nproc)}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCHMARKS=OFF
cmake --build "$build" --parallel "$jobs"

# JUCE puts the bundle under QUILLSTREAM_artefacts/<build type>/VST3/.
bundle="$(find "$build" -type d -name 'QUILLSTREAM.vst3' -path '*/Release/VST3/*' -prune | head -n 1)"
if [ -z "$bundle" ]; then
    echo "The build made no QUILLSTREAM.vst3 under $build" >&2
    exit 1
fi
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/QUILLSTREAM.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/QUILLSTREAM.vst3"
