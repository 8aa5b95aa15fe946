#!/usr/bin/env bash
# The Standalone, in a real X window on a JACK server of its own (dummy backend),
# quits cleanly by its close button, SIGTERM and SIGINT, and keeps what the user
# left: each run changes a value in the editor and quits; the settings file then
# holds the window's place, the audio on JACK and every value so far, and the
# next run starts on JACK with them. A last run changes nothing, so what it saves
# is what it restored.
#
#   standalone-quit.sh STANDALONE WORK TOOL
set -u
standalone="$1" work="$2" tool="$3"

source "$(dirname "$0")/host-run.sh"
source "$(dirname "$0")/standalone-run.sh"
hosts_begin "Standalone: quitting keeps the settings"
rm -rf "$work"
mkdir -p "$work"
hosts_home "$work"
hosts_require jackd jack_wait jack_lsp Xvfb xwininfo xdotool

settings="$HOME/.config/Ruvello.settings"
"$tool" standalone-settings "$settings" || hosts_abort "the Standalone's settings are written"
hosts_ok "settings: JACK on the system ports, the plug-in's defaults"

hosts_start_jackd "$work"
hosts_start_xvfb "$work"

# The read-outs' design rectangles.
input_readout=(133 930 71 20)
mix_readout=(576 930 71 20)
output_readout=(1020 930 70 20)

# start RUN: the Standalone, with its editor open and its ports on JACK, the
# device its settings name. SIGINT is a background job's to ignore; the
# Standalone gets it back as a terminal would give it.
start ()
{
    run="$1"
    # The Standalone writes its window's place as it quits: without it in the
    # file, a place there afterwards shows that this run wrote the file.
    sed -i '/name="window[XY]"/d' "$settings"
    hosts_start "$work/$run.log" env --default-signal=INT "$standalone"
    app_pid=$hosts_last_pid
    standalone_wait_for_editor "$app_pid" "$work/$run.log"
    hosts_wait_for_ports 30 "$app_pid" "$work/$run.log" Ruvello:in_1 Ruvello:in_2 Ruvello:out_1 Ruvello:out_2
    hosts_ok "$run: the editor is open and the Standalone is on JACK"
}

# set_value READOUT_RECTANGLE... TEXT: types TEXT into a read-out and commits it.
set_value ()
{
    local x y w h
    read -r x y w h <<< "$(standalone_readout "$1" "$2" "$3" "$4")"
    standalone_readout_open "$x" "$y" "$w" "$h"
    standalone_readout_type "$5"
    xdotool key Return
}

# quits ASSIGNMENT...: the Standalone ends by itself with exit code 0, leaves
# JACK, and its settings hold these values.
quits ()
{
    local code=0 tries=100
    while kill -0 "$app_pid" 2> /dev/null && (( tries-- > 0 )); do
        sleep 0.1
    done
    kill -0 "$app_pid" 2> /dev/null && import -window root "$work/$run.png" 2> /dev/null
    hosts_wait "$app_pid" 20 || code=$?
    if (( code == 0 )); then
        hosts_ok "$run: the Standalone quit with exit code 0"
    else
        hosts_failed "$run: the Standalone quit with exit code 0 (it ended with $code; the screen in $work/$run.png)" "$work/$run.log"
    fi
    local tries=50
    while jack_lsp 2> /dev/null | grep -q '^Ruvello:'; do
        (( tries-- > 0 )) || { hosts_failed "$run: the Standalone left JACK"; break; }
        sleep 0.1
    done
    "$tool" standalone-saved "$settings" "$@" > "$work/$run.saved.log" 2>&1
    local saved=$?
    sed "s/^/  $run: /" "$work/$run.saved.log"
    (( saved == 0 )) || hosts_failures=$((hosts_failures + 1))
}

start close-button
set_value "${mix_readout[@]}" 37
standalone_click_close "$app_pid" "$work/$run.png"
quits mix=37

# A signal while the Options menu is open: the menu goes and the Standalone quits.
# Ending the menu with Escape, the SIGINT run quits from the editor alone.
start sigterm
set_value "${input_readout[@]}" -6
standalone_open_menu "$app_pid" "$work/$run.log" "$work/$run.png"
kill -TERM "$app_pid"
quits mix=37 input=-6

start sigint
set_value "${output_readout[@]}" 4
standalone_open_menu "$app_pid" "$work/$run.log" "$work/$run.png"
xdotool key Escape
kill -INT "$app_pid"
quits mix=37 input=-6 output=4

start restart
kill -TERM "$app_pid"
quits mix=37 input=-6 output=4

hosts_finish
