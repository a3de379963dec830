# The build's identity for the About and System Information windows: the source revision (git's
# short hash; "unknown" outside a git checkout or without git) and when it was built, in UTC.
# A step of every build (cmake/WriteBuildIdentity.cmake) works both out afresh and rewrites the
# generated header only when its text changes, so a build after a new commit names that commit
# and a build of the same revision recompiles nothing. The time is that of the first build of the
# revision, or SOURCE_DATE_EPOCH when the build (or, failing that, the configure) has it set, for
# reproducible builds.
find_package(Git QUIET)
set(quill_build_identity_header ${CMAKE_BINARY_DIR}/generated/BuildIdentity.h)
add_custom_target(quill_build_identity
    COMMAND ${CMAKE_COMMAND}
        "-DGIT_EXECUTABLE=${GIT_EXECUTABLE}"
        "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
        "-DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/BuildIdentity.h.in"
        "-DHEADER=${quill_build_identity_header}"
        "-DCONFIGURED_SOURCE_DATE_EPOCH=$ENV{SOURCE_DATE_EPOCH}"
        -P ${CMAKE_CURRENT_LIST_DIR}/WriteBuildIdentity.cmake
    BYPRODUCTS ${quill_build_identity_header}
    COMMENT "Naming the build's revision"
    VERBATIM)
add_dependencies(QUILLSTREAM quill_build_identity)
target_include_directories(QUILLSTREAM PRIVATE ${CMAKE_BINARY_DIR}/generated)
