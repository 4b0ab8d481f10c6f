# Sourced by the window benchmarks: builds the named targets, points Qt at the offscreen
# platform, and makes a scratch folder $work (removed on exit) with a private runtime
# folder for Qt when the session has none. BUILD_DIR defaults to build/ beside bench/.
#   source "$here/lib/window_bench.sh" TARGET...
BUILD_DIR=${BUILD_DIR:-$here/../build}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD_DIR" --target "$@" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
