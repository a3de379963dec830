# Fails when a source of one layer includes a header of a layer above it. Run by the build before
# each layer library compiles (see quill_add_layer in cmake/Layers.cmake):
#   cmake -DLAYER=<folder> -DALLOWED=<folders> -DEXCEPTIONS=<file>=<header>;... -DSTAMP=<file>
#         -DSOURCES=<files> -P CheckLayerIncludes.cmake
# Only quoted project includes of the form "<folder>/<file>" are checked; JUCE's and the
# standard library's headers come in angle brackets.
cmake_minimum_required(VERSION 3.22)
set(quill_layer_folders engine processor look pixels canvas deck hero presets editor)
set(violations "")
foreach(source IN LISTS SOURCES)
    file(STRINGS "${source}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS include_lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        string(REGEX MATCH "^[^/]+" folder "${header}")
        if(NOT folder IN_LIST quill_layer_folders OR folder IN_LIST ALLOWED)
            continue()
        endif()
        get_filename_component(source_name "${source}" NAME)
        if("${source_name}=${header}" IN_LIST EXCEPTIONS)
            continue()
        endif()
        string(APPEND violations "\n  ${LAYER}/${source_name} includes \"${header}\"")
    endforeach()
endforeach()
if(violations)
    string(REPLACE ";" ", " allowed_text "${ALLOWED}")
    message(FATAL_ERROR "An include runs against the layers (engine <- processor <- look <- "
        "canvas <- deck, look <- pixels <- hero, look <- presets, all <- editor): ${LAYER}/ may "
        "include only ${allowed_text}.${violations}")
endif()
file(WRITE "${STAMP}" "")
