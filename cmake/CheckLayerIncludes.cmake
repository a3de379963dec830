# Fails when a source of one layer includes a header of a layer above it. Run by the build before
# each layer library compiles (see quill_add_layer in cmake/Layers.cmake):
#   cmake -DLAYER=<folder> -DALLOWED=<folders> -DEXCEPTIONS=<file>=<header>;... -DSTAMP=<file>
#         -DSOURCES=<files> -P CheckLayerIncludes.cmake
# Every quoted include is resolved as the compiler resolves it: beside the including file first,
# then from the source root (the one include root of our code). So "../editor/X.h" and "X.h" are
# checked by the folder they land in, not by their text. One that climbs ("..") out of the source
# tree is refused: from another include folder (the build folder's generated code lies inside the
# tree) the compiler could still find a layer's header with it. JUCE's and the standard library's
# headers come in angle brackets; any other quoted header outside the tree (a generated one) is no
# layer's. An exception names the header by its path from the source root.
cmake_minimum_required(VERSION 3.22)
set(quill_layer_folders engine processor look pixels canvas deck hero presets editor)
get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(violations "")
foreach(source IN LISTS SOURCES)
    get_filename_component(source_folder "${source}" DIRECTORY)
    file(STRINGS "${source}" include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS include_lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
        set(resolved "${source_folder}/${header}")
        if(NOT EXISTS "${resolved}")
            set(resolved "${root}/${header}")
        endif()
        cmake_path(NORMAL_PATH resolved)
        file(RELATIVE_PATH from_root "${root}" "${resolved}")
        string(REGEX MATCH "^[^/]+" folder "${from_root}")
        get_filename_component(source_name "${source}" NAME)
        if(folder STREQUAL ".." AND header MATCHES "(^|/)\\.\\.(/|$)")
            string(APPEND violations "\n  ${LAYER}/${source_name} includes \"${header}\", "
                "which climbs out of the source tree")
            continue()
        endif()
        if(NOT folder IN_LIST quill_layer_folders OR folder IN_LIST ALLOWED)
            continue()
        endif()
        if("${source_name}=${from_root}" IN_LIST EXCEPTIONS)
            continue()
        endif()
        set(shown "\"${header}\"")
        if(NOT header STREQUAL from_root)
            string(APPEND shown " (${from_root})")
        endif()
        string(APPEND violations "\n  ${LAYER}/${source_name} includes ${shown}")
    endforeach()
endforeach()
if(violations)
    string(REPLACE ";" ", " allowed_text "${ALLOWED}")
    message(FATAL_ERROR "An include runs against the layers (engine <- processor <- look <- "
        "canvas <- deck, look <- pixels <- hero, look <- presets, all <- editor): ${LAYER}/ may "
        "include only ${allowed_text}.${violations}")
endif()
file(WRITE "${STAMP}" "")
