# The pictures and the font the editor draws with, compiled into the plug-in: it reads no file
# from disk to draw itself. juceaide turns each file into a byte array with a lookup by resource
# name ("rod_png") in namespace quill::resources; the editor finds them by file name.
# The pictures are drawn by tools/scenegen (quill_scenegen resources) and committed: the backdrop
# whole and at the design size, the pendulum's parts cut from their layers.
set(quill_resource_files
    ${PROJECT_SOURCE_DIR}/resources/bob.png
    ${PROJECT_SOURCE_DIR}/resources/environment.png
    ${PROJECT_SOURCE_DIR}/resources/environment-1x.png
    ${PROJECT_SOURCE_DIR}/resources/Inter-Variable.ttf
    ${PROJECT_SOURCE_DIR}/resources/knob-body.png
    ${PROJECT_SOURCE_DIR}/resources/pivot.png
    ${PROJECT_SOURCE_DIR}/resources/rod.png)

juce_add_binary_data(quill_resources
    HEADER_NAME QuillResources.h
    NAMESPACE quill::resources
    SOURCES ${quill_resource_files})

# juceaide's command depends only on its list of inputs; make it run again when a file changes.
add_custom_command(
    OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_quill_resources/JuceLibraryCode/BinaryData1.cpp
    APPEND DEPENDS ${quill_resource_files})

target_link_libraries(quill_look PUBLIC quill_resources)
