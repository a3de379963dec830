/*
 * Tests, in a real folder on disk, how the user's XML files are named, listed, read and written. A
 * name becomes a file through fileInFolder and a file becomes a name through the listing, and the
 * two must agree, so that a listed name leads back to its file. A write goes to a scratch file
 * beside the target and then takes the target's place, so a failed write keeps the old file and a
 * reader meets a whole one. Pipes, links, a file size limit, threads and a forked process create
 * the conditions that ordinary files would not.
 */
#include "processor/UserFiles.h"

#include "tests/processor/UserFolderFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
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
    // Separators and control characters are dropped and the rest is kept, so "../../etc/passwd"
    // becomes "....etcpasswd": dots without a separator lead nowhere. A name left with only dots,
    // white space or nothing gives no file.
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
        // Escapes the line break so that the trace of a failure stays on one line.
        SCOPED_TRACE(juce::String(c.name).replace("\n", "\\n").toStdString());
        const auto file = fileInFolder(folder, c.name, ".ext");
        if (c.fileName == nullptr)
        {
            // An empty juce::File is the answer for a name that cannot be used.
            EXPECT_EQ(file, juce::File());
            continue;
        }
        EXPECT_EQ(file.getFileName(), c.fileName);
        // The file name alone would not show an escape: JUCE takes a path that begins with a slash
        // or a tilde as absolute, and would leave the folder for it.
        EXPECT_EQ(file.getParentDirectory(), folder);
        EXPECT_TRUE(file.isAChildOf(folder));
    }

    EXPECT_EQ(fileInFolder(juce::File(), "Warm", ".ext"), juce::File());
}

TEST_F(UserFiles, ListsMatchingRegularFilesSortedIgnoringCase)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    // The extension is matched ignoring case, so Gamma.EXT belongs to the list; another extension
    // or none does not.
    for (const auto* name : {"Beta.ext", "alpha.ext", "Gamma.EXT", "notes.txt", "noext"})
        ASSERT_TRUE(folder.getChildFile(name).replaceWithText("<x/>"));
    // Three entries with the right ending that must still stay out: a folder, a file one level
    // further down and a pipe.
    ASSERT_TRUE(folder.getChildFile("folder.ext").createDirectory());
    ASSERT_TRUE(folder.getChildFile("sub").getChildFile("deep.ext").create());
    ASSERT_EQ(::mkfifo(folder.getChildFile("pipe.ext").getFullPathName().toRawUTF8(), 0600), 0);

    // Plain character order would put "Beta" and "Gamma" before "alpha", as capitals come first
    // there.
    EXPECT_EQ(listFileStems(folder, ".ext"), juce::StringArray({"alpha", "Beta", "Gamma"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(listFileStems(base.getChildFile("missing"), ".ext").isEmpty());
}

TEST_F(UserFiles, ListsNamesInJucesOrderIgnoringCaseThenByCharacter)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    juce::StringArray names;
    // Holds the cases where orders tend to differ: names that differ only in case, "[" and "_",
    // which lie between the capitals and the small letters, "10" against "9", and letters beyond
    // ASCII.
    for (const char* name : {"b",        "B",        "a",
                             "A",        "ab",       "aB",
                             "a b",      "a_b",      "_",
                             "[",        "0",        "10",
                             "9",        "e",        "z",
                             "Z",        "\xc3\xa9", "\xc3\x89",
                             "\xc3\xa4", "\xc3\x84", "\xc3\x9f",
                             "\xce\xa9", "\xcf\x89", "\xc4\xb1",
                             "I",        "i",        "\xf0\x9f\x98\x80"})
    {
        names.add(juce::String::fromUTF8(name));
        ASSERT_TRUE(folder.getChildFile(names.strings.getLast() + ".ext").replaceWithText("<x/>"));
    }

    // JUCE's comparison ignoring case, then its comparison of the characters.
    std::sort(names.begin(), names.end(),
              [](const juce::String& a, const juce::String& b)
              {
                  // "ab" and "aB" are equal ignoring case, so the characters decide: "B" is 66 and
                  // "b" is 98, which puts "aB" first. Without this second comparison their order
                  // would be left open.
                  const int ignoringCase = a.compareIgnoreCase(b);
                  return ignoringCase != 0 ? ignoringCase < 0 : a.compare(b) < 0;
              });
    EXPECT_EQ(listFileStems(folder, ".ext"), names);
    // Checks each pair of neighbours both ways, since a sort needs a strict order: of two
    // different names exactly one comes first.
    for (int i = 0; i + 1 < names.size(); ++i)
    {
        EXPECT_TRUE(isListedBefore(names[i], names[i + 1])) << names[i] << " " << names[i + 1];
        EXPECT_FALSE(isListedBefore(names[i + 1], names[i])) << names[i] << " " << names[i + 1];
    }
}

TEST_F(UserFiles, ListsALinkToARegularFileButNotALinkToNothing)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    const auto target = base.getChildFile("elsewhere.xml");
    ASSERT_TRUE(target.replaceWithText("<x/>"));
    ASSERT_EQ(::symlink(target.getFullPathName().toRawUTF8(),
                        folder.getChildFile("linked.ext").getFullPathName().toRawUTF8()),
              0);
    // The target was never created, so there is no regular file behind this link.
    ASSERT_EQ(::symlink(base.getChildFile("missing.xml").getFullPathName().toRawUTF8(),
                        folder.getChildFile("dangling.ext").getFullPathName().toRawUTF8()),
              0);

    const auto listed = listFiles(folder, ".ext");
    ASSERT_EQ(listed.size(), 1u);
    // The name is the link's own, while the size below comes from the file behind it: 4 bytes for
    // "<x/>", where a link's own size is the length of the path it holds.
    EXPECT_EQ(listed[0].name, "linked");
    EXPECT_EQ(listed[0].version.sizeBytes, target.getSize()); // the file's, not the link's
}

