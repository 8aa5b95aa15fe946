#!/usr/bin/env bash
# The installed plug-in and programs, as a user gets them from the install rules.
#
#   install.sh install BUILD WORK CMAKE
#       installs into WORK/prefix (the default layout) and, per user, into the
#       HOME WORK/user; every file lands in its place and nowhere else
#   install.sh lv2 BUILD WORK URI        lv2ls finds each installed LV2 bundle
#   install.sh vst3 BUILD WORK           Ardour's VST3 scanner finds each installed bundle
#   install.sh render BUILD WORK TOOL    each installed renderer, the per-user one by
#       its name on PATH, renders the built-in signal

source "$(dirname "$0")/host-run.sh"

mode="$1" build="$2" work="$3"
prefix="$work/prefix"
user="$work/user"

# Both layouts' places: the bundles, and the folder and launcher of the programs.
vst3_bundles=("$prefix/lib/vst3/Ruvello.vst3" "$user/.vst3/Ruvello.vst3")
lv2_folders=("$prefix/lib/lv2" "$user/.lv2")
bin_folders=("$prefix/bin" "$user/.local/bin")

# expect_tree FOLDER DEPTH ENTRY...: FOLDER holds exactly these entries down to DEPTH.
expect_tree ()
{
    local folder="$1" depth="$2"
    shift 2
    local found expected
    found=$(cd "$folder" && find . -mindepth 1 -maxdepth "$depth" | sed 's|^\./||' | sort)
    expected=$(printf '%s\n' "$@" | sort)
    if [[ "$found" == "$expected" ]]; then
        hosts_ok "$folder holds $(tr '\n' ' ' <<< "$found")"
    else
        hosts_failed "$folder holds exactly: $(tr '\n' ' ' <<< "$expected")(it holds: $(tr '\n' ' ' <<< "$found"))"
    fi
}

case "$mode" in
install)
    cmake="$4"
    hosts_begin "Installed: the default layout and the per-user one"
    rm -rf "$work"
    mkdir -p "$work" "$user"

    "$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1 \
        || hosts_abort "cmake --install $build --prefix $prefix" "$work/install.log"
    hosts_ok "cmake --install into $prefix"
    "$cmake" --install "$build" --component user --prefix "$user" > "$work/install-user.log" 2>&1 \
        || hosts_abort "cmake --install $build --component user --prefix $user" "$work/install-user.log"
    hosts_ok "cmake --install --component user into $user"

    expect_tree "$prefix" 3 bin bin/Ruvello bin/ruvello-render \
        lib lib/vst3 lib/vst3/Ruvello.vst3 lib/lv2 lib/lv2/Ruvello.lv2 lib/ruvello lib/ruvello/{Ruvello,Resources}
    expect_tree "$user" 3 .vst3 .vst3/Ruvello.vst3 .vst3/Ruvello.vst3/Contents .lv2 .lv2/Ruvello.lv2 \
        .lv2/Ruvello.lv2/{Resources,dsp.ttl,libRuvello.so,manifest.ttl,ui.ttl} \
        .local .local/bin .local/bin/{Ruvello,ruvello-render} .local/lib .local/lib/ruvello

    # Each bundle and the Standalone's folder hold the artwork.
    artwork=(Resources Resources/{Filmstrips,Ruvello_Base_Image.png,"Shadow Static"})
    for bundle in "${vst3_bundles[@]}"; do
        expect_tree "$bundle/Contents" 2 x86_64-linux x86_64-linux/Ruvello.so "${artwork[@]}"
    done
    for folder in "${lv2_folders[@]}"; do
        expect_tree "$folder/Ruvello.lv2" 2 dsp.ttl libRuvello.so manifest.ttl ui.ttl "${artwork[@]}"
    done
    for folder in "${bin_folders[@]}"; do
        expect_tree "$folder/../lib/ruvello" 2 Ruvello "${artwork[@]}"
    done
    hosts_finish
    ;;

lv2)
    uri="$4"
    hosts_begin "Installed: lv2ls finds the LV2 bundles"
    hosts_home "$work/lv2"
    hosts_require lv2ls
    for folder in "${lv2_folders[@]}"; do
        if LV2_PATH="$folder" lv2ls > "$work/lv2/lv2ls.txt" 2>&1 && grep -qxF "$uri" "$work/lv2/lv2ls.txt"; then
            hosts_ok "with LV2_PATH=$folder, lv2ls lists $uri"
        else
            hosts_failed "with LV2_PATH=$folder, lv2ls lists $uri" "$work/lv2/lv2ls.txt"
        fi
    done
    hosts_finish
    ;;

vst3)
    hosts_begin "Installed: Ardour's VST3 scanner finds the bundles"
    hosts_home "$work/vst3"
    scanner=$(ls /usr/lib/ardour*/ardour-vst3-scanner /usr/lib/*/ardour*/ardour-vst3-scanner 2> /dev/null | head -n 1 || true)
    [[ -x "$scanner" ]] || hosts_abort "ardour-vst3-scanner is installed in Ardour's library folder"
    for bundle in "${vst3_bundles[@]}"; do
        log="$work/vst3/scan-$(basename "$(dirname "$bundle")").log"
        hosts_start "$log" env LD_LIBRARY_PATH="$(dirname "$scanner")" "$scanner" -v -f "$bundle"
        if hosts_wait "$hosts_last_pid" 60 && grep -q 'Found Plugin: Ruvello' "$log"; then
            hosts_ok "the scanner found the plug-in in $bundle"
        else
            hosts_failed "the scanner found the plug-in in $bundle" "$log"
        fi
    done
    hosts_finish
    ;;

render)
    tool="$4"
    hosts_begin "Installed: the renderer renders"
    hosts_home "$work/render"
    cd "$work/render"
    for renderer in "$prefix/bin/ruvello-render" ruvello-render; do
        output="$work/render/$(tr '/' '-' <<< "${renderer#"$work/"}").wav"
        if PATH="$user/.local/bin:$PATH" "$renderer" --seconds 1 -o "$output" > "$output.log" 2>&1 && [[ -s "$output" ]]; then
            hosts_ok "$renderer rendered $("$tool" describe "$output" | sed 's/^[^:]*: //')"
        else
            hosts_failed "$renderer renders the built-in signal" "$output.log"
        fi
    done
    [[ "$(PATH="$user/.local/bin:$PATH" command -v ruvello-render)" == "$user/.local/bin/ruvello-render" ]] \
        && hosts_ok "ruvello-render on PATH is the per-user one" || hosts_failed "ruvello-render on PATH is the per-user one"
    hosts_finish
    ;;

*)
    echo "usage: $0 install|lv2|vst3|render BUILD WORK ..." >&2
    exit 2
    ;;
esac
