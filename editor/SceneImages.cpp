#include "editor/SceneImages.h"

namespace quill
{
// The resource table arrives with the generated pictures; until then nothing is embedded.
const char* findEmbeddedFile(const char*, int& sizeInBytes)
{
    sizeInBytes = 0;
    return nullptr;
}

juce::Image loadSceneImage(const char*, juce::Rectangle<float>)
{
    return {};
}

std::shared_ptr<HeroPlate> sharedHeroPlate()
{
    static juce::SpinLock lock;
    static std::weak_ptr<HeroPlate> plate;
    const juce::SpinLock::ScopedLockType scoped(lock);
    if (auto live = plate.lock())
        return live;
    auto made = std::make_shared<HeroPlate>();
    made->image = loadSceneImage("environment.png", {0.0f, 0.0f, 1100.0f, 434.0f});
    plate = made;
    return made;
}
} // namespace quill
