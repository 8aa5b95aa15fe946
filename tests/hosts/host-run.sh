# Shared by the real-host runs (sourced, not run).
#
# Each run gets a HOME and a temp folder of its own under its work folder, so
# that no host reads or writes the user's settings, caches or plug-in folders.
# Every process a run starts is recorded by its id and ended when the run exits,
# however it exits. A check prints "ok" or "FAILED" with what it saw; a host that
# does not start fails the run with its log shown.

set -u

hosts_pids=()
hosts_failures=0
hosts_started_at=$(date +%s.%N)

hosts_cleanup ()
{
    local pid
    for pid in "${hosts_pids[@]}"; do
        kill -TERM "$pid" 2> /dev/null || true
    done
    for pid in "${hosts_pids[@]}"; do
        for _ in $(seq 50); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    hosts_pids=()
}

trap hosts_cleanup EXIT
trap 'exit 130' INT TERM

# hosts_home FOLDER: a fresh private HOME and temp folder below FOLDER.
hosts_home ()
{
    export HOME="$1/home"
    export TMPDIR="$1/tmp"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_RUNTIME_DIR="$1/runtime"
    rm -rf "$HOME" "$TMPDIR" "$XDG_RUNTIME_DIR"
    mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
}

# hosts_start LOG COMMAND...: starts COMMAND in the background with its output
# in LOG and records its id in hosts_last_pid. It does not inherit the pipes a
# run keeps open on descriptors 3 and 4 to drive a host's console.
hosts_start ()
{
    local log="$1"
    shift
    "$@" > "$log" 2>&1 3>&- 4>&- &
    hosts_last_pid=$!
    hosts_pids+=("$hosts_last_pid")
}

# hosts_wait PID SECONDS: waits for PID to end; returns its exit code, or 124
# after ending it when it outlives SECONDS.
hosts_wait ()
{
    local pid="$1" limit="$2" waited=0
    while kill -0 "$pid" 2> /dev/null; do
        if (( waited >= limit * 10 )); then
            kill -TERM "$pid" 2> /dev/null || true
            sleep 1
            kill -KILL "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null
            return 124
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    wait "$pid"
}

# hosts_require PROGRAM...: aborts the run when a program is not installed.
hosts_require ()
{
    local program
    for program in "$@"; do
        command -v "$program" > /dev/null || hosts_abort "$program is installed"
    done
}

# hosts_start_jackd FOLDER: a JACK server of the run's own, by name, on the dummy
# backend, so that no other JACK user meets the run; its id in hosts_jackd_pid.
hosts_start_jackd ()
{
    export JACK_DEFAULT_SERVER="ruvello-hosts-$$"
    export JACK_NO_AUDIO_RESERVATION=1
    hosts_start "$1/jackd.log" jackd --no-realtime -d dummy -r 48000 -p 1024
    hosts_jackd_pid=$hosts_last_pid
    if timeout 20 jack_wait -w -t 15 > "$1/jack_wait.log" 2>&1 && kill -0 "$hosts_jackd_pid" 2> /dev/null; then
        hosts_ok "jackd runs on the dummy backend (server $JACK_DEFAULT_SERVER)"
    else
        hosts_abort "jackd started on the dummy backend" "$1/jackd.log" "$1/jack_wait.log"
    fi
}

# hosts_play_into FOLDER WAV PORT_1 PORT_2: plays WAV on JACK into the two ports.
# The player waits on a FIFO until it is connected, so the file plays from its
# start; hosts_last_pid is the player's.
hosts_play_into ()
{
    local folder="$1" wav="$2" player_pid
    mkfifo "$folder/play.in"
    exec 4<> "$folder/play.in"
    sndfile-jackplay -w "$wav" < "$folder/play.in" > "$folder/jackplay.log" 2>&1 3>&- 4>&- &
    player_pid=$!
    hosts_pids+=("$player_pid")
    hosts_wait_for_ports 10 "$player_pid" "$folder/jackplay.log" jackplay:out_1 jackplay:out_2
    jack_connect jackplay:out_1 "$3" && jack_connect jackplay:out_2 "$4" \
        || hosts_abort "the player is connected to $3 and $4" "$folder/jackplay.log"
    echo >&4
    hosts_last_pid=$player_pid
}

