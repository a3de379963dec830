/*
 * Drives the file of starred preset keys through toggles, reads and failures, using real files,
 * locks, processes and threads. A toggle adds the key if it is absent and removes it if present,
 * then writes the whole document back while holding a lock file that lies beside it. Most tests
 * therefore check three things together: the outcome returned, the file's exact text, and whether
 * a backup appeared. Content that was read but makes no sense is moved aside and replaced, while a
 * file or lock that cannot be opened leaves the stars as they were. The helpers between the tests
 * bring such conditions about, and undo them before the next case.
 */
#include "presets/FavoritesFile.h"

#include "processor/UserFileLock.h"
#include "processor/UserFiles.h"
#include "tests/processor/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
// The paths are worked out on each call instead of being stored, so a test that changes the
// environment midway, as the one with two processes does, gets the new location from the same
// helpers.
class FavoritesFile : public UserFolderTest
{
protected:
    juce::File favorites() const { return quill::favoritesFileLocation(); }

    juce::String text() const { return favorites().loadFileAsString(); }

    // Makes the product folder first, since a test starts without one. The null line ending keeps
    // the content's line breaks as given, so what is read back later can be compared byte for
    // byte. A failed ASSERT ends this helper, not the test that called it.
    void writeFavorites(const juce::String& content) const
    {
        ASSERT_TRUE(productFolderIn().createDirectory());
        ASSERT_TRUE(favorites().replaceWithText(content, false, false, nullptr));
    }

    // The other files of the product folder: where a toggle put what it could not read.
    juce::Array<juce::File> backups() const
    {
        // Folders are searched for as well as files, because what stood at the favorites' name may
        // have been a folder.
        auto found = productFolderIn().findChildFiles(juce::File::findFilesAndDirectories |
                                                          juce::File::ignoreHiddenFiles,
                                                      false, "PresetFavorites.backup*");
        found.sort();
        return found;
    }
};

// With the flags raised at the start, an applyFavorites that set flags but did not clear them
// would fail the tests.
std::vector<quill::BrowserPreset> entriesWithKeys(std::initializer_list<const char*> keys)
{
    std::vector<quill::BrowserPreset> entries;
    for (const char* key : keys)
    {
        quill::BrowserPreset entry;
        entry.key = key;
        entry.favorite = true; // every flag is set anew from the file
        entries.push_back(entry);
    }
    return entries;
}

std::vector<bool> favoriteFlags(const std::vector<quill::BrowserPreset>& entries)
{
    std::vector<bool> flags;
    for (const auto& entry : entries)
        flags.push_back(entry.favorite);
    return flags;
}

// The exact-text checks rely on JUCE's default XML layout: carriage return and line feed at each
// line's end, and an empty line after the declaration.
const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
} // namespace

TEST_F(FavoritesFile, LivesInTheProductFolder)
{
    EXPECT_EQ(favorites(), productFolderIn().getChildFile("PresetFavorites.xml"));
}

