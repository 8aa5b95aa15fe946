# The EmbeddedResources tables: the data files in embedded/ become C++ at build time,
# written by a small generator of our own into the build tree (never committed), so
# the build needs neither Python nor a network.

add_executable(ruvello_resource_tables ${PROJECT_SOURCE_DIR}/tools/ResourceTableGenerator.cpp)
ruvello_warnings(ruvello_resource_tables ${PROJECT_SOURCE_DIR}/tools/ResourceTableGenerator.cpp)

# Table order: the fonts, the presets in list order (their names start with the
# position), then the list itself. Other files there (the font licence) stay out.
file(GLOB ruvello_fonts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/embedded/*.ttf)
file(GLOB ruvello_factory_presets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/embedded/*.rvpr)
list(SORT ruvello_fonts)
list(SORT ruvello_factory_presets)
set(ruvello_resource_files ${ruvello_fonts} ${ruvello_factory_presets} ${PROJECT_SOURCE_DIR}/embedded/presets.json)

set(ruvello_resource_dir ${PROJECT_BINARY_DIR}/generated)
set(ruvello_resource_list ${ruvello_resource_dir}/EmbeddedResourceFiles.txt)
list(JOIN ruvello_resource_files "\n" ruvello_resource_lines)
file(CONFIGURE OUTPUT ${ruvello_resource_list} CONTENT "${ruvello_resource_lines}\n" @ONLY)

add_custom_command(
    OUTPUT ${ruvello_resource_dir}/EmbeddedResourceData.h ${ruvello_resource_dir}/EmbeddedResourceData.cpp
    COMMAND ruvello_resource_tables ${ruvello_resource_dir} ${ruvello_resource_list}
    DEPENDS ruvello_resource_tables ${ruvello_resource_list} ${ruvello_resource_files}
    COMMENT "Writing the embedded resource tables"
    VERBATIM)
add_custom_target(ruvello_resource_data
    DEPENDS ${ruvello_resource_dir}/EmbeddedResourceData.h ${ruvello_resource_dir}/EmbeddedResourceData.cpp)

target_sources(Ruvello PRIVATE ${ruvello_resource_dir}/EmbeddedResourceData.cpp)
ruvello_warnings(Ruvello ${ruvello_resource_dir}/EmbeddedResourceData.cpp)
target_include_directories(Ruvello PUBLIC ${ruvello_resource_dir})
# Everything that includes embedded/EmbeddedResources.h needs the generated header first.
add_dependencies(Ruvello ruvello_resource_data)
