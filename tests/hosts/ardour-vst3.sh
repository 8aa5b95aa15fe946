#!/usr/bin/env bash
# The VST3 bundle in Ardour, headless: ardour-lua runs ardour-session.lua on
# the dummy backend.
#
#   ardour-vst3.sh session VST3_BINARY_DIR WORK TOOL SOURCE_DIR BPM
#       scans the bundle, builds the session, lists the parameters, exports
#       the generator alone and one file per case, saves the session
#   ardour-vst3.sh reopen ...    reopens the saved session, exports it again and
#       compares parameters and audio with the saved ones
#   ardour-vst3.sh latency ...   the latency Ardour reported for the plug-in

source "$(dirname "$0")/host-run.sh"

mode="$1" binary_dir="$2" work="$3" tool="$4" source_dir="$5" bpm="$6"
session_dir="$work/session"
exports="$work/exports"

ardour_lua=$(command -v ardour7-lua || command -v ardour8-lua || command -v ardour-lua || true)
scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner /usr/lib/*/ardour*/ardour-vst3-scanner 2> /dev/null | head -n 1 || true)
ardour_major=$(basename "${ardour_lua:-ardour7-lua}" | sed -n 's/^ardour\([0-9]*\)-lua$/\1/p')
ardour_config="ardour${ardour_major:-7}"

# The cases exported after the generator alone, each with its values ("|" between
# them, each a plain value or one of the plug-in's value texts); "state" stays
# set and is saved. While the transport rolls, the effects rack hears only the
# engine's playback, and the incoming signal that passes between speed cycles
# bypasses it; so the octave case restarts a 10 s speed cycle every 10 ms, which
# keeps playback running at all but normal speed.
cases=(
    "pitch-octave" "pitchAmt=12|speedSyncOn=Off|speedFree=10000|refreshSyncOn=Off|refreshFree=10"
    "on-off"       "on=Off"
    "tape-stop"    "mode=Tape Stop"
    "state"        "mode=Tape Stop|speedBPM=1/8|pitchAmt=-5|output=-3|distortGain=20|loPassFreq=8000|pitchInput=6|limitOutput=-12"
)

run_session_script ()
{
    local log="$1"
    shift
    hosts_start "$log" "$ardour_lua" "$source_dir/ardour-session.lua" "$@"
    local code=0
    hosts_wait "$hosts_last_pid" 240 || code=$?
    (( code == 0 )) || hosts_abort "ardour-lua ran the session script to its end (exit code $code)" "$log"
    grep -q '^session-script|done' "$log" \
        || hosts_abort "ardour-lua ran the session script to its end ($(grep -m 1 '^Error:' "$log" || echo "it stopped early"))" "$log"
    hosts_ok "ardour-lua ran the session script to its end ($(grep -c '^export|' "$log") exports)"
}

expect_line ()
{
    local log="$1" line="$2" what="$3"
    if grep -qxF "$line" "$log"; then
        hosts_ok "$what: $line"
    else
        hosts_failed "$what: expected the line '$line'" "$log"
    fi
}

