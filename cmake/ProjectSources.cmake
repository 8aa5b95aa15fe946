# Source discovery and warning policy for the project's own code.

# -Wall -Wextra (and -Werror when asked) on the given sources of a target; JUCE's
# module headers count as system headers there, so their warnings stay JUCE's.
function(ruvello_warnings target)
    set(flags -Wall -Wextra)
    if(RUVELLO_WERROR)
        list(APPEND flags -Werror)
    endif()
    set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${flags})
    get_target_property(juce_includes juce::juce_core INTERFACE_INCLUDE_DIRECTORIES)
    target_include_directories(${target} SYSTEM PRIVATE ${juce_includes})
endfunction()

# Adds every .cpp below the given folders (relative to the project) to a target,
# with the project's warning policy.
function(ruvello_add_sources target)
    set(patterns)
    foreach(folder IN LISTS ARGN)
        list(APPEND patterns ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    endforeach()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    target_sources(${target} PRIVATE ${sources})
    ruvello_warnings(${target} ${sources})
endfunction()
