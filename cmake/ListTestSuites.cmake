# Run after a test executable is built (see quill_add_test_suites in tests/CMakeLists.txt): lists
# its GoogleTest suites and writes the CTest file that runs each suite as one test.
#   cmake -DEXE=... -DOUT=... -DWORKDIR=... -DPREFIX=... -DLABELS=a;b -DWINDOW_LABELS=a;b
#         [-DLAUNCHER=...] -P ListTestSuites.cmake
# A suite whose name holds "OnScreen" shows windows and takes WINDOW_LABELS.
execute_process(COMMAND "${EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "${EXE} could not list its tests (${status}):\n${errors}")
endif()

set(launcher "")
if(LAUNCHER)
    set(launcher "[==[${LAUNCHER}]==] ")
endif()
set(labels "${LABELS}")
set(window_labels "${WINDOW_LABELS}")

set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # A suite's line starts in the first column and ends its name with a full stop; the tests
    # follow, indented. A typed or parameterised suite adds a comment after the stop.
    if(NOT line MATCHES "^([^ #][^ ]*)\\.")
        continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${PREFIX}${suite}")
    set(suite_labels "${labels}")
    if(suite MATCHES "OnScreen")
        set(suite_labels "${window_labels}")
    endif()
    string(APPEND script
        "add_test([==[${name}]==] ${launcher}[==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS \"${suite_labels}\" "
        "WORKING_DIRECTORY [==[${WORKDIR}]==])\n")
endforeach()
file(WRITE "${OUT}" "${script}")
