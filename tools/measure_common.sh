# Shared by the measuring scripts: the game to measure, a scratch folder, and an X server of
# our own (Xvfb) when a real window is wanted.
#   source tools/measure_common.sh; need_x 1080x1920
# (a script that measures the games given on its command line checks the first of them here)
game=${SANSHI:-build-rel/app/sanshi}
[ -z "${SANSHI:-}" ] && [ -n "${1:-}" ] && [ -x "$1" ] && [ ! -d "$1" ] && game=$1
[ -x "$game" ] || { echo "no game at $game (set SANSHI=path, Release build recommended)" >&2; exit 1; }
scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# need_x WxH: a private Xvfb screen of that size on a display number nobody uses.
need_x() {
  command -v Xvfb >/dev/null || {
    echo "measuring in a window needs Xvfb (apt-get install xvfb)" >&2
    exit 2
  }
  local n=${XVFB_FROM:-90}
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 "${1}x24" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  export DISPLAY=":$n"
  unset SDL_VIDEODRIVER
}

# consent_given GAME: the flag that tells GAME the privacy policy was agreed to (a fresh data
# folder would show it first), or nothing for an older build that has no such flag and asks none.
consent_given() {
  "$1" --help 2>/dev/null | grep -q -- --consent-given && echo --consent-given
  return 0
}

# run_game ARGS...: one run with fresh save files; its output in $scratch/out, its log in $scratch/log.
run_game() {
  rm -rf "$scratch/data"
  "$game" --verbose --mute $(consent_given "$game") --data-dir "$scratch/data" "$@" >"$scratch/out" 2>"$scratch/log"
}
