# Sourced by the Windows tests that run a window under Wine: Wine needs a
# display even for a program that draws offscreen. start_private_display
# FOLDER SCREEN starts Xvfb on the first free display at SCREEN (such as
# 1280x800x24), adds its pid to the caller's pids, and exports DISPLAY; it
# ends the test through the caller's fail when the server does not start.
start_private_display() {
  local folder=$1 screen=$2
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  [ -s "$folder/display" ] || fail "Xvfb did not start"
  DISPLAY=:$(cat "$folder/display")
  export DISPLAY
}