# hosts_wait_for_ports SECONDS PID LOG PORT...: until JACK lists every PORT,
# failing when PID ends first or the time runs out.
hosts_wait_for_ports ()
{
    local seconds="$1" pid="$2" log="$3"
    shift 3
    local tries=$((seconds * 10)) port missing
    while (( tries-- > 0 )); do
        kill -0 "$pid" 2> /dev/null || hosts_abort "the client started and registered $* (it exited)" "$log"
        missing=0
        for port in "$@"; do
            jack_lsp 2> /dev/null | grep -qxF "$port" || missing=1
        done
        (( missing == 0 )) && return 0
        sleep 0.1
    done
    hosts_abort "the client registered $* within $seconds s" "$log"
}

# hosts_start_xvfb FOLDER [ARGUMENT...]: an X server of the run's own, with these
# further arguments; sets DISPLAY. Display numbers start far above 0, where the
# framework looks when DISPLAY is unset. A number another server holds makes Xvfb
# exit; the next one is tried. Xvfb names its number on a descriptor once it
# listens, so the display is surely the run's.
hosts_start_xvfb ()
{
    local folder="$1" display_file="$1/xvfb.display" attempt display xvfb_pid
    shift
    for attempt in $(seq 0 19); do
        display=$(( 100 + ($$ + attempt * 41) % 800 ))
        [[ -e "/tmp/.X$display-lock" ]] && continue
        rm -f "$display_file"
        hosts_start "$folder/xvfb.log" sh -c 'display_file="$0" display="$1"; shift
            exec Xvfb ":$display" -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp "$@" 5> "$display_file"' \
            "$display_file" "$display" "$@"
        xvfb_pid=$hosts_last_pid
        for _ in $(seq 100); do
            if [[ -s "$display_file" ]]; then
                hosts_ok "Xvfb runs on :$display"
                export DISPLAY=":$display"
                return 0
            fi
            kill -0 "$xvfb_pid" 2> /dev/null || break
            sleep 0.1
        done
    done
    hosts_abort "Xvfb starts" "$folder/xvfb.log"
}

hosts_show_log ()
{
    local log
    for log in "$@"; do
        echo "---- $log"
        if [[ -f "$log" ]]; then
            tail -n 80 "$log" | sed 's/^/    /'
        else
            echo "    (no log written)"
        fi
    done
    echo "----"
}

hosts_ok ()
{
    echo "  ok      $*"
}

# hosts_failed DESCRIPTION [LOG...]: a failed check, with the logs that explain it.
hosts_failed ()
{
    local what="$1"
    shift
    echo "  FAILED  $what"
    (( $# > 0 )) && hosts_show_log "$@"
    hosts_failures=$((hosts_failures + 1))
}

# hosts_check DESCRIPTION COMMAND...: runs COMMAND; ok when it succeeds.
hosts_check ()
{
    local what="$1"
    shift
    if "$@"; then
        hosts_ok "$what"
    else
        hosts_failed "$what"
    fi
}

# hosts_abort DESCRIPTION [LOG...]: a failure after which the run cannot go on.
hosts_abort ()
{
    hosts_failed "$@"
    hosts_finish
}

hosts_finish ()
{
    local seconds
    seconds=$(awk -v from="$hosts_started_at" -v to="$(date +%s.%N)" 'BEGIN { printf "%.1f", to - from }')
    if (( hosts_failures == 0 )); then
        echo "== $hosts_run: passed in $seconds s"
        exit 0
    fi
    echo "== $hosts_run: FAILED ($hosts_failures failed) in $seconds s"
    exit 1
}

hosts_begin ()
{
    hosts_run="$1"
    echo "== $hosts_run"
}
