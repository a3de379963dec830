// Draws the editor's five pictures into a folder (resources/ of the source tree when they change):
//     quill_scenegen <folder>
// The pictures are committed with this generator; a test draws them again and compares.

#include "tools/scenegen/SceneArt.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quill_scenegen <output folder>\n";
        return 2;
    }
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& picture : quill::sceneart::pictures())
    {
        const auto file = folder.getChildFile(picture.fileName);
        const auto image = picture.draw();
        if (!quill::sceneart::writePng(image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << picture.fileName << ": " << image.getWidth() << " x " << image.getHeight()
                  << ", " << file.getSize() << " bytes\n";
    }
    return 0;
}
