#!/bin/bash
# Usage: run.sh PROGRAM FOLDER
# Starts Parlino with FOLDER as its working folder, with the local Apertium engine answering on
# 127.0.0.1:2737. An engine that already answers there is used and left running; otherwise one
# is started here and stopped again when Parlino ends.
program=$(realpath "$1")
folder=$2
port=2737
url="http://127.0.0.1:$port/listPairs"
modes=/usr/share/apertium/modes

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "Parlino needs a desktop: set DISPLAY or WAYLAND_DISPLAY, or start it as 'xvfb-run -a $1'."
  exit 1
fi

sh "$(dirname "$0")/prepare-run-folder.sh" "$program" "$folder" || exit 1

answers() {
  curl -s -o /dev/null -m 2 "$url"
}

engine=""
stop_engine() {
  if [ -n "$engine" ]; then
    # The engine runs in a process group of its own with the translation pipelines it starts.
    kill -TERM -- "-$engine" 2>/dev/null
    wait "$engine" 2>/dev/null
    engine=""
  fi
}
trap stop_engine EXIT
trap 'exit 130' INT TERM HUP

if answers; then
  echo "Using the Apertium engine that already answers on 127.0.0.1:$port."
elif ! command -v apertium-apy > /dev/null; then
  echo "apertium-apy is not installed (make deps installs it): Parlino starts without its offline engine."
else
  log="$folder/apertium-apy.log"
  echo "Starting the Apertium engine on 127.0.0.1:$port (log: $log)..."
  setsid apertium-apy -p "$port" "$modes" > "$log" 2>&1 &
  engine=$!
  waited=0
  until answers; do
    if ! kill -0 "$engine" 2>/dev/null; then
      engine=""
      echo "The Apertium engine ended without answering; its last words ($log):"
      tail -n 5 "$log"
      exit 1
    fi
    waited=$((waited + 1))
    if [ "$waited" -eq 60 ]; then
      echo "The Apertium engine has not answered for 30 s; still waiting (see $log, Ctrl+C gives up)."
    fi
    sleep 0.5
  done
  echo "The Apertium engine answers."
fi

cd "$folder" && "$program"
