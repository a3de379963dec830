# The QUILLSTREAM VST3 plug-in.
#
# juce_add_plugin makes two targets: QUILLSTREAM, a static library with the processor code (the
# "shared code", which the processor tests link as well), and QUILLSTREAM_VST3, the module that
# holds JUCE's VST3 client and becomes QUILLSTREAM.vst3. JUCE itself comes from quill_juce.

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

# Every .cpp in processor/ belongs to the plug-in, except the plain C++ tables, which form a
# library of their own.
file(GLOB quill_processor_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/processor/*.cpp)
list(FILTER quill_processor_sources EXCLUDE REGEX "/(BuiltInShapes|FactoryPresetTable)\\.cpp$")
file(GLOB quill_processor_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/processor/*.h)

# The editor's folders: the shell and look, the drawing canvas, the panels and the preset library.
set(quill_editor_sources)
set(quill_editor_headers)
foreach(folder editor canvas panels presets)
    file(GLOB folder_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    file(GLOB folder_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    list(APPEND quill_editor_sources ${folder_sources})
    list(APPEND quill_editor_headers ${folder_headers})
endforeach()

target_sources(QUILLSTREAM PRIVATE ${quill_processor_sources} ${quill_processor_headers}
    ${quill_editor_sources} ${quill_editor_headers})

# The shared-code target also compiles a JUCE file (the plug-in client's utilities), so the
# warnings go on our sources, not on the target.
set_source_files_properties(${quill_processor_sources} ${quill_editor_sources} PROPERTIES
    COMPILE_OPTIONS "${QUILL_WARNING_OPTIONS}")

target_include_directories(QUILLSTREAM PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_features(QUILLSTREAM PUBLIC cxx_std_20)
target_link_libraries(QUILLSTREAM PUBLIC quill_juce quill_engine quill_tables)

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# The source revision and configure time that the About and System Information windows show.
include(${CMAKE_CURRENT_LIST_DIR}/BuildIdentity.cmake)
