# The plug-in's code in layers, each folder a static library that links only the layers below it:
#
#   engine <- processor <- look <- canvas <- panels <- editor
#                                \<- presets <--------/
#
# (engine/ and the constant tables are plain C++ and live in their own CMakeLists.) The build
# refuses an include that runs against this order: before a layer compiles, a check reads every
# quoted project include of its folder and fails on a folder that the layer may not use, so a
# wrong-way include stops the build even though every folder sits under one include root.

# quill_check_layer(<target> <folder> USES <folders...> [EXCEPTIONS <file>=<header>...]) makes
# <target> wait for the check of <folder>'s includes: the folder may include itself and USES.
function(quill_check_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "USES;EXCEPTIONS")
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    set(stamp ${CMAKE_BINARY_DIR}/layers/${folder}.checked)
    set(check_script ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
    if(NOT TARGET quill_${folder}_layer_check)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -DLAYER=${folder} "-DALLOWED=${folder};${layer_USES}"
                    "-DEXCEPTIONS=${layer_EXCEPTIONS}" "-DSOURCES=${sources}"
                    -DSTAMP=${stamp} -P ${check_script}
            DEPENDS ${sources} ${check_script}
            COMMENT "Checking the includes of ${folder}/ against the layers"
            VERBATIM)
        add_custom_target(quill_${folder}_layer_check DEPENDS ${stamp})
    endif()
    add_dependencies(${target} quill_${folder}_layer_check)
endfunction()

# quill_add_layer(<target> <folder> USES <folders...> [LIBRARIES <targets...>]
#                 [EXCEPTIONS <file>=<header>...] [EXCLUDE <file names...>])
# makes the static library <target> from <folder>/*.cpp (but the excluded files) and links the
# given libraries publicly. USES names the folders the
# layer may include besides its own; an exception lets one file include one header all the same.
function(quill_add_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "USES;LIBRARIES;EXCEPTIONS;EXCLUDE")
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(excluded IN LISTS layer_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "/${excluded}$")
        list(FILTER headers EXCLUDE REGEX "/${excluded}$")
    endforeach()

    add_library(${target} STATIC ${sources} ${headers})
    target_link_libraries(${target} PRIVATE quill_warnings)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_link_libraries(${target} PUBLIC ${layer_LIBRARIES})

    quill_check_layer(${target} ${folder} USES ${layer_USES} EXCEPTIONS ${layer_EXCEPTIONS})
endfunction()