TEST_F(FavoritesFile, IsCreatedWithTheFirstStarAndKeepsAnEmptyRootAfterTheLast)
{
    // The first toggle has to make the folder as well as the file.
    ASSERT_FALSE(productFolderIn().exists());

    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    EXPECT_EQ(text(), header + "<QUILLSTREAMFavorites>\r\n  <preset key=\"factory:Init\"/>\r\n"
                               "</QUILLSTREAMFavorites>\r\n");

    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Tape Drift"),
              quill::FavoritesSave::saved);
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"),
              quill::FavoritesSave::saved); // starred again: last
    // Keys come back in document order. Init was taken from the front and added again at the end,
    // so Tape Drift now leads.
    EXPECT_EQ(quill::readFavoriteKeys(favorites()),
              juce::StringArray({"factory:Tape Drift", "factory:Init"}));

    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Tape Drift"),
              quill::FavoritesSave::saved);
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    // The file was readable at each toggle, so it was rewritten in place and no backup was made.
    EXPECT_EQ(text(), header + "<QUILLSTREAMFavorites/>\r\n");
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(FavoritesFile, IsReadTolerantly)
{
    struct Case
    {
        const char* what;
        juce::String content;
        std::vector<bool> flags; // of factory:Init, factory:init, user:/a.quillstreampreset
    };
    // The root's tag is compared without regard to case and a child's tag does not matter, but the
    // attribute name and the key must match exactly: KEY counts as no key at all. A document cut
    // short gives no stars, even though its one child is complete.
    const Case cases[] = {
        {"a root in lower case",
         "<quillstreamfavorites><preset key=\"factory:Init\"/></quillstreamfavorites>",
         {true, false, false}},
        {"a child of another tag",
         "<QUILLSTREAMFavorites><star key=\"user:/a.quillstreampreset\"/></QUILLSTREAMFavorites>",
         {false, false, true}},
        {"keys compare case-sensitively",
         "<QUILLSTREAMFavorites><preset key=\"factory:init\"/></QUILLSTREAMFavorites>",
         {false, true, false}},
        {"a key twice",
         "<QUILLSTREAMFavorites><preset key=\"factory:Init\"/><preset "
         "key=\"factory:Init\"/></QUILLSTREAMFavorites>",
         {true, false, false}},
        {"a child without a key",
         "<QUILLSTREAMFavorites><preset/><preset KEY=\"factory:Init\"/></QUILLSTREAMFavorites>",
         {false, false, false}},
        {"another root",
         "<Favorites><preset key=\"factory:Init\"/></Favorites>",
         {false, false, false}},
        {"a document cut short",
         "<QUILLSTREAMFavorites><preset key=\"factory:Init\"/>",
         {false, false, false}},
        {"no XML", "factory:Init", {false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFavorites(c.content);
        auto entries =
            entriesWithKeys({"factory:Init", "factory:init", "user:/a.quillstreampreset"});
        quill::applyFavorites(entries, favorites());
        EXPECT_EQ(favoriteFlags(entries), c.flags);
    }

    favorites().deleteFile();
    // A missing file counts as one without stars, so the flag raised by the helper has to be
    // cleared.
    auto entries = entriesWithKeys({"factory:Init"});
    quill::applyFavorites(entries, favorites());
    EXPECT_EQ(favoriteFlags(entries), std::vector<bool>{false});
}

TEST_F(FavoritesFile, IsUpdatedInPlaceKeepingWhatElseItHolds)
{
    // The toggle edits the parsed document instead of building a new one, so the root's own
    // spelling and the unrelated note survive. Only the layout changes, to JUCE's indentation.
    writeFavorites("<quillstreamfavorites><star key=\"factory:Init\"/><note text=\"mine\"/>"
                   "<preset key=\"factory:Tape Drift\"/><preset key=\"factory:Tape Drift\"/>"
                   "</quillstreamfavorites>");

    // The child of another tag is the one that goes.
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    EXPECT_EQ(text(), header + "<quillstreamfavorites>\r\n  <note text=\"mine\"/>\r\n"
                               "  <preset key=\"factory:Tape Drift\"/>\r\n"
                               "  <preset key=\"factory:Tape Drift\"/>\r\n"
                               "</quillstreamfavorites>\r\n");

    // A key listed twice: one toggle removes the first only, the second the other.
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Tape Drift"),
              quill::FavoritesSave::saved);
    EXPECT_EQ(quill::readFavoriteKeys(favorites()), juce::StringArray({"factory:Tape Drift"}));
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Tape Drift"),
              quill::FavoritesSave::saved);
    // The note has no key, so it is not counted as a star, yet it stays in the file after the last
    // star is gone.
    EXPECT_TRUE(quill::readFavoriteKeys(favorites()).isEmpty());
    EXPECT_TRUE(text().contains("<note text=\"mine\"/>"));
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(FavoritesFile, MovesWhatItCannotReadAsideBeforeAToggleReplacesIt)
{
    // What the file must hold afterwards: the new star alone, with nothing carried over from the
    // text that was moved aside.
    const juce::String star = header +
                              "<QUILLSTREAMFavorites>\r\n  <preset key=\"factory:Init\"/>\r\n"
                              "</QUILLSTREAMFavorites>\r\n";
    // Well-formed and with the right root, so size is the only ground for turning it down: the
    // comment's body alone is 1048576 bytes, and the tags come on top.
    const auto tooLarge = "<QUILLSTREAMFavorites><!--" +
                          juce::String::repeatedString("x", 1048576) + "--></QUILLSTREAMFavorites>";
    const juce::String oldText[] = {
        "<Favorites><preset key=\"factory:Tape Drift\"/></Favorites>",
        "<QUILLSTREAMFavorites><preset key=\"factory:Tape Drift\"/>",
        "not XML at all",
        tooLarge,
    };
    for (const auto& old : oldText)
    {
        // The first 40 characters are enough to tell the cases apart and keep the very long one
        // out of the failure message.
        SCOPED_TRACE(old.substring(0, 40));
        writeFavorites(old);
        ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"),
                  quill::FavoritesSave::saved);
        EXPECT_EQ(text(), star);
        // Each round must leave exactly one backup with the old bytes unchanged. It is deleted
        // afterwards, or the next round would count two.
        const auto moved = backups();
        ASSERT_EQ(moved.size(), 1);
        EXPECT_EQ(moved[0].loadFileAsString(), old);
        moved[0].deleteFile();
    }

    // Not a regular file: a folder, a pipe (whose read would never end) and a dangling link.
    // Each is moved aside whole and at once.
    favorites().deleteFile();
    ASSERT_TRUE(favorites().createDirectory());
    // A file inside the folder shows that the folder was moved with its contents, not emptied or
    // made anew.
    ASSERT_TRUE(favorites().getChildFile("inside.txt").replaceWithText("kept"));
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    EXPECT_EQ(text(), star);
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(backups()[0].getChildFile("inside.txt").loadFileAsString(), "kept");
    backups()[0].deleteRecursively();

    favorites().deleteFile();
    ASSERT_EQ(::mkfifo(favorites().getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    EXPECT_EQ(text(), star);
    ASSERT_EQ(backups().size(), 1);
    struct stat info
    {
    };
    // lstat asks about the name itself without opening it; opening a pipe that has no writer could
    // block the test.
    ASSERT_EQ(::lstat(backups()[0].getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    backups()[0].deleteFile();

    favorites().deleteFile();
    // createSymbolicLink is called on the target and takes the link's place as its argument, so
    // the favorites' name now points at a file that does not exist.
    ASSERT_TRUE(productFolderIn().getChildFile("nowhere").createSymbolicLink(favorites(), true));
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    EXPECT_EQ(text(), star);
    ASSERT_EQ(backups().size(), 1);
    // The link itself has to be the thing that was moved, not anything made at its target.
    EXPECT_TRUE(backups()[0].isSymbolicLink());
}

TEST_F(FavoritesFile, TakesAFreeBackupNameBesideEarlierOnes)
{
    writeFavorites("first");
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);
    // Replaces the star just saved with text that is not XML, so the second toggle has to move
    // something aside while the first backup still exists.
    writeFavorites("second");
    ASSERT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"), quill::FavoritesSave::saved);

    const auto moved = backups();
    ASSERT_EQ(moved.size(), 2);
    juce::StringArray contents;
    for (const auto& file : moved)
        contents.add(file.loadFileAsString());
    // Sorted by content, so the test does not depend on how the backups are named or numbered.
    contents.sort(false);
    EXPECT_EQ(contents, juce::StringArray({"first", "second"}));
}

TEST_F(FavoritesFile, FailsWhenTheProductFolderCannotBeMade)
{
    // A file stands where the product folder should be (permissions stop nothing for root).
    ASSERT_TRUE(productFolderIn().getParentDirectory().createDirectory());
    ASSERT_TRUE(productFolderIn().replaceWithText("in the way"));

    EXPECT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Init"),
              quill::FavoritesSave::notSaved);
    // Only what stands at the favorites' own name may be moved aside. A file in the folder's place
    // belongs to someone else and must stay.
    EXPECT_EQ(productFolderIn().loadFileAsString(), "in the way");
    EXPECT_TRUE(quill::readFavoriteKeys(favorites()).isEmpty());
    EXPECT_EQ(juce::String(quill::favoritesSaveFailedText),
              "Could not save favorites. Check the preset folder's write permissions.");
}

TEST_F(FavoritesFile, NeverLandsAtTheRootWithoutAnApplicationDataFolder)
{
    // With this variable unset, the location depends on HOME alone, which the loop then sets to
    // values that give no usable folder.
    const ScopedEnvironmentVariable noConfigHome("XDG_CONFIG_HOME", std::nullopt);
    const juce::File atRoot("/PresetFavorites.xml");
    // The machine may already have such a file, so the test compares before and after instead of
    // demanding that there be none.
    const bool wasThere = atRoot.exists();
    for (const char* home : {"", "/"})
    {
        SCOPED_TRACE(home);
        const ScopedEnvironmentVariable noHome("HOME", std::string(home));
        // An empty juce::File stands for "no location". The toggle has to recognise it and say so,
        // and a read has to give an empty list.
        EXPECT_EQ(quill::favoritesFileLocation(), juce::File());
        EXPECT_EQ(quill::toggleFavoriteKey(quill::favoritesFileLocation(), "factory:Init"),
                  quill::FavoritesSave::noHomeFolder);
        EXPECT_TRUE(quill::readFavoriteKeys(quill::favoritesFileLocation()).isEmpty());
        EXPECT_EQ(atRoot.exists(), wasThere);
    }
    EXPECT_EQ(quill::favoritesSaveText(quill::FavoritesSave::noHomeFolder),
              "Could not save favorites. There is no home folder to keep them in.");
}

namespace
{
// Lets the process open `spare` more files than it holds now, while it lives: a lower limit
// than the descriptors in use would not keep those from working, only new ones.
class DescriptorLimit
{
public:
    // The limit is one above the highest number a new descriptor may get, and open returns the
    // lowest free number. If that is 5, a spare of 0 sets the limit to 5 and the next open fails;
    // a spare of 1 sets it to 6, so number 5 can still be handed out once.
    explicit DescriptorLimit(int spare)
    {
        ::getrlimit(RLIMIT_NOFILE, &previous);
        const int lowestFree = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(lowestFree);
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights.
        rlimit limited = previous;
        limited.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
        isSet = lowestFree >= 0 && ::setrlimit(RLIMIT_NOFILE, &limited) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &previous); }

    // Not copyable, since each copy would put the old limit back when it ended, perhaps while
    // another was still meant to hold.
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    // False if the probe or the change of limit failed. The test checks it, because a toggle that
    // ran without the limit would prove nothing.
    bool isSet = false;

private:
    rlimit previous{};
};

// The toggle in a child process that may not read `unreadable` (the favorites file or the lock
// file): as a user without the permission (root reads everything, so root's child becomes
// "nobody"), in a folder where it may still rename and create files. What the toggle came to.
quill::FavoritesSave toggleAsAnotherUser(const juce::File& favorites, const juce::String& key,
                                         const juce::File& unreadable)
{
    // The child hands its outcome back as its exit status, so this code has to differ from the
    // values of FavoritesSave and fit in the eight bits that a status carries.
    constexpr int couldNotSwitch = 100;
    const auto folder = favorites.getParentDirectory().getFullPathName();
    ::chmod(folder.toRawUTF8(), 0777);
    ::chmod(unreadable.getFullPathName().toRawUTF8(), 0);
    // The switch of user happens in a child because it cannot be taken back; the test process
    // keeps its own rights.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group is changed first: once the user is no longer root, the process may not change
        // its group. The child leaves through _exit, so it does not run the exit handlers it
        // inherited from the test program.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(couldNotSwitch);
        ::_exit(static_cast<int>(quill::toggleFavoriteKey(favorites, key)));
    }
    // Both modes are put back only after the child has ended, so they hold for its whole toggle,
    // and the caller can then read the file again for its checks.
    int status = -1;
    ::waitpid(child, &status, 0);
    ::chmod(unreadable.getFullPathName().toRawUTF8(), 0644);
    ::chmod(folder.toRawUTF8(), 0755);
    // A child killed by a signal has no exit status to read as an outcome.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), couldNotSwitch) << "could not become another user";
    return static_cast<quill::FavoritesSave>(WEXITSTATUS(status));
}
} // namespace

