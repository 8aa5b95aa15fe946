# The Standalone in a real X window (Xvfb): a value read-out edited by double-click
# and typing shows its text, caret and selection as legibly as its committed value.
# The text's contrast against the plate is measured in the captured pixels.
#
# readout-editing.sh STANDALONE WORK CHECK_TOOL
set -u
standalone="$1"
work="$2"
tool="$3"

source "$(dirname "$0")/host-run.sh"
source "$(dirname "$0")/standalone-run.sh"
hosts_begin "Read-out editing"
hosts_home "$work"

hosts_start_xvfb "$work"

hosts_start "$work/standalone.log" "$standalone"
app_pid=$hosts_last_pid

standalone_wait_for_editor "$app_pid" "$work/standalone.log"
hosts_ok "the Standalone's window is ${window_width}x${window_height}+${window_x}+${window_y}"

# The mix read-out; its text is measured a few pixels inside the plate's edge.
read -r x y w h <<< "$(standalone_readout 576 930 71 20)"
area=( $(( x + 3 )) $(( y + 3 )) $(( w - 6 )) $(( h - 6 )) )

shoot ()
{
    sleep 0.6
    import -window root "$work/$1.png" 2> "$work/import.log" || hosts_abort "a screenshot can be taken" "$work/import.log"
}

sleep 2
shoot committed

standalone_readout_open "$x" "$y" "$w" "$h"
shoot selected                       # editing starts with the whole text selected

standalone_readout_type 50
shoot editing                        # typed text and the caret

xdotool key Return
shoot committed-again                # "50.0 %"

if "$tool" text-contrast "${area[@]}" "$work/committed.png" "$work/selected.png" "$work/editing.png" \
       "$work/committed-again.png" > "$work/contrast.log" 2>&1; then
    hosts_ok "edited text, caret and selection are as legible as the committed value (shots in $work)"
    sed 's/^/    /' "$work/contrast.log"
else
    hosts_failed "edited text, caret and selection are as legible as the committed value" "$work/contrast.log"
fi

kill -0 "$app_pid" 2> /dev/null && hosts_ok "the Standalone is still running" \
    || hosts_failed "the Standalone is still running" "$work/standalone.log"

hosts_finish
