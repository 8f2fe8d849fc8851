/*
 * The window, its workers and the one list of calls onto the UI thread, as the code does it
 * (src/uFrmMain.cpp, src/uCountThread.cpp, runtime/ui_calls.cpp, runtime/tthread.cpp).
 *
 * A statement is one step that the other threads may interleave with. The shared counters and
 * flags are sequentially consistent atomics in the code, so interleaving single reads and writes
 * is exactly what they can do. Time is left out: the 1 ms and 10 ms pauses and the summation only
 * make some interleavings likely, and the checker tries them all.
 *
 * As it is, the model must check clean. Each macro breaks one rule, and the check must then fail:
 *   UI_TAKES_GRID_LOCK        the read of a row's number, run by the UI thread during a run,
 *                             enters the grid lock that the worker who asked for it holds
 *   TEARDOWN_TAKES_GRID_LOCK  teardown first closes the hand-out under the grid lock, so the UI
 *                             thread waits for a lock that a worker holds across a call
 *   WAIT_WITHOUT_SERVING      teardown waits for a worker without running the pending calls
 *   NO_REFUSAL_MEND           a refusal decided before a start command disarms the worker that
 *                             the start command has just armed
 *   NO_GRID_LOCK              the hand-out takes no lock, so another worker may count FCurRow up
 *                             between a worker's count-up and its read of the row
 *
 * Sizes: W workers and R rows, 2 and 3 unless given; runs repeat without bound. Why that says
 * something about 5 workers and 20 rows: locks never nest and the UI thread waits for nothing but
 * the worker that teardown is at, so a ring of waits can only run through the UI thread, that
 * worker and the holder of the lock that worker wants; and the stale refusal needs one refused
 * worker and one that serves the run. Rows steer the code only through "are rows left?" and "was
 * that the last result?", and with more rows than workers every mix of busy, asking and refused
 * workers can occur.
 *
 * Left out: failures (a closure or a conversion that throws ends its worker at once); how a new
 * call wakes the event loop, taken here as "the UI thread runs pending calls whenever it is free";
 * the numbers and their sums.
 */

#ifndef W
#define W 2 /* workers */
#endif
#ifndef R
#define R 3 /* rows */
#endif

/* A worker has at most three calls in the list: its two messages and the result call it waits
   for. So a post never finds the list full, as it never does in the code. */
#define LIST_SIZE (3 * W)
#define UI_HOLDER 255 /* the UI thread as a lock holder; worker w holds a lock as w + 1 */

mtype = { READ, PROGRESS, REENABLE, MSG };

/* The one first-in, first-out list: what to run, and the waiting worker or the message's row. */
chan ui = [LIST_SIZE] of { mtype, byte };
/* Releases worker w from its synchronous call once the UI thread has run it. */
chan done[W] = [1] of { bit };

byte FCurRow;
byte FFininshedCount;
byte gridLock;     /* 0 when free, else the holder */
byte progressLock;
bool allowed[W];   /* AllowedCount */
bool terminated[W];
bool ended[W];
bool button = true;

/* Bookkeeping for the assertions; the code has none of it. Each item goes back to 0 once it is
   no longer needed, so that states differing only in stale bookkeeping are one state. */
byte rowRead[W];      /* the row whose Num cell the read call read */
byte rowOf[W];        /* the worker's Row while it holds a task */
bool handed[R + 1];   /* row handed out in this run */
bool written[R + 1];  /* Sum cell written in this run */
byte logged[R + 1];   /* memo lines appended for the row in this run */
byte shown;           /* the count that the progress line shows */
bit epoch;            /* flips with every start command */
bit askedIn[W];       /* the run whose FCurRow the worker's last refusal read */
bool started;         /* a start command has run */
bool resetting;       /* the start command has reset FCurRow but not yet FFininshedCount */
bool closing;         /* teardown has begun */
bool gone;            /* teardown has returned: the window no longer exists */

/* Checked after every write of FCurRow, FFininshedCount or button, so in every reachable state. */
#define CheckCounters() \
  assert(FCurRow <= R && (resetting || FFininshedCount <= FCurRow)); \
  assert(!button || !started || (FFininshedCount == R && FCurRow == R))

#define Lock(l, holder) atomic { l == 0 -> l = holder }
#define Unlock(l) l = 0
#define Synchronize(kind) ui!kind,me; done[me]?_

/* --- worker threads: the handlers that run on them ---------------------------------------- */

/* DoOnNeedANum: leaves row at 0 when the worker is refused. */
inline NeedANum() {
#ifndef NO_GRID_LOCK
  Lock(gridLock, me + 1);
#endif
  if
  :: atomic { FCurRow >= R -> askedIn[me] = epoch };
     allowed[me] = false;
#ifndef NO_REFUSAL_MEND
     /* The start command may have reset FCurRow and armed this worker since the read above. */
     if
     :: atomic { FCurRow < R -> askedIn[me] = epoch };
        allowed[me] = true
     :: else
     fi
#endif
  :: else ->
     atomic { FCurRow++; CheckCounters() };
     Synchronize(READ);
     atomic {
       row = FCurRow;
       assert(row == rowRead[me]); /* the number read belongs to the row the worker is given */
       assert(!handed[row]);
       handed[row] = true;
       rowOf[me] = row;
       rowRead[me] = 0
     }
  fi;
#ifndef NO_GRID_LOCK
  Unlock(gridLock)
#endif
}

