# The Standalone in a real X window (Xvfb): the editor opens at its initial size
# and draws its artwork.
#
# standalone-window.sh STANDALONE WORK
set -u
standalone="$1"
work="$2"

source "$(dirname "$0")/host-run.sh"
source "$(dirname "$0")/standalone-run.sh"
hosts_begin "Standalone window"
hosts_home "$work"

hosts_start_xvfb "$work"

hosts_start "$work/standalone.log" "$standalone"
app_pid=$hosts_last_pid

# Width x height of the window, which comes up small and then takes the editor's
# size (1152 x 724 at first) plus the Standalone's own title bar and notice.
window_size ()
{
    sed -E 's/.*\) +([0-9]+)x([0-9]+)\+.*/\1 \2/' <<< "$1"
}

window=""
for _ in $(seq 200); do
    window=$(standalone_window_line)
    [[ -n "$window" ]] && break
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
[[ -n "$window" ]] || hosts_abort "the Standalone opens a window named Ruvello" "$work/standalone.log"
hosts_ok "the Standalone opens a window named Ruvello"

width=0
height=0
for _ in $(seq 100); do
    read -r width height <<< "$(window_size "$(standalone_window_line)")"
    (( width >= 1152 && height >= 724 )) && break
    sleep 0.1
done

if (( width >= 1152 && height >= 724 )); then
    hosts_ok "its size ${width}x${height} holds the 1152 x 724 editor"
else
    hosts_failed "its size ${width}x${height} holds the 1152 x 724 editor" "$work/standalone.log"
fi

# Let it paint, then count the colours on the screen: the artwork's gradients give
# thousands; an editor without its pictures gives a handful.
sleep 2
if import -window root "$work/screen.png" 2> "$work/import.log"; then
    colours=$(convert "$work/screen.png" -format %k info: 2> /dev/null || echo 0)
    if (( colours > 1000 )); then
        hosts_ok "the editor draws its artwork ($colours colours on screen, shot in $work/screen.png)"
    else
        hosts_failed "the editor draws its artwork (only $colours colours on screen)" "$work/standalone.log"
    fi
else
    hosts_failed "a screenshot can be taken" "$work/import.log"
fi

kill -0 "$app_pid" 2> /dev/null && hosts_ok "the Standalone is still running" \
    || hosts_failed "the Standalone is still running" "$work/standalone.log"

hosts_finish
