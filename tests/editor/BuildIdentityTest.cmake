# The step that names the build (cmake/WriteBuildIdentity.cmake), run as a build runs it, on a
# scratch git repository: the header follows each new commit, a build of the same revision leaves
# the header untouched (so nothing recompiles), SOURCE_DATE_EPOCH from the build or from the
# configure fixes the time, and without git the revision is "unknown".
#
#   cmake -DGIT_EXECUTABLE=<git> -DWRITER=<WriteBuildIdentity.cmake>
#         -DTEMPLATE=<BuildIdentity.h.in> -DWORK_DIR=<scratch folder> -P <this>
cmake_minimum_required(VERSION 3.22)

set(repo "${WORK_DIR}/repo")
set(header "${WORK_DIR}/generated/BuildIdentity.h")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${repo}")

function(expect condition_text)
    if(NOT (${ARGN}))
        message(FATAL_ERROR "expected ${condition_text}")
    endif()
endfunction()

# git in the scratch repository, with an identity of its own; its output in git_output.
function(git)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -c user.name=Test -c user.email=test@example.invalid
                            -c commit.gpgsign=false ${ARGN}
        WORKING_DIRECTORY "${repo}" RESULT_VARIABLE result OUTPUT_VARIABLE output
        ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed: ${error}")
    endif()
    set(git_output "${output}" PARENT_SCOPE)
endfunction()

function(commit text)
    file(WRITE "${repo}/file.txt" "${text}\n")
    git(add file.txt)
    git(commit -q -m "${text}")
    git(rev-parse --short HEAD)
    set(revision "${git_output}" PARENT_SCOPE)
endfunction()

# The step as a build runs it, without SOURCE_DATE_EPOCH unless ENV gives it (and without git
# with NO_GIT); what it wrote goes into identifier and time.
function(write_identity)
    cmake_parse_arguments(PARSE_ARGV 0 run "NO_GIT" "" "ENV;DEFINES")
    set(run_GIT "${GIT_EXECUTABLE}")
    if(run_NO_GIT)
        set(run_GIT "")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH ${run_ENV}
                            ${CMAKE_COMMAND} "-DGIT_EXECUTABLE=${run_GIT}" "-DSOURCE_DIR=${repo}"
                            "-DTEMPLATE=${TEMPLATE}" "-DHEADER=${header}" ${run_DEFINES}
                            -P "${WRITER}"
        RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "the step failed: ${error}")
    endif()
    file(READ "${header}" text)
    string(REGEX MATCH "QUILL_BUILD_IDENTIFIER \"([^\"]*)\"" found "${text}")
    set(identifier "${CMAKE_MATCH_1}" PARENT_SCOPE)
    string(REGEX MATCH "QUILL_BUILD_TIME \"([^\"]*)\"" found "${text}")
    set(time "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

function(header_year)
    file(TIMESTAMP "${header}" year "%Y" UTC)
    set(year "${year}" PARENT_SCOPE)
endfunction()

set(time_pattern "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9] UTC$")
git(init -q)

# The first build names the first commit, with the time of now.
commit("first")
set(first "${revision}")
write_identity()
expect("the first revision, not ${identifier}" identifier STREQUAL first)
expect("a UTC time, not ${time}" time MATCHES "${time_pattern}")

# A build of the same revision keeps the header as it is, time and file alike (here a header
# of long ago, from a reproducible build).
write_identity(ENV SOURCE_DATE_EPOCH=981173106)
expect("the epoch's time, not ${time}" time STREQUAL "2001-02-03 04:05:06 UTC")
execute_process(COMMAND touch -d "2000-06-01 00:00:00" "${header}" RESULT_VARIABLE touched)
expect("an old date on the header" touched EQUAL 0)
write_identity()
header_year()
expect("the header untouched, not written in ${year}" year STREQUAL "2000")
expect("the kept time, not ${time}" time STREQUAL "2001-02-03 04:05:06 UTC")

# A new commit: the next build names it, at a new time.
commit("second")
expect("two revisions" NOT revision STREQUAL first)
write_identity()
header_year()
expect("the second revision, not ${identifier}" identifier STREQUAL revision)
expect("a new time, not ${time}" time MATCHES "${time_pattern}"
       AND NOT time STREQUAL "2001-02-03 04:05:06 UTC")
expect("the header written afresh" NOT year STREQUAL "2000")

# SOURCE_DATE_EPOCH, from the build's environment or else the configure's, fixes the time.
write_identity(ENV SOURCE_DATE_EPOCH=86400)
expect("the epoch's time, not ${time}" time STREQUAL "1970-01-02 00:00:00 UTC")
write_identity(DEFINES -DCONFIGURED_SOURCE_DATE_EPOCH=172800)
expect("the configured epoch's time, not ${time}" time STREQUAL "1970-01-03 00:00:00 UTC")
write_identity(ENV SOURCE_DATE_EPOCH=86400 DEFINES -DCONFIGURED_SOURCE_DATE_EPOCH=172800)
expect("the build's epoch first, not ${time}" time STREQUAL "1970-01-02 00:00:00 UTC")

# Without git there is no revision to name.
write_identity(NO_GIT)
expect("unknown, not ${identifier}" identifier STREQUAL "unknown")

message(STATUS "the build identity follows the revision: ${first}, then ${revision}")
