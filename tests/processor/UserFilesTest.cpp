#include "processor/UserFiles.h"

#include "tests/processor/UserFolderFixture.h"

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

using UserFiles = UserFolderTest;

TEST_F(UserFiles, KeepsEveryNameInsideItsFolder)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());

    struct Case
    {
        const char* name;
        const char* fileName; // nullptr: no file
    };
    const Case cases[] = {
        {"Warm", "Warm.ext"},
        {"../escape", "..escape.ext"},
        {"../../etc/passwd", "....etcpasswd.ext"},
        {"/etc/passwd", "etcpasswd.ext"},
        {"~root", "~root.ext"},
        {"~/x", "~x.ext"},
        {"a\\b", "ab.ext"},
        {"line\nbreak\t", "linebreak.ext"},
        {".hidden", ".hidden.ext"},
        {".", nullptr},
        {"..", nullptr},
        {"...", nullptr},
        {"", nullptr},
        {"   ", nullptr},
        {"/", nullptr},
        {"\x01\x02", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.name).replace("\n", "\\n").toStdString());
        const auto file = fileInFolder(folder, c.name, ".ext");
        if (c.fileName == nullptr)
        {
            EXPECT_EQ(file, juce::File());
            continue;
        }
        EXPECT_EQ(file.getFileName(), c.fileName);
        EXPECT_EQ(file.getParentDirectory(), folder);
        EXPECT_TRUE(file.isAChildOf(folder));
    }

    EXPECT_EQ(fileInFolder(juce::File(), "Warm", ".ext"), juce::File());
}

