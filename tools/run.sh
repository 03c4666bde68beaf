#!/bin/bash
# Usage: run.sh PROGRAM FOLDER
# Starts Parlino with FOLDER as its working folder, with the local Apertium engine answering on
# 127.0.0.1:2737. An engine that already answers there is used and left running; otherwise one
# is started here and stopped again when Parlino ends. When another program holds the port,
# Parlino is not started: its Apertium service would send the user's text to that program.
# PARLINO_APERTIUM_PORT names another port to look at (the script's tests use it).
program=$(realpath "$1")
folder=$2
port=${PARLINO_APERTIUM_PORT:-2737}
url="http://127.0.0.1:$port/listPairs"
modes=/usr/share/apertium/modes

if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "Parlino needs a desktop: set DISPLAY or WAYLAND_DISPLAY, or start it as 'xvfb-run -a $1'."
  exit 1
fi

sh "$(dirname "$0")/prepare-run-folder.sh" "$program" "$folder" || exit 1

# Who answers /listPairs: "engine" when it is Apertium's (its answer carries responseData),
# "none" when nothing takes the connection, "other" for anything else.
who_answers() {
  body=$(curl -s -m 2 "$url")
  case $? in
    0) case "$body" in *'"responseData"'*) echo engine ;; *) echo other ;; esac ;;
    7) echo none ;;
    *) echo other ;;
  esac
}

answers() {
  [ "$(who_answers)" = engine ]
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

holder=$(who_answers)
if [ "$holder" = engine ]; then
  echo "Using the Apertium engine that already answers on 127.0.0.1:$port."
elif [ "$holder" = other ]; then
  echo "Another program holds 127.0.0.1:$port, where the Apertium engine should answer: /listPairs there"
  echo "is not the engine's. Parlino is not started, since its Apertium service would send your text"
  echo "to that program. Stop it ('ss -ltnp sport = :$port' names it) and run this again."
  exit 1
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
