#include "editor/ProductIdentity.h"

#include "BuildIdentity.h" // written at every build, when its text changes

namespace quill
{
const char* const buildIdentifier = QUILL_BUILD_IDENTIFIER;
const char* const buildTime = QUILL_BUILD_TIME;
const char* const websiteAddress = JucePlugin_ManufacturerWebsite;
const char* const productPageAddress = JucePlugin_ManufacturerWebsite "/quillstream";
} // namespace quill
