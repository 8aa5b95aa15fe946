#!/usr/bin/env bash
# The Standalone's command line, and its start where no window can open: --help
# and -h print the usage and end well, display or not; without DISPLAY, on a
# display nobody serves and on a server that refuses the connection, it says in
# one line that it needs an X display and ends with exit code 1 at once.
#
#   standalone-command-line.sh STANDALONE WORK
set -u
standalone="$1" work="$2"

source "$(dirname "$0")/host-run.sh"
hosts_begin "Standalone: command line and no display"
rm -rf "$work"
mkdir -p "$work"
hosts_home "$work"
hosts_require Xvfb xauth

# A server that lets in only the clients that hold its cookie, which the
# Standalone does not.
xauth -f "$work/cookies" add :0 . "$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')" > "$work/xauth.log" 2>&1 \
    || hosts_abort "a cookie for the refusing server is made" "$work/xauth.log"
: > "$work/no-cookies"
hosts_start_xvfb "$work" -auth "$work/cookies"
refusing=$DISPLAY
unset DISPLAY

# A display number that no server holds.
absent=""
for number in $(seq 900 999); do
    if [[ ! -e "/tmp/.X$number-lock" && ! -e "/tmp/.X11-unix/X$number" ]]; then
        absent=":$number"
        break
    fi
done
[[ -n "$absent" ]] || hosts_abort "a display number no server holds is found"

# expect NAME CODE OUT ERR ENVIRONMENT... -- ARGUMENT...: the Standalone, started
# by env with the ENVIRONMENT and the ARGUMENTs, ends with CODE; its output holds
# OUT, and its error output ends with the line ERR, the only one of the
# Standalone's own (Xlib may say more before it); a stream whose text is "" stays
# empty. OUT and ERR are extended regular expressions.
expect ()
{
    local name="$1" code="$2" out="$3" err="$4" environment=() ended=0 pid
    shift 4
    while [[ "$1" != "--" ]]; do
        environment+=("$1")
        shift
    done
    shift
    env "${environment[@]}" "$standalone" "$@" > "$work/$name.out" 2> "$work/$name.err" 3>&- 4>&- &
    pid=$!
    hosts_pids+=("$pid")
    hosts_wait "$pid" 10 || ended=$?
    local what="$name: exit code $code"
    [[ -n "$out" ]] && what+=", the usage on the output" || what+=", no output"
    [[ -n "$err" ]] && what+=", one line of its own on the error output" || what+=", no error output"

    local own_lines
    own_lines=$(grep -c '^Ruvello' "$work/$name.err")
    if (( ended == code )) \
       && { [[ -z "$out" && ! -s "$work/$name.out" ]] || { [[ -n "$out" ]] && grep -qE -- "$out" "$work/$name.out"; }; } \
       && { [[ -z "$err" && ! -s "$work/$name.err" ]] || { [[ -n "$err" ]] && (( own_lines == 1 )) && tail -n 1 "$work/$name.err" | grep -qxE -- "$err"; }; }; then
        hosts_ok "$what"
        [[ -s "$work/$name.err" ]] && sed 's/^/            /' "$work/$name.err"
        true
    else
        hosts_failed "$what (exit code $ended)" "$work/$name.out" "$work/$name.err"
    fi
}

usage='^usage: Ruvello \[--bpm N\]'
needs_display='Ruvello: an X display is needed to open the window, and'

expect help-without-display 0 "$usage" "" -u DISPLAY -- --help
expect h-without-display 0 "$usage" "" -u DISPLAY -- -h
expect help-among-others 0 "$usage" "" DISPLAY="$absent" -- --bpm 90 --help
expect no-display 1 "" "$needs_display DISPLAY is not set" -u DISPLAY --
expect empty-display 1 "" "$needs_display DISPLAY is not set" DISPLAY= --
expect absent-display 1 "" "$needs_display the display '$absent' cannot be opened" DISPLAY="$absent" -- --bpm 90
expect refusing-display 1 "" "$needs_display the display '$refusing' cannot be opened" \
    DISPLAY="$refusing" XAUTHORITY="$work/no-cookies" --
hosts_finish