TEST_F(UserFiles, AListingTellsEveryNewVersionOfAFileFromTheOneBefore)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("Kept.ext");
    const juce::XmlElement document("SOUND");
    ASSERT_TRUE(writeUserXmlFile(document, file));
    // Gives an empty version unless exactly one file is listed, so a stray or missing file shows
    // up as a failed comparison.
    const auto versionNow = [&]
    {
        const auto listed = listFiles(folder, ".ext");
        return listed.size() == 1 ? listed[0].version : FileVersion{};
    };
    const auto first = versionNow();
    EXPECT_EQ(first.sizeBytes, file.getSize());
    EXPECT_EQ(versionNow(), first) << "nothing changed";

    // Each change below keeps the size; the last one even puts the modification time back to
    // the nanosecond.
    const auto path = file.getFullPathName().toStdString();
    // Both words have five letters, so the size stays the same. Truncating keeps the same file on
    // disk, whereas writeUserXmlFile puts a new one in its place. The stream is a temporary,
    // closed at the end of its statement, so the size is read after the text is written out.
    const auto rewriteInPlace = [&](const char* from, const char* to)
    {
        const auto text = file.loadFileAsString().replace(from, to).toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return file.getSize() == static_cast<juce::int64>(text.size());
    };
    struct Case
    {
        const char* what;
        std::function<bool()> change;
        bool putsTheTimeBack = false;
    };
    // The order matters: the third case turns NOISE back into SOUND and so needs the second to
    // have run.
    const Case cases[] = {
        {"the same document saved again", [&] { return writeUserXmlFile(document, file); }},
        {"rewritten in place", [&] { return rewriteInPlace("SOUND", "NOISE"); }},
        {"rewritten in place, its modification time put back",
         [&]
         {
             struct stat info
             {
             };
             // The times must be read before the rewriting, which sets a new modification time.
             if (::stat(path.c_str(), &info) != 0 || !rewriteInPlace("NOISE", "SOUND"))
                 return false;
             // utimensat puts both times back, but the system stamps the file's change time anew
             // as it does so. A version made of size and modification time alone would compare
             // equal here.
             const timespec times[2] = {info.st_atim, info.st_mtim};
             return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
         },
         true},
    };
    auto before = first;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.change());
        const auto after = versionNow();
        EXPECT_EQ(after.sizeBytes, before.sizeBytes);
        if (c.putsTheTimeBack)
        {
            EXPECT_EQ(after.modifiedNs, before.modifiedNs);
        }
        EXPECT_NE(after, before);
        // The next case is compared with this version, not with the first, so every single change
        // has to show.
        before = after;
    }
}

