/*
 * Checks where the application data folder lies under different HOME and XDG_CONFIG_HOME settings,
 * and which paths count as regular files. The preset and shape folders lie below that one folder,
 * so an environment that names none must leave both without a path too.
 */
#include "processor/AppDataFolder.h"
#include "processor/ShapeFiles.h"
#include "processor/UserPresets.h"

#include "tests/processor/UserFolderFixture.h"

#include <sys/stat.h>

using AppDataFolder = UserFolderTest;

TEST_F(AppDataFolder, FollowsAnAbsoluteConfigHome)
{
    EXPECT_EQ(userApplicationDataFolder(), base);
    EXPECT_EQ(presetFolder(), base.getChildFile("Marrowby Audio/QUILLSTREAM/Presets"));
    EXPECT_EQ(shapeFolder(), base.getChildFile("Marrowby Audio/QUILLSTREAM/Shapes"));
    EXPECT_FALSE(presetFolder().exists()) << "naming the folder must not create it";
}

TEST_F(AppDataFolder, IgnoresARelativeConfigHomeAndFallsBackToTheHomeConfigFolder)
{
    const auto home = base.getChildFile("home");
    ASSERT_TRUE(home.createDirectory());
    // Lies inside the fixture's folder, so the expected fallback is known and doesn't depend on
    // the home of whoever runs the test.
    const ScopedEnvironmentVariable homeVariable("HOME", home.getFullPathName().toStdString());
    const ScopedEnvironmentVariable relative("XDG_CONFIG_HOME", std::string("relative/config"));

    EXPECT_EQ(userApplicationDataFolder(), home.getChildFile(".config"));
}

TEST_F(AppDataFolder, NamesNoFolderWithoutAHomeSoNothingLandsAtTheRoot)
{
    const ScopedEnvironmentVariable noHome("HOME", std::string());
    const ScopedEnvironmentVariable noConfigHome("XDG_CONFIG_HOME", std::nullopt);

    // The empty File stands for "no folder": the paths below it must stay empty and the lists come
    // back empty, rather than lead to the root.
    EXPECT_EQ(userApplicationDataFolder(), juce::File());
    EXPECT_EQ(presetFolder(), juce::File());
    EXPECT_EQ(shapeFolder(), juce::File());
    EXPECT_EQ(getUserPresetFile("Anything"), juce::File());
    EXPECT_TRUE(listUserPresets().isEmpty());
    EXPECT_TRUE(listShapes().isEmpty());
}

TEST_F(AppDataFolder, TellsRegularFilesFromEverythingElse)
{
    const auto regular = base.getChildFile("plain.txt");
    ASSERT_TRUE(regular.replaceWithText("x"));
    const auto folder = base.getChildFile("folder");
    ASSERT_TRUE(folder.createDirectory());
    const auto pipe = base.getChildFile("pipe");
    // A pipe and /dev/zero both exist, but reading the first can wait forever for a writer and the
    // second never ends, so existence alone can't decide.
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = base.getChildFile("link");
    ASSERT_TRUE(regular.createSymbolicLink(link, false));

    EXPECT_TRUE(isRegularFile(regular));
    EXPECT_TRUE(isRegularFile(link)) << "a link to a file is read as the file";
    EXPECT_FALSE(isRegularFile(folder));
    EXPECT_FALSE(isRegularFile(pipe));
    EXPECT_FALSE(isRegularFile(juce::File("/dev/zero")));
    EXPECT_FALSE(isRegularFile(base.getChildFile("missing")));
    EXPECT_FALSE(isRegularFile(juce::File()));
}
