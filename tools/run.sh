#!/bin/bash
# Usage: run.sh PROGRAM FOLDER
# Starts Parlino with FOLDER as its working folder, with the local Apertium engine answering on
# 127.0.0.1:2737. An engine that already answers there is used and left running; otherwise one
# is started here and stopped again when Parlino ends. When another program holds the port,
# Parlino is not started: its Apertium service would send the user's text to that program.
# PARLINO_APERTIUM_PORT names another port to look at (the script's tests use it).
# The same for the dictionary server dictd on 127.0.0.1:2628 (PARLINO_DICT_PORT): one that
# answers there is used, else one is started with the installed dictionaries and stopped at the
# end, and a port held by another program stops the start.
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

dict_answers() {
  [ "$(who_answers_dict)" = dictd ]
}

# Waits until CHECK (a function) says the server started as PID answers; NAME and LOG go into
# what is said. Fails when the server ends first.
wait_for() {
  name=$1 pid=$2 log=$3 check=$4
  waited=0
  until $check; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$name ended without answering; its last words ($log):"
      tail -n 5 "$log"
      return 1
    fi
    waited=$((waited + 1))
    if [ "$waited" -eq 60 ]; then
      echo "$name has not answered for 30 s; still waiting (see $log, Ctrl+C gives up)."
    fi
    sleep 0.5
  done
  echo "$name answers."
}

dict_port=${PARLINO_DICT_PORT:-2628}

# Who answers on the dictionary port: "dictd" when a DICT server greets (220), "none" when
# nothing takes the connection, "other" for anything else.
who_answers_dict() {
  greeting=$(curl -s -m 2 "dict://127.0.0.1:$dict_port/show:db")
  case $? in
    0) case "$greeting" in 220*) echo dictd ;; *) echo other ;; esac ;;
    7) echo none ;;
    *) echo other ;;
  esac
}

engine=""
dictd_pid=""
stop_engine() {
  if [ -n "$engine" ]; then
    # The engine runs in a process group of its own with the translation pipelines it starts.
    kill -TERM -- "-$engine" 2>/dev/null
    wait "$engine" 2>/dev/null
    engine=""
  fi
  if [ -n "$dictd_pid" ]; then
    # dictd serves each look-up from a child in its process group.
    kill -TERM -- "-$dictd_pid" 2>/dev/null
    wait "$dictd_pid" 2>/dev/null
    dictd_pid=""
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
  wait_for "The Apertium engine" "$engine" "$log" answers || { engine=""; exit 1; }
fi

dict_holder=$(who_answers_dict)
if [ "$dict_holder" = dictd ]; then
  echo "Using the dictionary server that already answers on 127.0.0.1:$dict_port."
elif [ "$dict_holder" = other ]; then
  echo "Another program holds 127.0.0.1:$dict_port, where the dictionary server dictd should answer: it"
  echo "does not greet as a DICT server. Parlino is not started, since its dictionary service would send"
  echo "your words to that program. Stop it ('ss -ltnp sport = :$dict_port' names it) and run this again."
  exit 1
elif [ ! -x /usr/sbin/dictd ]; then
  echo "dictd is not installed (make deps installs it): Parlino starts without its dictionary."
else
  dict_log="$folder/dictd.log"
  echo "Starting the dictionary server on 127.0.0.1:$dict_port (log: $dict_log)..."
  # In the foreground (nodetach) it logs to its standard error; as root it drops to the user dictd.
  setsid /usr/sbin/dictd -d nodetach --listen-to 127.0.0.1 -p "$dict_port" -c /etc/dictd/dictd.conf \
    --pid-file "$folder/dictd.pid" > "$dict_log" 2>&1 &
  dictd_pid=$!
  wait_for "The dictionary server" "$dictd_pid" "$dict_log" dict_answers || { dictd_pid=""; exit 1; }
fi

cd "$folder" && "$program"