TEST_F(FavoritesFile, AToggleThatCannotReadTheFileLeavesItAndItsStarsAsTheyWere)
{
    const juce::String stars = "<QUILLSTREAMFavorites><preset key=\"factory:Init\"/>"
                               "<preset key=\"factory:Tape Drift\"/></QUILLSTREAMFavorites>";
    struct Case
    {
        const char* what;
        std::function<bool()> toggle; // whether it reported success
    };
    // The limit lives inside the returned function, so it is lifted as soon as the toggle returns
    // and the checks that follow can open files. With no spare descriptor the first open fails;
    // with one, a toggle that keeps its lock open has none left for the favorites file.
    const auto underLimit = [this](int spare)
    {
        return [this, spare]
        {
            const DescriptorLimit limit(spare);
            EXPECT_TRUE(limit.isSet);
            return quill::toggleFavoriteKey(favorites(), "factory:Init") ==
                   quill::FavoritesSave::saved;
        };
    };
    const Case cases[] = {
        {"no file descriptor left", underLimit(0)},
        {"one file descriptor left", underLimit(1)},
        {"no permission to read it",
         [this]
         {
             return toggleAsAnotherUser(favorites(), "factory:Init", favorites()) ==
                    quill::FavoritesSave::saved;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFavorites(stars);
        EXPECT_FALSE(c.toggle());
        EXPECT_EQ(text(), stars);
        EXPECT_TRUE(backups().isEmpty());

        // The third key has no star in the file, so its flag must drop while the other two stay.
        auto entries = entriesWithKeys({"factory:Init", "factory:Tape Drift", "factory:Other"});
        quill::applyFavorites(entries, favorites());
        EXPECT_EQ(favoriteFlags(entries), std::vector<bool>({true, true, false}));
        // Removes whatever a failed case left, so that it does not make the next case fail too.
        for (const auto& backup : backups())
            backup.deleteFile();
    }
}

TEST_F(FavoritesFile, TogglesOfTwoProcessesOrTwoThreadsAtOnceKeepEveryStar)
{
    // Every toggle flushes the file to the disk; in memory, where there is such a folder, the
    // 1,200 toggles take a fraction of a second instead of ten.
    const auto inMemory =
        juce::File("/dev/shm")
            .getNonexistentChildFile(
                "quill-favorites-" + juce::String(static_cast<int>(::getpid())), "", false);
    // Where the folder cannot be made, the test runs in the fixture's own folder instead: slower,
    // but with the same checks.
    const bool useMemory = inMemory.createDirectory().wasOk();
    // Set before any child is forked, so both children inherit the same location as the parent.
    const ScopedEnvironmentVariable fastConfigHome(
        "XDG_CONFIG_HOME", (useMemory ? inMemory : base).getFullPathName().toStdString());

    constexpr int togglesEach = 300;
    // Each starts its own keys; every toggle adds a star.
    const auto starAll = [this](const juce::String& prefix)
    {
        // The prefix keeps the two writers' keys apart. If they shared a key, the second toggle of
        // it would take the star away again, and the total would no longer show whether an update
        // was lost.
        int failed = 0;
        for (int i = 0; i < togglesEach; ++i)
            failed += quill::toggleFavoriteKey(favorites(), prefix + juce::String(i)) ==
                              quill::FavoritesSave::saved
                          ? 0
                          : 1;
        return failed;
    };

    struct Case
    {
        const char* what;
        bool processes;
    };
    // Threads are a case of their own, because a lock owned by the process as a whole would hold
    // off another process but not a second thread.
    for (const auto& c : {Case{"two processes", true}, Case{"two threads", false}})
    {
        SCOPED_TRACE(c.what);
        favorites().deleteFile();
        int failed = 0;
        if (c.processes)
        {
            std::vector<pid_t> children;
            // Both children are started before either is waited for, so that their toggles
            // overlap.
            for (const char* prefix : {"user:a", "user:b"})
            {
                const pid_t child = ::fork();
                if (child == 0)
                    ::_exit(starAll(prefix) == 0 ? 0 : 1);
                children.push_back(child);
            }
            for (const pid_t child : children)
            {
                int status = -1;
                ::waitpid(child, &status, 0);
                failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
            }
        }
        else
        {
            // Both threads add to this count, so it has to be atomic. It is read after the join,
            // when the other thread has finished.
            std::atomic<int> failures{0};
            std::thread other([&] { failures += starAll("user:a"); });
            failures += starAll("user:b");
            other.join();
            failed = failures.load();
        }
        EXPECT_EQ(failed, 0);
        // Two writers of 300 stars make 600. If both read the same file and the later write
        // replaced the earlier, a star would be lost and the count would fall short.
        EXPECT_EQ(quill::readFavoriteKeys(favorites()).size(), 2 * togglesEach);
    }
    if (useMemory)
        inMemory.deleteRecursively();
}

namespace
{
// The toggle on a thread of its own, given twice the lock's longest wait to return. A toggle
// that hangs on a pipe is let go by opening the pipe for writing, and reported.
quill::FavoritesSave toggleWithinItsBound(const juce::File& favorites, const juce::String& key,
                                          const juce::File& pipeToLetGo = {})
{
    // The lambda refers to the caller's arguments. That holds because get() below waits for the
    // thread before this function returns, even after a failure was reported.
    auto star = std::async(std::launch::async,
                           [&favorites, &key] { return quill::toggleFavoriteKey(favorites, key); });
    if (star.wait_for(std::chrono::milliseconds(2 * UserFileLock::longestWaitMs)) !=
        std::future_status::ready)
    {
        ADD_FAILURE() << "the star did not return within its bound";
        // A non-blocking open for writing succeeds only while something has the pipe open for
        // reading or waits to. It releases a waiting open, and the close that follows gives a
        // waiting read its end of file, so get() can return.
        if (pipeToLetGo != juce::File())
            ::close(::open(pipeToLetGo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK));
    }
    return star.get();
}

// The names, kinds and sizes of what a folder holds, links not followed.
juce::StringArray contentsOf(const juce::File& folder)
{
    // Sorted text lines, so that two snapshots compare equal whatever order the folder lists its
    // entries in. The mode holds the kind of an entry as well as its permissions, so a file
    // replaced by a folder or a pipe shows up too.
    juce::StringArray found;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*",
                                                           juce::File::findFilesAndDirectories |
                                                               juce::File::ignoreHiddenFiles))
    {
        struct stat info
        {
        };
        ::lstat(entry.getFile().getFullPathName().toRawUTF8(), &info);
        found.add(entry.getFile().getRelativePathFrom(folder) + " " +
                  juce::String(static_cast<int>(info.st_mode)) + " " +
                  juce::String(static_cast<juce::int64>(info.st_size)));
    }
    found.sort(false);
    return found;
}
} // namespace