TEST_F(UserFiles, ALiteralListedNameLeadsBackToTheFileThatWasListed)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    const auto capitals = folder.getChildFile("Loud.EXT");
    ASSERT_TRUE(capitals.replaceWithText("<x/>"));

    const auto names = listFileStems(folder, ".ext");
    ASSERT_EQ(names, juce::StringArray({"Loud"}));
    // The lookup asks for ".ext" and must still come back with the file spelled ".EXT", or a
    // listed name would lead to a file that does not exist.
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
    // The padding is the limit less the head plus one, so head and spaces together are one byte
    // over. White space after the root element is allowed in XML, so the parser would accept the
    // text.
    ASSERT_TRUE(large.replaceWithText(
        head + juce::String::repeatedString(" ", static_cast<int>(largestUserFileBytes) -
                                                     head.length() + 1)));
    ASSERT_EQ(large.getSize(), largestUserFileBytes + 1);
    // The same text with one space less is exactly at the limit and must be read.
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

    // /dev/zero never ends, so a reader that went on to the end of the file would not return. The
    // last name does not exist. Each refusal is a null pointer.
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
    // Old content, so that the write has to replace a file and not just create one.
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

    // Writing does not create a missing parent folder, and an empty juce::File is refused.
    EXPECT_FALSE(writeUserXmlFile(document, base.getChildFile("missing").getChildFile("x.ext")));
    EXPECT_FALSE(writeUserXmlFile(document, juce::File()));

    // The largest text that a reading takes is written and read back; a byte more is refused
    // and leaves the file as it was.
    const auto documentOfSize = [](size_t bytes)
    {
        juce::XmlElement sized("QuillShape");
        sized.setAttribute("points", "");
        // Writes the document once with an empty attribute to learn what the rest of it takes,
        // then fills the attribute with one-byte zeros for the difference. If the frame takes 80
        // bytes, a wanted size of 1000 needs 920 zeros.
        juce::MemoryOutputStream empty;
        sized.writeTo(empty);
        sized.setAttribute("points", juce::String::repeatedString(
                                         "0", static_cast<int>(bytes - empty.getDataSize())));
        return sized;
    };
    const auto cap = static_cast<size_t>(largestUserFileBytes);
    EXPECT_EQ(writeUserXml(documentOfSize(cap), target), UserFileWrite::written);
    EXPECT_EQ(target.getSize(), largestUserFileBytes);
    EXPECT_NE(readUserXmlFile(target), nullptr);
    // The refusal has its own result, apart from other failures, and comes before the target is
    // touched.
    EXPECT_EQ(writeUserXml(documentOfSize(cap + 1), target), UserFileWrite::tooLarge);
    EXPECT_EQ(target.getSize(), largestUserFileBytes);

    // The search is not recursive, so the file inside the blocked folder does not count. Hidden
    // files do, which matters because a scratch file's name begins with a dot.
    const auto left = base.findChildFiles(juce::File::findFilesAndDirectories, false, "*");
    EXPECT_EQ(left.size(), 2) << "only Shape.ext and Blocked.ext";
}