TEST_F(UserFiles, ListsMatchingRegularFilesSortedIgnoringCase)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    for (const auto* name : {"Beta.ext", "alpha.ext", "Gamma.EXT", "notes.txt", "noext"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("<x/>"));
    ASSERT_TRUE(folder.getChildFile("folder.ext").createDirectory());
    ASSERT_TRUE(folder.getChildFile("sub").getChildFile("deep.ext").create());
    ASSERT_EQ(::mkfifo(folder.getChildFile("pipe.ext").getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ(listFileStems(folder, ".ext"), juce::StringArray({"alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(listFileStems(base.getChildFile("missing"), ".ext").isEmpty());
}

TEST_F(UserFiles, ALiteralListedNameLeadsBackToTheFileThatWasListed)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    const auto capitals = folder.getChildFile("Loud.EXT");
    ASSERT_TRUE(capitals.replaceWithText("<x/>"));

    const auto names = listFileStems(folder, ".ext");
    ASSERT_EQ(names, juce::StringArray({"Loud"}));
    EXPECT_EQ(fileInFolder(folder, names[0], ".ext"), capitals);

    // The exact spelling wins when both exist, and the listing names it once.
    const auto exact = folder.getChildFile("Loud.ext");
    ASSERT_TRUE(exact.replaceWithText("<x/>"));
    EXPECT_EQ(fileInFolder(folder, "Loud", ".ext"), exact);
    EXPECT_EQ(listFileStems(folder, ".ext"), juce::StringArray({"Loud"}));
}

TEST_F(UserFiles, ReadsOnlySmallRegularFilesThatHoldXml)
{
    const auto good = base.getChildFile("good.xml");
    ASSERT_TRUE(good.replaceWithText("<?xml version=\"1.0\"?>\n<QuillShape points=\"1\"/>"));
    // Cut off among the children, as a half-written file would be.
    const auto truncated = base.getChildFile("truncated.xml");
    ASSERT_TRUE(truncated.replaceWithText("<QUILLSTREAM><PARAM id=\"amount\" value=\"1\"/><PA"));
    const auto notXml = base.getChildFile("notxml.xml");
    ASSERT_TRUE(notXml.replaceWithText("points 0.5 0.5"));
    const auto empty = base.getChildFile("empty.xml");
    ASSERT_TRUE(empty.create());

    // Well-formed XML one byte over the limit: refused by size, not by its content.
    const auto large = base.getChildFile("large.xml");
    const juce::String head = "<QuillShape points=\"1\"/>";
    ASSERT_TRUE(large.replaceWithText(
        head + juce::String::repeatedString(" ", static_cast<int>(largestUserFileBytes) -
                                                     head.length() + 1)));
    ASSERT_EQ(large.getSize(), largestUserFileBytes + 1);
    const auto atLimit = base.getChildFile("limit.xml");
    ASSERT_TRUE(atLimit.replaceWithText(
        head +
        juce::String::repeatedString(" ", static_cast<int>(largestUserFileBytes) - head.length())));

    // A pipe with no writer would block a reader forever.
    const auto pipe = base.getChildFile("pipe.xml");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = base.getChildFile("folder.xml");
    ASSERT_TRUE(folder.createDirectory());

    const auto parsed = readUserXmlFile(good);
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(parsed->hasTagName("QuillShape"));
    EXPECT_NE(readUserXmlFile(atLimit), nullptr);

    for (const auto& refused : {truncated, notXml, empty, large, pipe, folder,
                                juce::File("/dev/zero"), base.getChildFile("none")})
    {
        SCOPED_TRACE(refused.getFullPathName().toStdString());
        EXPECT_EQ(readUserXmlFile(refused), nullptr);
    }
}

TEST_F(UserFiles, WritesWholeFilesAndLeavesNoScratchBehind)
{
    const auto target = base.getChildFile("Shape.ext");
    ASSERT_TRUE(target.replaceWithText("old"));

    juce::XmlElement document("QuillShape");
    document.setAttribute("points", "0.5000");
    ASSERT_TRUE(writeUserXmlFile(document, target));

    const auto text = target.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_NE(juce::XmlDocument::parse(text), nullptr);

    // A folder in the target's place cannot be replaced: the write fails and tidies up.
    const auto blocked = base.getChildFile("Blocked.ext");
    ASSERT_TRUE(blocked.getChildFile("inside").create());
    EXPECT_FALSE(writeUserXmlFile(document, blocked));
    EXPECT_TRUE(blocked.getChildFile("inside").existsAsFile());

    EXPECT_FALSE(writeUserXmlFile(document, base.getChildFile("missing").getChildFile("x.ext")));
    EXPECT_FALSE(writeUserXmlFile(document, juce::File()));

    const auto left = base.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ(left.size(), 2) << "only Shape.ext and Blocked.ext";
}

TEST_F(UserFiles, CreatesMissingFoldersButNotThroughAFile)
{
    const auto nested = base.getChildFile("a/b/c");
    EXPECT_TRUE(ensureFolderExists(nested));
    EXPECT_TRUE(nested.isDirectory());
    EXPECT_TRUE(ensureFolderExists(nested));

    const auto plainFile = base.getChildFile("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    EXPECT_FALSE(ensureFolderExists(plainFile));
    EXPECT_FALSE(ensureFolderExists(plainFile.getChildFile("below")));
    EXPECT_FALSE(ensureFolderExists(juce::File()));
}

namespace
{
// A document of about `bytes` bytes once written, different for each seed.
juce::XmlElement documentOf(int bytes, int seed)
{
    juce::XmlElement document("QUILLSTREAM");
    document.setAttribute("seed", seed);
    juce::String points;
    while (points.length() < bytes)
        points << "0." << juce::String(1000 + (seed * 7919 + points.length()) % 9000) << " ";
    document.createNewChildElement("paint")->setAttribute("points", points);
    return document;
}

juce::MemoryBlock bytesOf(const juce::File& file)
{
    juce::MemoryBlock data;
    EXPECT_TRUE(file.loadFileAsData(data));
    return data;
}

} // namespace

TEST_F(UserFiles, AWriteThatTheDiskCutsShortFailsAndKeepsTheOldFileByteForByte)
{
    const auto target = base.getChildFile("Preset.ext");
    ASSERT_TRUE(writeUserXmlFile(documentOf(12800, 1), target));
    const auto old = bytesOf(target);
    ASSERT_GT(old.getSize(), 12800u);

    {
        const FileSizeLimit fourKiB(4096);
        ASSERT_TRUE(fourKiB.isSet);
        EXPECT_FALSE(writeUserXmlFile(documentOf(12800, 2), target));
        EXPECT_FALSE(writeUserXmlFile(documentOf(12800, 3), base.getChildFile("New.ext")));
    }

    EXPECT_EQ(bytesOf(target), old);
    EXPECT_NE(readUserXmlFile(target), nullptr);
    const auto left = base.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    ASSERT_EQ(left.size(), 1) << "no scratch file and no partial new file";
    EXPECT_EQ(left[0], target);

    // Without the limit the same save goes through.
    EXPECT_TRUE(writeUserXmlFile(documentOf(12800, 2), target));
    EXPECT_NE(bytesOf(target), old);
}

TEST_F(UserFiles, SavesOfOneNameAtOnceAlwaysLeaveAWholeFile)
{
    const auto target = base.getChildFile("Shared.ext");
    const juce::XmlElement documents[] = {documentOf(12800, 1), documentOf(3000, 2)};

    constexpr int savesEach = 300;
    std::atomic<int> failedSaves{0};
    std::atomic<int> running{2};
    std::vector<std::thread> writers;
    for (int i = 0; i < 2; ++i)
    {
        writers.emplace_back(
            [&, i]
            {
                for (int n = 0; n < savesEach; ++n)
                    if (!writeUserXmlFile(documents[i], target))
                        ++failedSaves;
                --running;
            });
    }

    // Whatever a reader finds meanwhile is one of the two documents, whole: the reader too must
    // not mix the file it opened with the one that replaced it.
    const auto isOneOfThem = [&documents](const std::unique_ptr<juce::XmlElement>& read)
    {
        return read != nullptr && (read->isEquivalentTo(&documents[0], false) ||
                                   read->isEquivalentTo(&documents[1], false));
    };
    int reads = 0;
    int badReads = 0;
    while (running.load() > 0)
    {
        if (!target.existsAsFile())
            continue;
        ++reads;
        badReads += isOneOfThem(readUserXmlFile(target)) ? 0 : 1;
    }
    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ(failedSaves.load(), 0);
    EXPECT_EQ(badReads, 0) << "of " << reads << " reads";
    EXPECT_TRUE(isOneOfThem(readUserXmlFile(target)));
    EXPECT_EQ(base.findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1)
        << "no scratch file is left behind";
}

TEST_F(UserFiles, MeasuresANameInBytesWithTheScratchFilesAdditions)
{
    const auto fourBytes = juce::String::fromUTF8("\xf0\x9f\x98\x80");
    // The scratch file adds 26 bytes: a leading dot, a dot, 16 digits and ".partial".
    EXPECT_TRUE(fileNameFits(juce::String::repeatedString("n", 255 - 26)));
    EXPECT_FALSE(fileNameFits(juce::String::repeatedString("n", 255 - 25)));
    EXPECT_TRUE(fileNameFits(juce::String::repeatedString(fourBytes, 57)));
    EXPECT_FALSE(fileNameFits(juce::String::repeatedString(fourBytes, 58)));

    // A name that fits the disk but leaves no room for the scratch file is refused at once.
    const auto tight = base.getChildFile(juce::String::repeatedString("n", 250));
    juce::XmlElement document("QuillShape");
    EXPECT_FALSE(writeUserXmlFile(document, tight));
    EXPECT_FALSE(tight.exists());
}