TEST_F(FavoritesFile, NothingAtTheLocksNameMakesAStarWaitOrReachOutsideTheFolder)
{
    const juce::String stars = "<QUILLSTREAMFavorites><preset key=\"factory:Init\"/>"
                               "</QUILLSTREAMFavorites>";
    const auto lock = productFolderIn().getChildFile(quill::favoritesLockFileName);
    // Beside the product folder, not in it: where a followed link would lead.
    const auto outside = base.getChildFile("outside");
    const auto outsidePipe = outside.getChildFile("pipe");
    struct Case
    {
        const char* what;
        std::function<void()> plant;
        juce::File pipe; // a pipe that a blocking open of the lock would wait on
    };
    // Returns a function that plants a link to the target at the lock's name. The target is
    // captured by value, because the callers pass temporaries that are gone by the time the
    // function runs.
    const auto linkTo = [&lock](const juce::File& target)
    { return [&lock, target] { ASSERT_TRUE(target.createSymbolicLink(lock, true)); }; };
    const Case cases[] = {
        {"a pipe", [&lock] { ASSERT_EQ(::mkfifo(lock.getFullPathName().toRawUTF8(), 0600), 0); },
         lock},
        {"a folder", [&lock] { ASSERT_TRUE(lock.createDirectory()); }, {}},
        {"a dangling link", linkTo(outside.getChildFile("made.lock")), {}},
        {"a link to a pipe outside",
         [&]
         {
             ASSERT_EQ(::mkfifo(outsidePipe.getFullPathName().toRawUTF8(), 0600), 0);
             linkTo(outsidePipe)();
         },
         outsidePipe},
        {"a link to a file outside",
         [&]
         {
             ASSERT_TRUE(outside.getChildFile("file.lock").replaceWithText("not ours"));
             linkTo(outside.getChildFile("file.lock"))();
         },
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFavorites(stars);
        ASSERT_TRUE(outside.createDirectory());
        c.plant();
        // Taken after planting, so that only the toggle's own doing can make a difference. For the
        // dangling link, an open that followed it and created the file would leave made.lock here.
        const auto outsideBefore = contentsOf(outside);

        EXPECT_EQ(toggleWithinItsBound(favorites(), "factory:Tape Drift", c.pipe),
                  quill::FavoritesSave::lockInTheWay);
        EXPECT_EQ(text(), stars);
        EXPECT_TRUE(backups().isEmpty());
        EXPECT_EQ(contentsOf(outside), outsideBefore);

        // A link is removed by itself and a folder with its contents. This frees the lock's name
        // for the next case, and the folder outside is cleared along with it.
        lock.isSymbolicLink() ? (void)lock.deleteFile() : (void)lock.deleteRecursively();
        outside.deleteRecursively();
    }
    EXPECT_EQ(quill::favoritesSaveText(quill::FavoritesSave::lockInTheWay),
              "Could not save favorites. Something other than a plain file is named "
              ".PresetFavorites.lock beside them; remove it and try again.");

    // Once the lock's name is free again, the star is saved.
    EXPECT_EQ(quill::toggleFavoriteKey(favorites(), "factory:Tape Drift"),
              quill::FavoritesSave::saved);
}

TEST_F(FavoritesFile, AStarThatCannotHaveTheLockSaysWhyAndChangesNothing)
{
    const juce::String stars = "<QUILLSTREAMFavorites><preset key=\"factory:Init\"/>"
                               "</QUILLSTREAMFavorites>";
    const auto lock = productFolderIn().getChildFile(quill::favoritesLockFileName);

    // Another process holds the lock until the test lets it go.
    const auto heldElsewhere = [this, &lock]
    {
        // One pipe tells the parent that the lock is held, the other tells the child to let go.
        // Without the first, the toggle might run before the child has the lock and succeed.
        int ready[2] = {-1, -1};
        int release[2] = {-1, -1};
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        // The child closes its copy of the release pipe's writing end; as long as it kept one, its
        // own read would not see the end of the pipe when the parent closes the other.
        if (child == 0)
        {
            ::close(ready[0]);
            ::close(release[1]);
            // The lock file may not exist yet, so the child creates it if needed. The lock belongs
            // to this open file and goes when the child exits.
            const int held = ::open(lock.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT, 0644);
            const char done = held >= 0 && ::flock(held, LOCK_EX) == 0 ? 1 : 0;
            (void)::write(ready[1], &done, 1);
            char ignored = 0;
            (void)::read(release[0], &ignored, 1); // until the parent closes its end
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char done = 0;
        // Blocks until the child has reported. If the child died first, the read returns 0 and the
        // check fails instead of hanging.
        EXPECT_EQ(::read(ready[0], &done, 1), 1);
        EXPECT_EQ(done, 1) << "the other process did not get the lock";
        // Runs while the child still holds the lock. Closing the release pipe afterwards ends the
        // child's read, and waiting for the child makes sure that the lock is free for the next
        // case.
        const auto outcome = toggleWithinItsBound(favorites(), "factory:Tape Drift");
        ::close(release[1]);
        ::close(ready[0]);
        ::waitpid(child, nullptr, 0);
        return outcome;
    };
    const auto unreadableLock = [this, &lock]
    {
        // The file has to exist before its permissions can be taken away.
        EXPECT_TRUE(lock.replaceWithText({}));
        return toggleAsAnotherUser(favorites(), "factory:Tape Drift", lock);
    };

    struct Case
    {
        const char* what;
        std::function<quill::FavoritesSave()> toggle;
        quill::FavoritesSave outcome;
        const char* text;
    };
    const Case cases[] = {
        {"held by another process", heldElsewhere, quill::FavoritesSave::busy,
         "Could not save favorites. Another instance of the plug-in is saving them; try again in "
         "a moment."},
        {"a lock file this user may not open", unreadableLock,
         quill::FavoritesSave::lockNotPermitted,
         "Could not save favorites. Check the permissions of .PresetFavorites.lock beside them."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFavorites(stars);
        EXPECT_EQ(c.toggle(), c.outcome);
        EXPECT_EQ(text(), stars);
        EXPECT_EQ(quill::favoritesSaveText(c.outcome), c.text);
    }
}

TEST_F(FavoritesFile, AStarThatWouldTakeTheFileOverItsCapIsRefusedAndChangesNothing)
{
    // Keys of one length, as many as the cap holds: one more line would cross it.
    const auto keyOf = [](int k)
    {
        // The number is padded to six digits, so 7 becomes 000007 and each key adds the same
        // number of bytes to the file.
        return "user:/home/musician/.config/marrowby audio/quillstream/presets/p" +
               juce::String(k).paddedLeft('0', 6) + ".quillstreampreset";
    };
    const auto sizeWith = [&keyOf](int count)
    {
        // Measures the document by writing it to memory, with nothing stored on disk.
        juce::XmlElement root(quill::favoritesRootTag);
        for (int k = 0; k < count; ++k)
            root.createNewChildElement(quill::favoriteTag)
                ->setAttribute(quill::favoriteKeyAttribute, keyOf(k));
        juce::MemoryOutputStream written;
        root.writeTo(written);
        return static_cast<int>(written.getDataSize());
    };
    // The size of one child's line, with its indentation and line ending, as the difference
    // between two documents. The root and the declaration cancel out.
    const int line = sizeWith(2) - sizeWith(1);
    // The first key is counted apart and the rest fill what remains. With made-up figures, a cap
    // of 1000, 300 bytes for one key and 120 for each further line give 1 + 700 / 120 = 6 keys:
    // 900 bytes, while a seventh would make 1020.
    const int most = 1 + (static_cast<int>(largestUserFileBytes) - sizeWith(1)) / line;
    // Checks the arithmetic against real documents: this many keys fit, and one more does not.
    ASSERT_LE(sizeWith(most), largestUserFileBytes);
    ASSERT_GT(sizeWith(most + 1), largestUserFileBytes);

    // Written in one go, since starring the keys one by one would rewrite the whole file for each.
    juce::XmlElement full(quill::favoritesRootTag);
    for (int k = 0; k < most; ++k)
        full.createNewChildElement(quill::favoriteTag)
            ->setAttribute(quill::favoriteKeyAttribute, keyOf(k));
    ASSERT_TRUE(productFolderIn().createDirectory());
    ASSERT_TRUE(writeUserXmlFile(full, favorites()));
    const auto before = text();

    // The file holds keys 0 to most - 1, so this is the first key not in it and the toggle has to
    // add a line.
    EXPECT_EQ(quill::toggleFavoriteKey(favorites(), keyOf(most)), quill::FavoritesSave::full);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(quill::readFavoriteKeys(favorites()).size(), most);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_EQ(quill::favoritesSaveText(quill::FavoritesSave::full),
              "Could not save favorites. The favorites file is full; remove a favorite to add "
              "another.");

    // Taking a star away still works, and makes room for the one refused.
    EXPECT_EQ(quill::toggleFavoriteKey(favorites(), keyOf(0)), quill::FavoritesSave::saved);
    // The line just removed was as long as this one, so the file is back at its largest permitted
    // number of keys.
    EXPECT_EQ(quill::toggleFavoriteKey(favorites(), keyOf(most)), quill::FavoritesSave::saved);
    EXPECT_EQ(quill::readFavoriteKeys(favorites()).size(), most);
}
