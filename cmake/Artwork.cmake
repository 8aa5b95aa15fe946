# The editor's artwork: drawn at build time by a small program of our own into the
# build tree (never committed), then copied to where each built program looks for it:
# "Resources" above the folder of its module file, else inside that folder.

add_executable(ruvello_artwork ${PROJECT_SOURCE_DIR}/tools/ArtworkGenerator.cpp)
ruvello_warnings(ruvello_artwork ${PROJECT_SOURCE_DIR}/tools/ArtworkGenerator.cpp)
# Drawn with the plug-in's own JUCE build and its embedded font; written with libpng
# itself, which lets the pictures be stored for quick decoding.
find_package(PNG REQUIRED)
target_link_libraries(ruvello_artwork PRIVATE ruvello_shared PNG::PNG)

set(ruvello_artwork_dir ${PROJECT_BINARY_DIR}/artwork)
set(ruvello_artwork_resources ${ruvello_artwork_dir}/Resources)
set(ruvello_artwork_stamp ${ruvello_artwork_dir}/artwork.stamp)

# The generator leaves unchanged pictures and the stamp alone, so relinking it (which
# every change to the plug-in's code does) copies nothing further.
add_custom_command(
    OUTPUT ${ruvello_artwork_stamp}
    COMMAND ruvello_artwork ${ruvello_artwork_resources} ${ruvello_artwork_stamp}
    DEPENDS ruvello_artwork
    COMMENT "Drawing the artwork"
    VERBATIM)
add_custom_target(ruvello_artwork_files DEPENDS ${ruvello_artwork_stamp})

# Copies the pictures into the given folder whenever they change or the product is
# rebuilt; the copy runs after the product, so it also refills a bundle made anew.
function(ruvello_copy_artwork name folder product)
    set(stamp ${ruvello_artwork_dir}/${name}.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${ruvello_artwork_resources} ${folder}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${ruvello_artwork_stamp} ${product}
        COMMENT "Copying the artwork for ${name}"
        VERBATIM)
    add_custom_target(ruvello_artwork_${name} ALL DEPENDS ${stamp})
    add_dependencies(ruvello_artwork_${name} ruvello_artwork_files)
endfunction()

# VST3: Ruvello.vst3/Contents/<architecture>/Ruvello.so reads Contents/Resources.
# LV2 and Standalone: the folder of the module holds "Resources".
if(TARGET Ruvello_VST3)
    ruvello_copy_artwork(vst3 "$<TARGET_FILE_DIR:Ruvello_VST3>/../Resources" Ruvello_VST3)
    add_dependencies(Ruvello_All ruvello_artwork_vst3)
endif()

foreach(format IN ITEMS LV2 Standalone)
    if(TARGET Ruvello_${format})
        string(TOLOWER ${format} name)
        ruvello_copy_artwork(${name} "$<TARGET_FILE_DIR:Ruvello_${format}>/Resources" Ruvello_${format})
        add_dependencies(Ruvello_All ruvello_artwork_${name})
    endif()
endforeach()

# The test program is defined later (tests/); hook it up once the whole project is read.
# Its copy runs before the program is built, so a build of the tests alone has artwork.
function(ruvello_artwork_for_tests)
    if(NOT TARGET ruvello_tests)
        return()
    endif()

    set(stamp ${ruvello_artwork_dir}/tests.stamp)
    set(folder "$<TARGET_FILE_DIR:ruvello_tests>/Resources")
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${ruvello_artwork_resources} ${folder}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${ruvello_artwork_stamp}
        COMMENT "Copying the artwork for the tests"
        VERBATIM)
    add_custom_target(ruvello_artwork_tests DEPENDS ${stamp})
    add_dependencies(ruvello_artwork_tests ruvello_artwork_files)
    add_dependencies(ruvello_tests ruvello_artwork_tests)

    # Drawing again must give the same bytes.
    add_test(NAME ArtworkGenerator.SameOutputOnEveryRun
             COMMAND ruvello_artwork ${ruvello_artwork_resources} --expect-unchanged)
    set_tests_properties(ArtworkGenerator.SameOutputOnEveryRun PROPERTIES LABELS unit)
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ruvello_artwork_for_tests)

# The benchmarks (also defined later) measure loading the real pictures.
function(ruvello_artwork_for_benchmarks)
    if(TARGET ruvello_benchmarks)
        ruvello_copy_artwork(benchmarks "$<TARGET_FILE_DIR:ruvello_benchmarks>/Resources" ruvello_benchmarks)
    endif()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ruvello_artwork_for_benchmarks)
