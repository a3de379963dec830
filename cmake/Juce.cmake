# JUCE, compiled once into a static library that the plug-in, the tests and the host tool share.
#
# JUCE's CMake modules are INTERFACE libraries that carry their .cpp files, so every target that
# linked them directly would compile JUCE again. quill_juce links them PRIVATE (their sources are
# compiled here only) and hands on just their include paths and definitions; the modules' system
# libraries still reach the final link as link-only dependencies.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

add_library(quill_juce STATIC)

target_link_libraries(quill_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
    PUBLIC
        # Debian's JUCE uses the system's image and compression libraries instead of its own copies.
        PNG::PNG
        JPEG::JPEG)

target_compile_definitions(quill_juce
    PUBLIC
        # Open-source (GPL) use of JUCE: no splash screen over the editor. JUCE 7 no longer
        # reports app usage, so there is nothing else to switch off.
        JUCE_DISPLAY_SPLASH_SCREEN=0
        # Class IDs come from the manufacturer and plug-in codes, and the state is not wrapped in
        # a VST2 bank header: QUILLSTREAM never existed as a VST2 plug-in.
        JUCE_VST3_CAN_REPLACE_VST2=0
        # The host tool and the integration tests load the built bundle through JUCE's VST3
        # host; the plug-in's own VST3 client then uses the same SDK objects (headers only).
        JUCE_PLUGINHOST_VST3=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        # WAV is the only audio file format used; Debian ships FLAC and Vorbis as system
        # libraries, which nothing here needs.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
    INTERFACE
        $<TARGET_PROPERTY:quill_juce,COMPILE_DEFINITIONS>)

# SYSTEM: JUCE's headers must not trip our warnings (and -Werror) in code that includes them.
target_include_directories(quill_juce SYSTEM INTERFACE
    $<TARGET_PROPERTY:quill_juce,INCLUDE_DIRECTORIES>)

target_compile_features(quill_juce PUBLIC cxx_std_20)

# JUCE's recommended optimisation (-O0 in Debug, -O3 in Release), with the debug information the
# rest of the build has (line tables unless QUILL_FULL_DEBUG_INFO): JUCE's own flags would add full
# debug information to its large files in the sanitizer builds.
target_compile_options(quill_juce PRIVATE $<$<CONFIG:Debug>:-O0> $<$<CONFIG:Release>:-O3>)

# Hidden symbols: the plug-in's copy of JUCE must not be visible to (or be preempted by) the copy
# inside a host that is itself built on JUCE.
set_target_properties(quill_juce PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)
