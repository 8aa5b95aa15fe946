#!/usr/bin/env bash
# The LV2 bundle in lilv's tools and in jalv on a JACK server of its own with the
# dummy backend.
#
#   jalv-lv2.sh discovery LV2_BUNDLE WORK TOOL SOURCE_DIR URI
#       lv2ls finds the URI; lv2info lists the ports, the latency port and one
#       bypass ("enabled") port
#   jalv-lv2.sh play ...
#       jalv loads the plug-in with a state folder (JUCE's LV2 parameters are
#       patch parameters, which jalv sets only from a saved state), lists its
#       controls; a tone is played in with sndfile-jackplay and the output is
#       recorded with jack_rec
#   jalv-lv2.sh latency ...     the latency jalv gave JACK for its ports, from the
#       plug-in's latency port

source "$(dirname "$0")/host-run.sh"

mode="$1" bundle="$2" work="$3" tool="$4" source_dir="$5" uri="$6"
export LV2_PATH
LV2_PATH=$(dirname "$bundle")

# The values the state folder sets: an octave up, and two that change no sound
# while the transport stands (mode) or at all (pitchInput), to be seen restored.
state_values=("pitchAmt=12" "mode=Tape Stop" "pitchInput=6")
tone_seconds=4

case "$mode" in
discovery)
    hosts_begin "LV2 in lilv: lv2ls and lv2info"
    rm -rf "$work/discovery"
    mkdir -p "$work/discovery"
    hosts_home "$work/discovery"
    hosts_require lv2ls lv2info
    [[ -f "$bundle/manifest.ttl" ]] || hosts_abort "the LV2 bundle is built ($bundle)"

    if lv2ls > "$work/discovery/lv2ls.txt" 2>&1 && grep -qxF "$uri" "$work/discovery/lv2ls.txt"; then
        hosts_ok "lv2ls lists $uri"
    else
        hosts_failed "lv2ls lists $uri" "$work/discovery/lv2ls.txt"
    fi

    info="$work/discovery/lv2info.txt"
    timeout 30 lv2info "$uri" > "$info" 2>&1 || hosts_abort "lv2info describes the plug-in" "$info"

    # One line per port: index, types, symbol, name, designation.
    awk 'function last(uri) { sub(/.*[#\/]/, "", uri); return uri }
         /^\tPort [0-9]+:/ { if (p != "") print p; p = $2; key = ""; next }
         p == "" { next }
         !/^\t\t/ { key = "" }
         /^\t\t[A-Z][a-z]+:/ { key = $1 }
         key == "Type:" { p = p " " last($NF) }
         key == "Symbol:" { p = p " symbol=" $2 }
         key == "Designation:" { p = p " designation=" last($2) }
         key == "Properties:" { p = p " " last($NF) }
         END { if (p != "") print p }' "$info" > "$work/discovery/ports.txt"
    echo "          lv2info lists these ports:"
    sed 's/^/            /' "$work/discovery/ports.txt"

    count () { grep -c "$@" "$work/discovery/ports.txt" || true; }
    audio_in=$(count -E 'AudioPort.*InputPort|InputPort.*AudioPort')
    audio_out=$(count -E 'AudioPort.*OutputPort|OutputPort.*AudioPort')
    bypass=$(count 'designation=enabled\b')
    [[ "$audio_in" == 2 && "$audio_out" == 2 ]] && hosts_ok "two audio inputs and two audio outputs" \
        || hosts_failed "two audio inputs and two audio outputs ($audio_in in, $audio_out out)" "$info"
    grep -qE 'AtomPort InputPort .*designation=control\b' "$work/discovery/ports.txt" \
        && hosts_ok "an atom input for the patch parameters and the transport" || hosts_failed "an atom control input" "$info"
    latency_line=$(grep -E '^\s*Has latency:' "$info" | sed 's/^\s*//')
    [[ "$latency_line" == "Has latency:       yes, reported by port "* ]] && hosts_ok "$latency_line" \
        || hosts_failed "a latency port (lv2info: ${latency_line:-nothing})" "$info"
    [[ "$bypass" == 1 ]] && hosts_ok "exactly one bypass: the lv2:enabled port ($(grep 'designation=enabled\b' "$work/discovery/ports.txt" | grep -o 'symbol=[^ ]*'))" \
        || hosts_failed "exactly one bypass port ($bypass ports designated lv2:enabled)" "$info"
    hosts_finish
    ;;

