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
hosts_begin "Read-out editing"
hosts_home "$work"

hosts_start_xvfb "$work"

hosts_start "$work/standalone.log" "$standalone"
app_pid=$hosts_last_pid

# "WxH+X+Y" of the window once it holds the editor at its initial 1152 x 724.
editor_width=1152
editor_height=724
geometry=""
for _ in $(seq 200); do
    geometry=$(xwininfo -root -tree 2> /dev/null | grep -m 1 '"Ruvello": ("Ruvello"' \
               | sed -E 's/.*\) +([0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+).*/\1/' || true)
    if [[ "$geometry" =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]] \
       && (( BASH_REMATCH[1] >= editor_width && BASH_REMATCH[2] >= editor_height )); then
        break
    fi
    geometry=""
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
[[ -n "$geometry" ]] || hosts_abort "the Standalone opens its editor in a window" "$work/standalone.log"
hosts_ok "the Standalone's window is $geometry"

# The editor fills the window's bottom, inside a border as wide as at the sides;
# above it lie the title bar and the Standalone's notice.
[[ "$geometry" =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]
border=$(( (BASH_REMATCH[1] - editor_width) / 2 ))
editor_x=$(( BASH_REMATCH[3] + border ))
editor_y=$(( BASH_REMATCH[4] + BASH_REMATCH[2] - border - editor_height ))

# The mix read-out: design rectangle (576, 930, 71, 20) of 1595 x 1003, scaled to
# the editor; its text is measured a few pixels inside the plate's edge.
read -r x y w h <<< "$(awk -v ex="$editor_x" -v ey="$editor_y" 'BEGIN {
    sx = 1152 / 1595; sy = 724 / 1003
    x = int (576 * sx + 0.5); y = int (930 * sy + 0.5); w = int (71 * sx + 0.5); h = int (20 * sy + 0.5)
    print ex + x, ey + y, w, h }')"
area=( $(( x + 3 )) $(( y + 3 )) $(( w - 6 )) $(( h - 6 )) )

shoot ()
{
    sleep 0.6
    import -window root "$work/$1.png" 2> "$work/import.log" || hosts_abort "a screenshot can be taken" "$work/import.log"
}

sleep 2
shoot committed

xdotool mousemove $(( x + w / 2 )) $(( y + h / 2 )) click --repeat 2 --delay 80 1
shoot selected                       # editing starts with the whole text selected

xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 50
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
