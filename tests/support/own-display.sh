#!/usr/bin/env bash
# Runs a test command. A test that shows windows (its name holds "OnScreen", or it is run with
# QUILL_OWN_DISPLAY=1; listing the tests is not running them) gets a virtual X server of its own for its lifetime, so that such tests
# run side by side without taking the keyboard focus from each other (JUCE closes a menu whose
# window loses the focus). Every other command runs as it is, on the display it was given.
#   own-display.sh <command> [arguments...]
set -euo pipefail

own="${QUILL_OWN_DISPLAY:-}"
if [ -z "$own" ]; then
    case " $* " in
        *--gtest_list_tests*) ;;
        *OnScreen*) own=1 ;;
    esac
fi
if [ "$own" != 1 ] || ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

# Xvfb picks a free display number itself and writes it to the pipe once it accepts clients,
# which, unlike a number chosen beforehand, cannot race with a server started beside it.
dir="$(mktemp -d)"
server=""
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap finish EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 2400x2000x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
if ! read -r -t 30 number <"$dir/display"; then
    echo "own-display.sh: the virtual X server did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
status=0
DISPLAY=":$number" "$@" || status=$?
exit "$status"