collect_export ()
{
    local name="$1" file
    file=$(ls "$exports/$name"/*.wav 2> /dev/null | head -n 1 || true)
    if [[ -n "$file" && -s "$file" ]]; then
        mv "$file" "$exports/$name.wav"
        hosts_ok "exported $name.wav: $("$tool" describe "$exports/$name.wav" | sed 's/^[^:]*: //')"
    else
        hosts_failed "Ardour exported $name" "$work/session.log"
    fi
}

case "$mode" in
session)
    hosts_begin "VST3 in Ardour: scanner, parameters, exports"
    rm -rf "$work"
    mkdir -p "$work" "$exports"
    hosts_home "$work"

    [[ -n "$ardour_lua" ]] || hosts_abort "ardour-lua is installed (Debian package ardour)"
    [[ -x "$scanner" ]] || hosts_abort "ardour-vst3-scanner is installed in Ardour's library folder"
    bundle=$(realpath "$binary_dir/../..")
    [[ "$bundle" == *.vst3 && -d "$bundle" ]] || hosts_abort "the VST3 bundle is built ($bundle)"

    mkdir -p "$HOME/.vst3" "$XDG_CONFIG_HOME/$ardour_config/export"
    ln -s "$bundle" "$HOME/.vst3/"
    cp "$source_dir"/ardour-export/* "$XDG_CONFIG_HOME/$ardour_config/export/"

    # Ardour's scanner runs each bundle in a process of its own and caches what it
    # found, stamped in whole seconds: a module built within the same second as the
    # scan would look newer than its cache entry, and Ardour would then skip it.
    module=$(ls "$bundle"/Contents/*/*.so | head -n 1)
    while (( $(date +%s) <= $(stat -c %Y "$module") )); do
        sleep 0.2
    done
    hosts_start "$work/scan.log" env LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -v -f "$HOME/.vst3/$(basename "$bundle")"
    hosts_wait "$hosts_last_pid" 60 || hosts_abort "ardour-vst3-scanner ran (exit code $?)" "$work/scan.log"
    if grep -q 'Found Plugin: Ruvello' "$work/scan.log" \
        && grep -qs 'name="Ruvello" vendor="Quenlow"' "$XDG_CACHE_HOME/$ardour_config"/vst/*.v3i; then
        hosts_ok "the scanner found the plug-in: $(grep -ho '<VST3Info [^>]*' "$XDG_CACHE_HOME/$ardour_config"/vst/*.v3i | cut -c 11-)"
    else
        hosts_abort "the scanner found the plug-in" "$work/scan.log"
    fi

    : > "$work/cases.txt"
    for (( i = 0; i < ${#cases[@]}; i += 2 )); do
        name="${cases[i]}"
        IFS='|' read -r -a values <<< "${cases[i + 1]}"
        mkdir -p "$exports/$name"
        echo "export $name" >> "$work/cases.txt"
        "$tool" normalise "${values[@]}" >> "$work/cases.txt" || hosts_abort "the values of case $name normalise"
    done
    echo "  cases (parameter index, normalised value, plug-in value):"
    sed 's/^/          /' "$work/cases.txt"

    mkdir -p "$exports/generator"
    run_session_script "$work/session.log" create "$session_dir" "$exports" "$work/cases.txt" "$bpm"

    expect_line "$work/session.log" "backend|Dummy" "the dummy backend"
    expect_line "$work/session.log" "plugin|Ruvello|Quenlow|true" "the plug-in inserted and active"
    expect_line "$work/session.log" "tempo|$bpm" "the session tempo"
    "$tool" ardour-parameters "$source_dir/parameters.tsv" "$work/session.log" | sed 's/^/  /'
    (( PIPESTATUS[0] == 0 )) || hosts_failures=$((hosts_failures + 1))

    collect_export generator
    for (( i = 0; i < ${#cases[@]}; i += 2 )); do
        collect_export "${cases[i]}"
    done
    hosts_finish
    ;;

reopen)
    hosts_begin "VST3 in Ardour: state saved, reopened and exported again"
    [[ -f "$session_dir/ruvello.ardour" && -f "$exports/state.wav" ]] \
        || hosts_abort "the saved session and its export are there" "$work/session.log"
    export HOME="$work/home" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
           XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
    rm -rf "$exports/state-reopened" "$exports/state-reopened.wav"
    mkdir -p "$exports/state-reopened"

    run_session_script "$work/reopen.log" reopen "$session_dir" "$exports"
    expect_line "$work/reopen.log" "tempo|$bpm" "the session tempo after reopening"

    grep '^saved|' "$work/session.log" | cut -d'|' -f2- > "$work/saved.txt"
    grep '^restored|' "$work/reopen.log" | cut -d'|' -f2- > "$work/restored.txt"
    if [[ -s "$work/saved.txt" ]] && diff "$work/saved.txt" "$work/restored.txt" > "$work/state.diff"; then
        hosts_ok "all $(wc -l < "$work/saved.txt") parameter values came back as saved; those off their defaults:"
        # param|index|name|default|toggle lines give the defaults to leave out.
        awk -F'|' 'NR == FNR { if ($1 == "param") d[$2] = $4; next } d[$1] != $3 { print "          " $0 }' \
            "$work/session.log" "$work/saved.txt"
    else
        hosts_failed "the parameter values came back as saved (index|name|saved value)" "$work/state.diff"
    fi

    collect_export state-reopened
    "$tool" same-audio "$exports/state.wav" "$exports/state-reopened.wav" | sed 's/^/  /'
    (( PIPESTATUS[0] == 0 )) || hosts_failures=$((hosts_failures + 1))
    hosts_finish
    ;;

latency)
    hosts_begin "VST3 in Ardour: reported latency"
    [[ -f "$work/session.log" ]] || hosts_abort "the session run left its log"
    plugin_latency=$(sed -n 's/^latency|plugin|//p' "$work/session.log")
    track_latency=$(sed -n 's/^latency|track|//p' "$work/session.log")
    echo "          Ardour reports ${plugin_latency:-nothing} samples for the plug-in, ${track_latency:-nothing} for its track"
    if [[ "$plugin_latency" =~ ^[0-9]+$ ]] && (( plugin_latency > 0 )); then
        hosts_ok "the plug-in's latency reaches Ardour ($plugin_latency samples)"
    else
        hosts_failed "the plug-in's latency reaches Ardour (more than 0 samples)"
    fi
    hosts_finish
    ;;

*)
    echo "usage: $0 session|reopen|latency VST3_BINARY_DIR WORK TOOL SOURCE_DIR BPM" >&2
    exit 2
    ;;
esac
