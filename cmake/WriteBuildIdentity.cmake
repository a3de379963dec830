# Writes the build's identity header; run as a script at every build (cmake/BuildIdentity.cmake).
#
#   cmake -DGIT_EXECUTABLE=<git or empty> -DSOURCE_DIR=<checkout> -DTEMPLATE=<BuildIdentity.h.in>
#         -DHEADER=<header to write> [-DCONFIGURED_SOURCE_DATE_EPOCH=<seconds>] -P <this>
#
# QUILL_BUILD_IDENTIFIER: git's short hash of HEAD in SOURCE_DIR, "unknown" without git or outside
# a checkout. QUILL_BUILD_TIME ("YYYY-MM-DD hh:mm:ss UTC"): SOURCE_DATE_EPOCH when the build's
# environment has it, else when the configure's had it; otherwise the time already in the header
# while the revision stays the same, and now once it changes. The header is written only when its
# text changes (configure_file leaves an equal file alone), so its users recompile only then.
cmake_minimum_required(VERSION 3.22)

foreach(required SOURCE_DIR TEMPLATE HEADER)
    if(NOT ${required})
        message(FATAL_ERROR "WriteBuildIdentity.cmake needs -D${required}=...")
    endif()
endforeach()

set(QUILL_BUILD_IDENTIFIER "unknown")
if(GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
        WORKING_DIRECTORY "${SOURCE_DIR}"
        RESULT_VARIABLE git_result
        OUTPUT_VARIABLE git_revision
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
    # Only a plain hexadecimal hash goes into the C string literal.
    if(git_result EQUAL 0 AND git_revision MATCHES "^[0-9a-f]+$")
        set(QUILL_BUILD_IDENTIFIER "${git_revision}")
    endif()
endif()

set(time_format "%Y-%m-%d %H:%M:%S UTC")
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT CONFIGURED_SOURCE_DATE_EPOCH STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${CONFIGURED_SOURCE_DATE_EPOCH}")
endif()
unset(QUILL_BUILD_TIME)
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND EXISTS "${HEADER}")
    file(STRINGS "${HEADER}" previous REGEX "^#define QUILL_BUILD_(IDENTIFIER|TIME) \"")
    set(previous_identifier "")
    set(previous_time "")
    if(previous MATCHES "QUILL_BUILD_IDENTIFIER \"([^\"]*)\"")
        set(previous_identifier "${CMAKE_MATCH_1}")
    endif()
    if(previous MATCHES "QUILL_BUILD_TIME \"([0-9-]+ [0-9:]+ UTC)\"")
        set(previous_time "${CMAKE_MATCH_1}")
    endif()
    if(previous_identifier STREQUAL QUILL_BUILD_IDENTIFIER AND NOT previous_time STREQUAL "")
        set(QUILL_BUILD_TIME "${previous_time}")
    endif()
endif()
if(NOT DEFINED QUILL_BUILD_TIME)
    string(TIMESTAMP QUILL_BUILD_TIME "${time_format}" UTC) # honours SOURCE_DATE_EPOCH
endif()

configure_file("${TEMPLATE}" "${HEADER}" @ONLY)