TEST_F(UserFiles, CreatesMissingFoldersButNotThroughAFile)
{
    const auto nested = base.getChildFile("a/b/c");
    EXPECT_TRUE(ensureFolderExists(nested));
    EXPECT_TRUE(nested.isDirectory());
    // A folder that is already there counts as success too.
    EXPECT_TRUE(ensureFolderExists(nested));

    const auto plainFile = base.getChildFile("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    // A plain file can neither pass for a folder nor hold one, so both calls must report failure.
    EXPECT_FALSE(ensureFolderExists(plainFile));
    EXPECT_FALSE(ensureFolderExists(plainFile.getChildFile("below")));
    EXPECT_FALSE(ensureFolderExists(juce::File()));
}

namespace
{
// A document of about `bytes` bytes once written, different for each seed.
juce::XmlElement documentOf(int bytes, int seed)
{
    // Each round adds seven characters: "0.", four digits (1000 to 9999) and a space. The text
    // therefore ends at the first multiple of seven that reaches the wanted length, 12803 for
    // 12800, and the file is a little longer than asked for.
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
    // Reports a file that cannot be read; two empty blocks would otherwise compare as equal.
    EXPECT_TRUE(file.loadFileAsData(data));
    return data;
}

} // namespace

TEST_F(UserFiles, AWriteThatTheDiskCutsShortFailsAndKeepsTheOldFileByteForByte)
{
    const auto target = base.getChildFile("Preset.ext");
    ASSERT_TRUE(writeUserXmlFile(documentOf(12800, 1), target));
    const auto old = bytesOf(target);
    // The old file must itself be larger than the limit below, so that its size shows it was not
    // written again under that limit.
    ASSERT_GT(old.getSize(), 12800u);

    {
        // Lasts until the end of the block. At 4096 bytes it stops documents of more than 12800
        // bytes partway, as a full disk would.
        const FileSizeLimit fourKiB(4096);
        // Without the limit in force the writes would succeed and the test would show nothing
        // about short ones.
        ASSERT_TRUE(fourKiB.isSet);
        EXPECT_FALSE(writeUserXmlFile(documentOf(12800, 2), target));
        // The same failure for a name that has no file yet: nothing may appear under it.
        EXPECT_FALSE(writeUserXmlFile(documentOf(12800, 3), base.getChildFile("New.ext")));
    }

    // Compares the bytes and not the parsed document, so that a rewrite with the same meaning
    // would show as well.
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
    // The two differ in length and content, so a cut file or a mix of both equals neither.
    const juce::XmlElement documents[] = {documentOf(12800, 1), documentOf(3000, 2)};

    constexpr int savesEach = 300;
    std::atomic<int> failedSaves{0};
    // Each writer lowers this when it is done; the reading loop below ends when it reaches zero.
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
        // A null read counts as bad too, since a whole file should be there at any moment. The
        // false makes the order of the attributes count.
        return read != nullptr && (read->isEquivalentTo(&documents[0], false) ||
                                   read->isEquivalentTo(&documents[1], false));
    };
    int reads = 0;
    int badReads = 0;
    while (running.load() > 0)
    {
        // Until the first save is in place there is no file, and such a round is not a bad read.
        if (!target.existsAsFile())
            continue;
        ++reads;
        badReads += isOneOfThem(readUserXmlFile(target)) ? 0 : 1;
    }
    // The count of failed saves is final, and the folder at rest, only once both writers have
    // ended.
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
    // 57 characters of four bytes are 228, with the additions 254, while 58 give 232 and 258.
    // Counted in characters both would pass by far.
    EXPECT_TRUE(fileNameFits(juce::String::repeatedString(fourBytes, 57)));
    EXPECT_FALSE(fileNameFits(juce::String::repeatedString(fourBytes, 58)));

    // A name that fits the disk but leaves no room for the scratch file is refused at once.
    const auto tight = base.getChildFile(juce::String::repeatedString("n", 250));
    juce::XmlElement document("QuillShape");
    EXPECT_FALSE(writeUserXmlFile(document, tight));
    EXPECT_FALSE(tight.exists());
}

namespace
{
// Creates a file of the name's bytes as they are (control characters, bytes that are no UTF-8).
void createFileNamedInBytes(const juce::File& folder, const std::string& fileName)
{
    // Goes through std::string and the standard stream, so that no juce::String changes the bytes
    // on the way to the disk.
    std::ofstream(folder.getFullPathName().toStdString() + "/" + fileName) << "<x/>";
}
} // namespace

