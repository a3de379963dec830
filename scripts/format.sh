#!/usr/bin/env bash
# Lays out our C++ sources as .clang-format says (every .h and .cpp that git tracks).
# --check changes nothing and fails, naming the places, where a file is laid out otherwise.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [ "${1:-}" = "--check" ]; then
    git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
else
    git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format -i
fi
