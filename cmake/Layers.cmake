# The plug-in's code in layers, each folder a static library that links only the layers below it:
#
#   engine <- processor <- look <- canvas <- deck  <- editor
#                                \<- pixels <- hero  <-/
#                                 \<- presets <-------/
#
# (engine/ and the constant tables are plain C++ and live in their own CMakeLists.) The build
# refuses an include that runs against this order: before a layer compiles, a check reads every
# quoted include of its folder, resolves it to the folder it lands in (relative paths too) and
# fails on a folder that the layer may not use, so a wrong-way include stops the build even though
# every folder sits under one include root.

# Precompiled JUCE headers (QUILL_PCH, on by default): every file of the plug-in's layers and of
# its tests includes JUCE's GUI and processor headers, which cost more to parse than most of our
# files do to compile. quill_use_juce_pch(<target> [REUSE_FROM <donor>]) gives <target> the
# headers, compiled once for it or taken from a donor built with the same definitions. A header
# that forgets an include of its own still fails in a build with QUILL_PCH=OFF.
option(QUILL_PCH "Precompile JUCE's headers for the plug-in's layers and the tests" ON)
function(quill_use_juce_pch target)
    cmake_parse_arguments(PARSE_ARGV 1 pch "" "REUSE_FROM" "HEADERS")
    if(NOT QUILL_PCH)
        return()
    endif()
    if(pch_REUSE_FROM)
        target_precompile_headers(${target} REUSE_FROM ${pch_REUSE_FROM})
    else()
        target_precompile_headers(${target} PRIVATE
            <juce_audio_processors/juce_audio_processors.h> ${pch_HEADERS})
    endif()
endfunction()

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
#                 [EXCEPTIONS <file>=<header>...] [EXCLUDE <file names...>] [PCH_FROM <donor>])
# makes the static library <target> from <folder>/*.cpp (but the excluded files), links the given
# libraries publicly and precompiles JUCE's headers (or reuses the donor's). USES names the folders the
# layer may include besides its own; an exception lets one file include one header all the same.
function(quill_add_layer target folder)
    cmake_parse_arguments(PARSE_ARGV 2 layer "" "PCH_FROM" "USES;LIBRARIES;EXCEPTIONS;EXCLUDE")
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
    quill_use_juce_pch(${target} REUSE_FROM ${layer_PCH_FROM})

    quill_check_layer(${target} ${folder} USES ${layer_USES} EXCEPTIONS ${layer_EXCEPTIONS})
endfunction()