TEST_F(UserFiles, ListsEveryFileWhoseNameCanBeReadAndLeadsEachNameBackToIt)
{
    const auto folder = base.getChildFile("Presets");
    ASSERT_TRUE(folder.createDirectory());
    const std::string extension = ".QuillstreamPreset";

    struct Case
    {
        const char* what;
        std::string stem;      // as the file system holds it
        const char* extension; // as spelled
        bool listed;
        bool lookedUp = true; // fileInFolder walks the folder for some names: not all of them
    };
    // Dropping the control character from the second name would give "ab", the name of the first
    // file, so each has to lead to its own file. Its literal is in two parts because "b" is a hex
    // digit and would otherwise be read as part of the escape. The last four names are bytes that
    // form no text or leave nothing usable, and stay off the list.
    std::vector<Case> cases = {
        {"a name that safeFileStem keeps", "ab", ".QuillstreamPreset", true},
        {"a control character, beside the name without it",
         "a\x01"
         "b",
         ".QuillstreamPreset", true},
        {"a backslash, which separates nothing here", "a\\b", ".QuillstreamPreset", true},
        {"a tab and a line break", "Tab\there\n", ".QuillstreamPreset", true},
        {"UTF-8 beyond ASCII", "Caf\xc3\xa9 \xf0\x9f\x98\x80", ".quillstreampreset", true},
        {"a leading tilde", "~home", ".QuillstreamPreset", true},
        {"bytes that are no UTF-8", "Bad\xff\xfe", ".QuillstreamPreset", false},
        {"control characters only", "\x01\x02", ".QuillstreamPreset", false},
        {"white space only", "  ", ".QuillstreamPreset", false},
        {"dots only", "..", ".QuillstreamPreset", false},
    };
    // Many of each kind that made the listing slow or left names out.
    for (int i = 0; i < 300; ++i)
    {
        const auto number = juce::String(i).paddedLeft('0', 4).toStdString();
        // The listing covers all 900 files, but only ten of each kind are looked up, as a lookup
        // may walk the whole folder.
        const bool lookedUp = i < 10;
        cases.push_back({"ordinary", "P" + number, ".QuillstreamPreset", true, lookedUp});
        cases.push_back(
            {"a lower-case extension", "L" + number, ".quillstreampreset", true, lookedUp});
        cases.push_back(
            {"a control character", "C\x02" + number, ".QuillstreamPreset", true, lookedUp});
    }
    for (const auto& c : cases)
        createFileNamedInBytes(folder, c.stem + c.extension);

    const auto names = listFileStems(folder, juce::String(extension));
    std::set<std::string> listed;
    for (const auto& name : names)
        listed.insert(name.toStdString());
    // The set drops repeated names, so the sizes agree only if the list had none.
    EXPECT_EQ(listed.size(), static_cast<size_t>(names.size())) << "each name once";

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.what) + ": " + testing::PrintToString(c.stem));
        EXPECT_EQ(listed.count(c.stem), c.listed ? 1u : 0u);
        // A name that is missing from the list has already failed above, so it is not looked up as
        // well.
        if (c.listed && c.lookedUp && listed.count(c.stem) == 1)
        {
            // Compares whole paths with the extension as it is on disk: a file spelled
            // ".quillstreampreset" must be found although the lookup asks for
            // ".QuillstreamPreset".
            EXPECT_EQ(fileInFolder(folder, juce::String::fromUTF8(c.stem.c_str()),
                                   juce::String(extension))
                          .getFullPathName()
                          .toStdString(),
                      folder.getFullPathName().toStdString() + "/" + c.stem + c.extension);
        }
    }
    // Three kinds of 300 files and the six special names marked as listed, 906 in all. The total
    // also catches a name on the list that no case expects.
    EXPECT_EQ(listed.size(), 3u * 300u + 6u);
}

TEST_F(UserFiles, AReaderNeverWaitsOnAPipeSwappedInForTheFile)
{
    // The file is replaced over and over, by a pipe that no one writes and by a regular file. A
    // reader that checked the path and then opened it by the path waits for a writer for ever
    // once the pipe comes between the two.
    const auto target = base.getChildFile("Swapped.ext").getFullPathName().toStdString();
    // Both replacements are made beside the target, on the same file system, so a rename swaps
    // them in at one stroke and the path is never without an entry.
    const auto pipeSource = base.getChildFile("pipe").getFullPathName().toStdString();
    const auto fileSource = base.getChildFile("file").getFullPathName().toStdString();
    const auto putFileInPlace = [&]
    {
        // The stream is a temporary and closed before the rename, so the file is complete when it
        // takes the target's place.
        std::ofstream(fileSource) << "<x/>";
        return std::rename(fileSource.c_str(), target.c_str()) == 0;
    };
    ASSERT_TRUE(putFileInPlace());

    // The reader is a process and not a thread because one stuck in opening a pipe can be killed
    // from outside.
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0)
    {
        for (int i = 0; i < 20000; ++i)
        {
            const auto read = readUserXmlFile(juce::File(target));
            // A null read is expected whenever the pipe was in place; only a document with another
            // root is wrong. _exit leaves without running the exit handlers that the child
            // inherited from the test program.
            if (read != nullptr && !read->hasTagName("x"))
                ::_exit(2);
        }
        ::_exit(0);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t ended = 0;
    // With WNOHANG, waitpid gives 0 while the reader is still running, so the swapping goes on
    // until it ends or 20 seconds have passed.
    while (ended == 0 && std::chrono::steady_clock::now() < deadline)
    {
        // The last rename moved the pipe away from this name, so it is free again each round.
        ASSERT_EQ(::mkfifo(pipeSource.c_str(), 0600), 0);
        ASSERT_EQ(std::rename(pipeSource.c_str(), target.c_str()), 0);
        ASSERT_TRUE(putFileInPlace());
        ended = ::waitpid(reader, &status, WNOHANG);
    }
    // Still running at the deadline: the reader is killed and waited for, so that no process is
    // left over, before the test fails.
    if (ended == 0)
    {
        ::kill(reader, SIGKILL);
        ::waitpid(reader, &status, 0);
        FAIL() << "the reader waited on the pipe";
    }
    // The exit code means something only if the process ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a read gave something else than the file";
}
