// The undo history on its own: a state that is a plain tree, captured and restored by the test.

#include "processor/UndoRedoHistory.h"
#include "tests/processor/LockCounter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const juce::Identifier valueKey{"value"};

class UndoRedoHistoryAlone : public testing::Test
{
protected:
    int value() const { return state.getProperty(valueKey); }
    void set(int v) { state.setProperty(valueKey, v, nullptr); }

    void onAnotherThread(const std::function<void()>& work)
    {
        std::thread other(work);
        other.join();
    }

    // The history uses this very lock, so a test can hold it and play a host that is busy saving.
    juce::CriticalSection lock;
    juce::ValueTree state{"STATE"};
    int restores = 0;
    bool commitsOffDuringRestore = false;
    // The copy matters: a ValueTree is a reference to shared data, so steps without it would
    // change along with the live state. The history comes after the members its callbacks use, so
    // they are built before it and outlive it.
    UndoRedoHistory history{lock, [this] { return state.createCopy(); },
                            [this](const juce::ValueTree& step)
                            {
                                ++restores;
                                commitsOffDuringRestore = history.areCommitsOff();
                                state = step;
                            }};

    void SetUp() override
    {
        set(0);
        // Makes the value 0 the baseline that the first commit is compared with.
        history.startAfresh();
    }
};
} // namespace

TEST_F(UndoRedoHistoryAlone, MakesAStepOnlyOfAChangeAndKeepsTheNewest64)
{
    history.commit();
    EXPECT_TRUE(history.undoStack.empty());

    // Commit i stores the value before it, i - 1. The steps run from 0 to 64, and the 65th pushes
    // out the 0, so 1 is at the front.
    for (int i = 1; i <= 65; ++i)
    {
        set(i);
        history.commit();
    }
    EXPECT_EQ(history.undoStack.size(), UndoRedoHistory::maxSteps);
    EXPECT_EQ(static_cast<int>(history.undoStack.front().getProperty(valueKey)), 1);

    history.undo();
    EXPECT_EQ(value(), 64);
    // Commits stay off while a state is put back, so that the restore does not become a step
    // itself.
    EXPECT_TRUE(commitsOffDuringRestore);
    EXPECT_FALSE(history.areCommitsOff());
    history.redo();
    EXPECT_EQ(value(), 65);
    EXPECT_EQ(restores, 2);
}

TEST_F(UndoRedoHistoryAlone, CommitsOnTheMessageThreadAndLeavesTheRestToTheTimer)
{
    // The test's main thread is JUCE's message thread.
    ASSERT_TRUE(history.messageThread().isCurrentThread());

    set(1);
    history.valueChanged(); // on the message thread: at once
    EXPECT_EQ(history.undoStack.size(), 1u);

    onAnotherThread(
        [this]
        {
            EXPECT_FALSE(history.messageThread().isCurrentThread());
            set(2);
            history.valueChanged(); // automation: nothing, not even for the timer
            EXPECT_FALSE(history.isCommitPending());
            history.gestureStarted();
            history.gestureEnded(); // a gesture's end: the timer commits
        });
    EXPECT_EQ(history.undoStack.size(), 1u);
    EXPECT_TRUE(history.isCommitPending());

    // The step takes in the value 2, which the automation call alone had left uncommitted.
    history.commitDeferred();
    EXPECT_EQ(history.undoStack.size(), 2u);
    EXPECT_FALSE(history.isCommitPending());
}

TEST_F(UndoRedoHistoryAlone, ChangesInsideAGestureWaitForItsEnd)
{
    history.gestureStarted();
    history.gestureStarted();
    set(1);
    history.valueChanged();
    EXPECT_TRUE(history.undoStack.empty());

    // The end of one gesture commits even though the other is still open.
    history.gestureEnded();
    EXPECT_EQ(history.undoStack.size(), 1u);
    history.gestureEnded();
    history.gestureEnded(); // an end without a start counts no lower
    EXPECT_EQ(history.openGestures(), 0);
}

TEST_F(UndoRedoHistoryAlone, ABusyLockLeavesTheCommitToTheTimer)
{
    juce::WaitableEvent locked, release;
    std::thread host(
        [&]
        {
            const juce::ScopedLock hold(lock);
            locked.signal();
            release.wait();
        });
    locked.wait();

    set(1);
    // The other thread keeps the lock until the signal below, so a request that waited for it
    // would never return.
    history.requestCommit();
    EXPECT_TRUE(history.undoStack.empty());
    EXPECT_TRUE(history.isCommitPending());

    release.signal();
    host.join();
    history.commitDeferred();
    EXPECT_EQ(history.undoStack.size(), 1u);
}

TEST_F(UndoRedoHistoryAlone, SwitchedOffCommitsAndAFreshStartMakeNoSteps)
{
    {
        const juce::ScopedLock hold(lock);
        // The commits come back on when this object goes, which is before the lock is released, as
        // locals are destroyed in reverse order. JUCE's CriticalSection is re-entrant, so the
        // thread that holds it can still call commit().
        const auto quiet = history.switchOffCommits();
        set(1);
        history.commit();
        EXPECT_TRUE(history.undoStack.empty());
    }
    history.commit(); // the change made meanwhile is a step now
    EXPECT_EQ(history.undoStack.size(), 1u);

    set(2);
    // Leaves both an uncommitted change and a raised flag. The fresh start has to clear the flag
    // too, or it would outlive the history it was raised for.
    onAnotherThread([this] { history.requestCommit(); });
    history.startAfresh();
    EXPECT_TRUE(history.undoStack.empty());
    EXPECT_FALSE(history.isCommitPending());
    history.commit();
    EXPECT_TRUE(history.undoStack.empty()); // the fresh start is the baseline
}

TEST(NotedThread, AnswersWithoutTakingALock)
{
    if (!LockCounter::available())
        GTEST_SKIP() << "ThreadSanitizer replaces the functions the lock counter replaces";

    NotedThread messageThread;
    messageThread.noteCurrentThread();
    // Created after the thread is noted, so that locks taken by the noting are not counted.
    const LockCounter locks;
    EXPECT_TRUE(messageThread.isCurrentThread());
    // Read before the second thread is started, so that the cost of starting it stays out of the
    // count.
    EXPECT_EQ(locks.count(), 0);

    std::thread other([&] { EXPECT_FALSE(messageThread.isCurrentThread()); });
    other.join();
}
