# Install rules. The default layout, below the prefix:
#   lib/vst3/Ruvello.vst3, lib/lv2/Ruvello.lv2     the folders Linux hosts search
#   lib/ruvello/Ruvello, lib/ruvello/Resources     the Standalone beside its artwork
#   bin/Ruvello (a launcher), bin/ruvello-render
# in the components vst3, lv2, standalone and render. The component "user", left
# out of a plain install, is the same for one user with the prefix at home:
#   cmake --install build/release --component user --prefix "$HOME"
# puts the bundles into ~/.vst3 and ~/.lv2 and the programs into ~/.local.

get_target_property(ruvello_vst3_bundle Ruvello_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(ruvello_lv2_bundle Ruvello_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

function(ruvello_install_layout vst3_dir lv2_dir bin_dir app_dir)
    cmake_parse_arguments(PARSE_ARGV 4 layout "EXCLUDE_FROM_ALL" "COMPONENT" "")

    set(exclude)
    if(layout_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()

    foreach(part IN ITEMS vst3 lv2 standalone render)
        if(layout_COMPONENT)
            set(component_${part} ${layout_COMPONENT})
        else()
            set(component_${part} ${part})
        endif()
    endforeach()

    # Each bundle already holds its artwork.
    install(DIRECTORY ${ruvello_vst3_bundle} DESTINATION ${vst3_dir}
            COMPONENT ${component_vst3} ${exclude} USE_SOURCE_PERMISSIONS)
    install(DIRECTORY ${ruvello_lv2_bundle} DESTINATION ${lv2_dir}
            COMPONENT ${component_lv2} ${exclude} USE_SOURCE_PERMISSIONS)

    install(TARGETS Ruvello_Standalone RUNTIME DESTINATION ${app_dir}
            COMPONENT ${component_standalone} ${exclude})
    install(DIRECTORY $<TARGET_FILE_DIR:Ruvello_Standalone>/Resources DESTINATION ${app_dir}
            COMPONENT ${component_standalone} ${exclude})
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/standalone/launcher.sh DESTINATION ${bin_dir} RENAME Ruvello
            COMPONENT ${component_standalone} ${exclude})

    install(TARGETS ruvello-render RUNTIME DESTINATION ${bin_dir}
            COMPONENT ${component_render} ${exclude})
endfunction()

ruvello_install_layout(lib/vst3 lib/lv2 bin lib/ruvello)
ruvello_install_layout(.vst3 .lv2 .local/bin .local/lib/ruvello COMPONENT user EXCLUDE_FROM_ALL)
