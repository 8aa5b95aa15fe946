#!/usr/bin/env bash
# The Standalone on a JACK server of its own with the dummy backend: set up in its
# settings file for JACK with the "Tape Stop" mode, started with a tempo, it plays
# a tone through and is recorded, as the jalv run does.
#
#   standalone-jack.sh STANDALONE WORK TOOL BPM SPEED_BEATS REFRESH_BEATS
set -u
standalone="$1" work="$2" tool="$3" bpm="$4" speed_beats="$5" refresh_beats="$6"

source "$(dirname "$0")/host-run.sh"
hosts_begin "Standalone on JACK at $bpm BPM"
rm -rf "$work"
mkdir -p "$work"
hosts_home "$work"
hosts_require jackd jack_wait jack_lsp jack_connect jack_rec sndfile-jackplay Xvfb

# The recording starts once the tone runs and ends before it does, so that every
# speed cycle in it plays the tone.
tone_seconds=10
record_seconds=8

"$tool" write-tone "$work/input.wav" "$tone_seconds" 440 -12 || hosts_abort "the input tone is written"
"$tool" standalone-settings "$HOME/.config/Ruvello.settings" "mode=Tape Stop" \
    || hosts_abort "the Standalone's settings are written"
hosts_ok "settings: JACK on the system ports, input not muted, mode Tape Stop"

hosts_start_jackd "$work"
hosts_start_xvfb "$work"

hosts_start "$work/standalone.log" "$standalone" --bpm "$bpm"
app_pid=$hosts_last_pid
hosts_wait_for_ports 30 "$app_pid" "$work/standalone.log" Ruvello:in_1 Ruvello:in_2 Ruvello:out_1 Ruvello:out_2
hosts_ok "the Standalone registered its ports on JACK"

hosts_play_into "$work" "$work/input.wav" Ruvello:in_1 Ruvello:in_2
player_pid=$hosts_last_pid
sleep 1

hosts_start "$work/jack_rec.log" jack_rec -f "$work/recording.wav" -d "$record_seconds" -b 32 Ruvello:out_1 Ruvello:out_2
hosts_wait "$hosts_last_pid" $((record_seconds + 10)) || hosts_failed "jack_rec recorded the Standalone's output (exit code $?)" "$work/jack_rec.log"
hosts_wait "$player_pid" $((tone_seconds + 10)) || hosts_failed "sndfile-jackplay played the tone (exit code $?)" "$work/jackplay.log"
exec 4>&-

kill -0 "$app_pid" 2> /dev/null && hosts_ok "the Standalone ran throughout" \
    || hosts_failed "the Standalone ran throughout" "$work/standalone.log"
kill -0 "$hosts_jackd_pid" 2> /dev/null && hosts_ok "jackd ran throughout" || hosts_failed "jackd ran throughout" "$work/jackd.log"

[[ -s "$work/recording.wav" ]] || hosts_abort "jack_rec wrote the recording" "$work/jack_rec.log"
"$tool" tape-stop "$work/input.wav" "$work/recording.wav" "$bpm" "$speed_beats" "$refresh_beats" | sed 's/^/  /'
(( PIPESTATUS[0] == 0 )) || hosts_failures=$((hosts_failures + 1))
hosts_finish
