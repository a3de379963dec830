/*
 * Compares the product's constants with the JUCE plug-in macros that hosts are told, and checks
 * the form of the build stamp and the product page address.
 */
#include "editor/ProductIdentity.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

TEST(ProductIdentity, MatchesWhatThePluginTellsHosts)
{
    EXPECT_STREQ(quill::productName, JucePlugin_Name);
    EXPECT_STREQ(quill::makerName, JucePlugin_Manufacturer);
    EXPECT_STREQ(quill::productVersion, JucePlugin_VersionString);
    EXPECT_STREQ(quill::websiteAddress, JucePlugin_ManufacturerWebsite);
}

TEST(ProductIdentity, NamesTheBuildAndWhereToFindTheProduct)
{
    EXPECT_TRUE(
        std::regex_match(std::string(quill::buildIdentifier), std::regex("[0-9a-f]{4,40}|unknown")))
        << quill::buildIdentifier;
    EXPECT_TRUE(std::regex_match(std::string(quill::buildTime),
                                 std::regex("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} UTC")))
        << quill::buildTime;
    // rfind from position 0 tests for a prefix. The added slash keeps a longer host name that
    // merely begins with the website address from passing.
    EXPECT_EQ(
        std::string(quill::productPageAddress).rfind(std::string(quill::websiteAddress) + "/", 0),
        0u)
        << quill::productPageAddress;
    EXPECT_STREQ(quill::userManualAddress, "");
}
