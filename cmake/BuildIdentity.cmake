# The build's identity for the About and System Information windows: the source revision (git's
# short hash; "unknown" outside a git checkout or without git) and the time of configuring, in
# UTC. Both are written when CMake configures, so they name the last configure, not the last
# build. string(TIMESTAMP) honours SOURCE_DATE_EPOCH, for reproducible builds.
set(QUILL_BUILD_IDENTIFIER "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --short HEAD
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
        RESULT_VARIABLE quill_git_result
        OUTPUT_VARIABLE quill_git_revision
        OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_QUIET)
    # Only a plain hexadecimal hash goes into the C string literal.
    if(quill_git_result EQUAL 0 AND quill_git_revision MATCHES "^[0-9a-f]+$")
        set(QUILL_BUILD_IDENTIFIER "${quill_git_revision}")
    endif()
endif()
string(TIMESTAMP QUILL_BUILD_TIME "%Y-%m-%d %H:%M:%S UTC" UTC)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildIdentity.h.in
    ${CMAKE_BINARY_DIR}/generated/BuildIdentity.h @ONLY)
target_include_directories(QUILLSTREAM PRIVATE ${CMAKE_BINARY_DIR}/generated)