/* DoOnCountResult */
inline CountResult() {
  Lock(progressLock, me + 1);
  atomic { FFininshedCount++; CheckCounters() };
  Synchronize(PROGRESS);
  if
  :: FFininshedCount >= R -> Synchronize(REENABLE)
  :: else
  fi;
  atomic { Unlock(progressLock); rowOf[me] = 0; row = 0 } /* the task is over */
}

/* TCountThread::Execute. An unarmed worker's empty passes change nothing, so here it waits for
   its gate or its stop flag instead of spinning through them. */
active [W] proctype Worker() {
  byte me = _pid;
  byte row;
  do /* between two passes of the loop */
  :: terminated[me] -> break
  :: else ->
     if
     :: allowed[me] ->
        NeedANum();
        if
        :: row > 0 ->
           ui!MSG,row; /* "N:" */
           ui!MSG,row; /* the sum, after the summation */
           CountResult()
        :: else
        fi
     :: else -> allowed[me] || terminated[me]
     fi
  od;
  ui!MSG,0; /* the last message */
  ended[me] = true
}

/* --- the UI thread ----------------------------------------------------------------------- */

/* Runs the call at the head of the list: a closure of src/uFrmMain.cpp. One step: whatever it
   reads stays put while it runs, since its caller holds the lock that guards it. */
#define RunNextCall() atomic { ui?kind,arg -> Serve(); kind = 0; arg = 0 }

inline Serve() {
  assert(!gone);
  if
  :: kind == READ ->
#ifdef UI_TAKES_GRID_LOCK
     Lock(gridLock, UI_HOLDER); /* held by the worker that waits for this read */
#endif
     rowRead[arg] = FCurRow;
#ifdef UI_TAKES_GRID_LOCK
     Unlock(gridLock);
#endif
     done[arg]!1
  :: kind == PROGRESS ->
     /* The count rises by one per result, and each Sum cell is written once per run, after its
        row was handed out and after both of the task's memo lines. */
     assert(FFininshedCount == shown + 1);
     shown = FFininshedCount;
     assert(handed[rowOf[arg]] && !written[rowOf[arg]] && logged[rowOf[arg]] == 2);
     written[rowOf[arg]] = true;
     done[arg]!1
  :: kind == REENABLE ->
     assert(FFininshedCount == R);
     for (j : 1 .. R) { assert(written[j]) }
     /* Every worker that this run armed is still armed, or was refused by this run's hand-out. */
     for (j : 0 .. W - 1) { assert(allowed[j] || askedIn[j] == epoch) }
     j = 0;
     button = true;
     CheckCounters();
     done[arg]!1
  :: kind == MSG && arg > 0 -> logged[arg]++
  :: kind == MSG && arg == 0
  fi
}

/* btnWorkClick. A worker may act between its steps. */
inline StartCommand() {
  atomic { button = false; shown = 0 }
  atomic {
    FCurRow = 0;
    epoch = 1 - epoch; started = true; resetting = true;
    for (j : 1 .. R) { handed[j] = false; written[j] = false; logged[j] = 0 }
    j = 0;
    CheckCounters()
  }
  atomic { FFininshedCount = 0; resetting = false; CheckCounters() }
  for (i : 0 .. W - 1) { allowed[i] = true }
  i = 0
}

/* FormDestroy, then the end of the process: whatever is left in the list is dropped unrun. */
inline Teardown() {
  closing = true;
#ifdef TEARDOWN_TAKES_GRID_LOCK
  Lock(gridLock, UI_HOLDER);
  atomic { FCurRow = R; CheckCounters() };
  Unlock(gridLock);
#endif
  for (i : 0 .. W - 1) {
    terminated[i] = true;
#ifdef WAIT_WITHOUT_SERVING
    ended[i]
#else
    do
    :: ended[i] -> break
    :: RunNextCall()
    od
#endif
  }
  gone = true;
  do
  :: ui?kind,arg -> assert(kind == MSG) /* no worker is left waiting for a dropped call */
  :: empty(ui) -> break
  od
}

active proctype UiThread() {
  mtype kind;
  byte arg;
  byte i; /* the worker that the start command or teardown is at */
  byte j; /* for the bookkeeping */
  /* The user closes the window at some moment, also in the middle of a run, or never. When the
     user never does, a run that cannot end leaves a state in which nothing can move. */
  bool userCloses;
  if
  :: userCloses = true
  :: userCloses = false
  fi;
  do /* the event loop, free */
  :: RunNextCall()
  :: button -> StartCommand()
  :: userCloses -> break
  od;
  Teardown()
}

#ifdef LIVENESS
/* Every run ends with the button enabled unless the window is closed, and every teardown ends. */
ltl runs_and_teardown_end { [] ((!button -> <> (button || closing)) && (closing -> <> gone)) }
#endif