play)
    hosts_begin "LV2 in jalv: state folder, controls, audio through the plug-in"
    run="$work/jalv"
    rm -rf "$run" "$work/input.wav" "$work/recording.wav"
    mkdir -p "$run"
    hosts_home "$run"
    hosts_require jackd jack_wait jack_lsp jack_connect jack_rec sndfile-jackplay jalv
    [[ -f "$bundle/manifest.ttl" ]] || hosts_abort "the LV2 bundle is built ($bundle)"

    "$tool" write-tone "$work/input.wav" "$tone_seconds" 440 -12 || hosts_abort "the input tone is written"
    "$tool" lv2-state "$run/state" "${state_values[@]}" || hosts_abort "the state folder is written"
    hosts_ok "state folder with ${state_values[*]}"

    hosts_start_jackd "$run"

    # jalv reads console commands from a pipe that this script holds open.
    mkfifo "$run/jalv.in"
    exec 3<> "$run/jalv.in"
    jalv -p -n ruvello -x -l "$run/state" < "$run/jalv.in" > "$run/jalv.log" 2>&1 3>&- &
    jalv_pid=$!
    hosts_pids+=("$jalv_pid")
    hosts_wait_for_ports 20 "$jalv_pid" "$run/jalv.log" ruvello:audio_in_1 ruvello:audio_in_2 ruvello:audio_out_1 ruvello:audio_out_2
    hosts_ok "jalv loaded the state folder and registered its ports"
    sleep 1
    jack_lsp -l ruvello > "$run/port-latency.txt" 2>&1

    # jalv answers on its buffered output, which is read once it has ended.
    echo controls >&3

    hosts_start "$run/jack_rec.log" jack_rec -f "$work/recording.wav" -d $((tone_seconds + 2)) -b 32 ruvello:audio_out_1 ruvello:audio_out_2
    recorder_pid=$hosts_last_pid

    hosts_play_into "$run" "$work/input.wav" ruvello:audio_in_1 ruvello:audio_in_2
    player_pid=$hosts_last_pid

    hosts_wait "$player_pid" $((tone_seconds + 10)) || hosts_failed "sndfile-jackplay played the tone (exit code $?)" "$run/jackplay.log"
    hosts_wait "$recorder_pid" $((tone_seconds + 10)) || hosts_failed "jack_rec recorded jalv's output (exit code $?)" "$run/jack_rec.log"
    exec 3>&- 4>&-
    hosts_wait "$jalv_pid" 10 || hosts_failed "jalv ended when its console closed (exit code $?)" "$run/jalv.log"
    kill -0 "$hosts_jackd_pid" 2> /dev/null && hosts_ok "jackd ran throughout" || hosts_failed "jackd ran throughout" "$run/jackd.log"

    "$tool" jalv-controls "$source_dir/parameters.tsv" "$run/jalv.log" | sed 's/^/  /'
    (( PIPESTATUS[0] == 0 )) || hosts_failures=$((hosts_failures + 1))

    [[ -s "$work/recording.wav" ]] || hosts_abort "jack_rec wrote the recording" "$run/jack_rec.log"
    "$tool" sound-comes-out "$work/input.wav" "$work/recording.wav" | sed 's/^/  /'
    (( PIPESTATUS[0] == 0 )) || hosts_failures=$((hosts_failures + 1))
    hosts_finish
    ;;

latency)
    hosts_begin "LV2 in jalv: reported latency"
    ports="$work/jalv/port-latency.txt"
    [[ -s "$ports" ]] || hosts_abort "the jalv run left JACK's port latencies"
    # jalv reads the plug-in's latency port and gives JACK the latency of its
    # ports from it; with nothing connected, that is the plug-in's alone.
    echo "          JACK's port latencies of jalv's ports:"
    sed 's/^/            /' "$ports"
    latency=$(grep -o '\[ [0-9]* [0-9]* \]' "$ports" | tr -d '[]' | tr ' ' '\n' | sort -n | tail -n 1)
    if [[ "${latency:-0}" -gt 0 ]]; then
        hosts_ok "the plug-in's latency reaches JACK through jalv ($latency frames)"
    else
        hosts_failed "the plug-in's latency reaches JACK through jalv (more than 0 frames)"
    fi
    hosts_finish
    ;;

*)
    echo "usage: $0 discovery|play|latency LV2_BUNDLE WORK TOOL SOURCE_DIR URI" >&2
    exit 2
    ;;
esac
