# The QUILLSTREAM VST3 plug-in.
#
# juce_add_plugin makes two targets: QUILLSTREAM, a static library with the editor window on top of
# the layers below it (the "shared code", which the tests link as well), and QUILLSTREAM_VST3, the
# module that holds JUCE's VST3 client and becomes QUILLSTREAM.vst3. JUCE itself comes from
# quill_juce.

# The maker's contact details, shown by hosts in the plug-in's factory information, and the
# reverse-domain bundle identifier that goes with them.
set(QUILL_COMPANY_WEBSITE "https://www.marrowby-audio.com" CACHE STRING "Vendor web address")
set(QUILL_COMPANY_EMAIL "support@marrowby-audio.com" CACHE STRING "Vendor e-mail address")
set(QUILL_BUNDLE_ID "com.marrowby-audio.quillstream" CACHE STRING "Bundle identifier")

juce_add_plugin(QUILLSTREAM
    PRODUCT_NAME "QUILLSTREAM"
    PLUGIN_NAME "QUILLSTREAM"
    COMPANY_NAME "Marrowby Audio"
    COMPANY_WEBSITE "${QUILL_COMPANY_WEBSITE}"
    COMPANY_EMAIL "${QUILL_COMPANY_EMAIL}"
    BUNDLE_ID "${QUILL_BUNDLE_ID}"
    PLUGIN_MANUFACTURER_CODE Mrwb
    PLUGIN_CODE Qstm
    VERSION 1.0.0
    FORMATS VST3
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

# The layers below the editor window, each a static library of its own folder (cmake/Layers.cmake).
# The processor's constant tables form the plain C++ library quill_tables (processor/CMakeLists.txt).
# The processor makes its editor (createEditor): that one include of the editor window is the
# exception to the layers, and the link closes the loop with $<LINK_ONLY:QUILLSTREAM> below.
quill_add_layer(quill_processor processor USES engine
    LIBRARIES quill_juce quill_engine quill_tables
    EXCLUDE BuiltInShapes.cpp FactoryPresetTable.cpp BuiltInShapes.h FactoryPresetTable.h
    EXCEPTIONS QuillstreamProcessor.cpp=editor/QuillstreamEditor.h)
quill_add_layer(quill_look look USES engine processor LIBRARIES quill_processor)
quill_add_layer(quill_canvas canvas USES engine processor look LIBRARIES quill_look
    PCH_FROM quill_look)
quill_add_layer(quill_deck deck USES engine processor look canvas LIBRARIES quill_canvas
    PCH_FROM quill_look)
quill_add_layer(quill_pixels pixels USES look LIBRARIES quill_look PCH_FROM quill_look)
quill_add_layer(quill_hero hero USES engine processor look pixels LIBRARIES quill_pixels
    PCH_FROM quill_look)
quill_add_layer(quill_presets presets USES engine processor look LIBRARIES quill_look
    PCH_FROM quill_look)
# The layers compile in unity batches (see QUILL_UNITY_BUILD).
foreach(layer quill_processor quill_look quill_presets quill_canvas quill_deck quill_pixels
        quill_hero)
    quill_unity_build(${layer})
endforeach()
quill_check_layer(quill_tables processor USES engine
    EXCEPTIONS QuillstreamProcessor.cpp=editor/QuillstreamEditor.h)

# The editor window at the top, in the shared-code target itself (it needs the plug-in's own
# definitions, such as its name and web address). That target also compiles a JUCE file (the
# plug-in client's utilities), so the warnings go on our sources, not on the target.
file(GLOB quill_editor_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/editor/*.cpp)
file(GLOB quill_editor_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/editor/*.h)
target_sources(QUILLSTREAM PRIVATE ${quill_editor_sources} ${quill_editor_headers})
set_source_files_properties(${quill_editor_sources} PROPERTIES COMPILE_OPTIONS "${QUILL_WARNING_OPTIONS}")
target_include_directories(QUILLSTREAM PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(QUILLSTREAM PUBLIC cxx_std_20)
target_link_libraries(QUILLSTREAM PUBLIC quill_juce quill_deck quill_hero quill_presets)
quill_check_layer(QUILLSTREAM editor USES engine processor look canvas deck pixels hero presets)

# createEditor, in the processor's library, needs the editor window from the library above: the
# two static libraries name each other (CMake repeats them on the link line), without handing the
# editor's definitions down to the processor.
target_link_libraries(quill_processor INTERFACE $<LINK_ONLY:QUILLSTREAM>)

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# The source revision and build time that the About and System Information windows show.
include(${CMAKE_CURRENT_LIST_DIR}/BuildIdentity.cmake)
