#ifndef CTRACKINGTIMES_H
#define CTRACKINGTIMES_H

class QString;

// The lengths (in seconds unless named otherwise) that tracking is planned with. The defaults are
// the production values; tests shorten them through set() so that a whole
// tracking run fits in a few seconds, and a scripted run of the whole program
// through the environment variable ZIRKO_TRACKING_TIMES ("block=40,firstLead=5";
// names as the members, positive whole numbers; anything else keeps the
// production values). Set them before tracking starts; a scheduler reads
// them at each planning.
struct CTrackingTimes
{
    // The clock is cut into blocks of this length with one snapshot each; a
    // new scheduler's snapshot interval starts with it.
    int block = 600;
    // The first regular snapshot of a run comes at least this long after
    // the start-up snapshot when it stays in the current block.
    int firstLead = 60;
    // The last seconds of a block are never used for a snapshot.
    int endMargin = 30;
    // A moment in the first seconds of a block is moved this much later.
    int quietStart = 20;
    // Activity counts are handed on once per this many seconds.
    int activityMinute = 60;
    // The start-up snapshot comes 1 to this many seconds after a start.
    int firstSnapshotMaxDelay = 5;
    // Milliseconds: the clock is synchronised this often, an NTP reply is
    // waited for this long, a camera picture this long.
    int timeSyncMs = 600000;
    int ntpReplyWaitMs = 5000;
    int cameraWaitMs = 10000;
    // Milliseconds: after each failed try of the offline cache upload the
    // pause before the next probe grows by this step up to the most; then a
    // back-off step with this first bound follows.
    int cachePauseStepMs = 15000;
    int cachePauseMostMs = 180000;
    int cacheBackoffBaseMs = 500;
    // Milliseconds: at the program's exit, requests of the tracker still on
    // their way are waited for this long; what is still unanswered then goes
    // to the offline cache.
    int exitWaitMs = 5000;

    static CTrackingTimes current();
    static void set(const CTrackingTimes &times);
    // Back to the production values.
    static void reset();
    // Sets the members named in text ("block=40,firstLead=5"); false, with
    // times unchanged, when a name is unknown or a value is not positive.
    static bool apply(const QString &text, CTrackingTimes *times);
};

#endif // CTRACKINGTIMES_H
