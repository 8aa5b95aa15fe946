# Shared by the runs of the Standalone in an X window (sourced after host-run.sh).
#
# The framework's window draws its own title bar, with the Options button at its
# left and the close button at its right, and sets no WM_PROTOCOLS: a window
# manager's close does nothing, a click on the button does.

# The editor's size when the window opens, and the design it scales.
standalone_editor_width=1152
standalone_editor_height=724
standalone_design_width=1595
standalone_design_height=1003

standalone_window_line ()
{
    xwininfo -root -tree 2> /dev/null | grep -m 1 '"Ruvello": ("Ruvello"' || true
}

# standalone_find_editor: whether the window named Ruvello holds the editor at
# its initial size; if so, sets window_x, window_y, window_width and
# window_height, and editor_x and editor_y, the editor's top left on the screen.
standalone_find_editor ()
{
    local geometry border
    geometry=$(standalone_window_line | sed -E 's/.*\) +([0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+).*/\1/')
    [[ "$geometry" =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]] \
        && (( BASH_REMATCH[1] >= standalone_editor_width && BASH_REMATCH[2] >= standalone_editor_height )) \
        || return 1
    window_width=${BASH_REMATCH[1]} window_height=${BASH_REMATCH[2]}
    window_x=${BASH_REMATCH[3]} window_y=${BASH_REMATCH[4]}
    # The editor fills the window's bottom, inside a border as wide as at the
    # sides; above it lie the title bar and the Standalone's notice.
    border=$(( (window_width - standalone_editor_width) / 2 ))
    editor_x=$(( window_x + border ))
    editor_y=$(( window_y + window_height - border - standalone_editor_height ))
}

# standalone_wait_for_editor PID LOG [SECONDS]: until the window holds the editor
# (standalone_find_editor) at the same place on two looks in a row.
standalone_wait_for_editor ()
{
    local pid="$1" log="$2" tries=$(( ${3:-30} * 10 )) seen="" place
    while (( tries-- > 0 )); do
        if standalone_find_editor; then
            place="${window_width}x${window_height}+${window_x}+${window_y}"
            [[ "$place" == "$seen" ]] && return 0
            seen=$place
        fi
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    hosts_abort "the Standalone opens its editor in a window" "$log"
}

# standalone_readout X Y W H: prints "x y w h", the screen area of the read-out
# whose design rectangle this is.
standalone_readout ()
{
    awk -v ex="$editor_x" -v ey="$editor_y" -v x="$1" -v y="$2" -v w="$3" -v h="$4" \
        -v ew="$standalone_editor_width" -v eh="$standalone_editor_height" \
        -v dw="$standalone_design_width" -v dh="$standalone_design_height" 'BEGIN {
        sx = ew / dw; sy = eh / dh
        print ex + int (x * sx + 0.5), ey + int (y * sy + 0.5), int (w * sx + 0.5), int (h * sy + 0.5) }'
}

# standalone_readout_open X Y W H (a screen area): starts editing the read-out
# there, which selects its whole text.
standalone_readout_open ()
{
    xdotool mousemove $(( $1 + $3 / 2 )) $(( $2 + $4 / 2 )) click --repeat 2 --delay 80 1
}

# standalone_readout_type TEXT: replaces the edited text by TEXT (not yet committed).
standalone_readout_type ()
{
    xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
    printf %s "$1" | xdotool type --file -
}

# A read-out being edited holds the window modal until the framework has handled
# its end, a message after the key that ends it: a click that comes sooner is
# lost. So the clicks below are given again when nothing came of them in
# standalone_click_patience seconds.
standalone_click_patience=3

# standalone_click_close PID SHOT: the title bar's close button, until PID ends or
# the click has been given three times; when PID still runs then, SHOT is a
# screenshot.
standalone_click_close ()
{
    local pid="$1" shot="$2" attempt tries
    for attempt in 1 2 3; do
        (( attempt > 1 )) && echo "          (the close button is clicked again)"
        standalone_find_editor || true
        xdotool mousemove $(( window_x + window_width - 14 )) $(( window_y + 12 )) click 1
        tries=$(( standalone_click_patience * 10 ))
        while (( tries-- > 0 )); do
            kill -0 "$pid" 2> /dev/null || return 0
            sleep 0.1
        done
    done
    import -window root "$shot" 2> /dev/null || true
}

# standalone_open_menu PID LOG SHOT: clicks the Options button and waits for its
# menu; aborts the run with SHOT, a screenshot, when none opens. The Standalone
# handles its input in order, so once the menu is open it has handled everything
# sent before. (Should the first click open the menu only after the second was
# given, the second opens the menu's first item, the audio settings: that shows
# the same.)
standalone_open_menu ()
{
    local pid="$1" log="$2" shot="$3" attempt tries
    for attempt in 1 2; do
        (( attempt > 1 )) && echo "          (the Options button is clicked again)"
        standalone_find_editor || true
        xdotool mousemove $(( window_x + 38 )) $(( window_y + 12 )) click 1
        tries=$(( standalone_click_patience * 10 ))
        while (( tries-- > 0 )); do
            xwininfo -root -tree 2> /dev/null | grep -qE '"(menu|Audio/MIDI Settings)": \("Ruvello"' && return 0
            kill -0 "$pid" 2> /dev/null || break 2
            sleep 0.1
        done
    done
    import -window root "$shot" 2> /dev/null || true
    hosts_abort "the Standalone opens its Options menu (screen in $shot)" "$log"
}
