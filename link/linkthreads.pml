/*
 * The threads of the link and of the Monitor's poller, for spin.
 *
 * What is modelled, and from where:
 *   link/link.cpp        CLink::ReadTransaction, AwaitReply, Stopping, TakeReply,
 *                        DiscardStaleInput, OnPacketReceived, ReaderThread, Open, Close
 *   link/serialport.cpp  CSerialPort::ReadByte (the generation a byte is taken in),
 *                        DiscardInput, Write, Close, StopReader; the line's Read
 *                        (link/serialdevice_posix.cpp, link/networkline.cpp) waits
 *                        without the input lock and takes its bytes under it, its
 *                        DiscardInput runs under it, so every kind of line is the
 *                        one "line" below
 *   platform/            the events (auto-reset reply event, manual-reset closing,
 *                        stop and cancel events), WaitAny, WorkerThread::Start/Stop/Join,
 *                        CancelSource (Cancel, PassOnTo); processsignals: the stop
 *                        signal's handler, which cancels the window's stop source
 *   monitor/poller.cpp   CPoller::Start, RequestStop, Stop, Run; monitor/pollloop.cpp
 *                        RunPollLoop (WaitForStop, then a poll)
 *   pages/monitor.cpp    CMonitor::StartPolling, StopPolling, OnPollerEnded, OnClosePage,
 *                        OnLineReopening, OnLineReopened, OnRefresh
 *   dialogs/portdlg.cpp  CPortDlg::accept (Reopening, CLink::Open, then OnLineReopened
 *                        from CMainFrame::OnPort)
 *   app/mainframe.cpp    CMainFrame's constructor (the stop source set on the link),
 *                        CMainFrame::closeEvent (ClosePages, SignalShutdown, Close),
 *                        CMainFrame::TakeUpAdapter (SignalShutdown, then as the port
 *                        dialog's reopen)
 *   dialogs/longoperation.cpp  a long operation: the stop source's PassOnTo(&its
 *                        source), SetCancelSource(&its source), its transactions,
 *                        SetCancelSource(the stop source), PassOnTo(nullptr), the
 *                        source destroyed
 *
 * Processes and variables, and the C++ they stand for:
 *   Ui          the user-interface thread: the Monitor page, the port dialog's
 *               reopen, Refresh, a long operation with its cancel source, the
 *               window's close. A bounded number of user actions (UI_STEPS).
 *   Poller(me)  one run of CPoller::Run on its WorkerThread; me is the page's
 *               m_run the run was started with.
 *   Reader      CLink::ReaderThread of one opening of the port.
 *   init        after starting Ui, with STOP_SIGNAL: one stop signal's handler,
 *               on whichever thread the system picks, at any moment; it cancels
 *               the stop source, and through it the source that one passes on to.
 *   transLock   m_transactionLock        replyLock  m_replyLock
 *   gate        m_gate                   replyEv    m_replyEvent (auto-reset)
 *   reply       m_reply (the request id the packet answers)
 *   closing     m_closing (manual-reset) gen        CSerialPort::m_inputGeneration
 *   line        the driver's input queue and m_rxBuffer together: DiscardInput
 *               empties both under m_rxLock and ReadByte reads the generation
 *               under the same lock, so a byte is taken with the generation of
 *               the moment it is handed out; one queue does for both.
 *   asmPos, asmId, asmGen   ReplyAssembler's position, the packet begun, and
 *               m_assemblerGeneration
 *   fdOpen      CSerialPort::m_open (its line made); readerStop the reader WorkerThread's m_stop
 *   stopEv      the poller WorkerThread's m_stop; held/heldRun its m_thread
 *               (joinable, and which run it holds)
 *   cancelSrc   CLink::m_cancel (which source object, 0 for nullptr, STOP for the
 *               window's stop source); cancelled[], srcAlive[] the source's event
 *               and its lifetime
 *   passOn, passing   the stop source's m_next and m_passing
 *   signalled   the stop signal's handler has run to its end
 *   pgPolling, pgRun, pgClosed, pgAfterReopen   CMonitor's m_polling, m_run,
 *               m_closed, m_pollAfterReopen
 *   ended       the queued onEnded calls (QMetaObject::invokeMethod, queued)
 *
 * Left out: the bytes of a packet beyond its first (a reply is a head byte that
 * carries the request's id and a tail byte, enough for a packet begun before
 * a discard and finished after it), checksums and op checks (a packet made of
 * two replies passes the receiver check or not, nondeterministically; every
 * reply is taken as matching, as it does when the poller reads the same cell
 * poll after poll), the timing values (every wait with a time-out may time out
 * at any moment; the read time-out of the reader, which changes nothing, is
 * not a step at all), logging, the gauges' values, WriteTransaction and
 * ResetController (reads only; the poller does nothing else), the
 * LinkOpenOutcome details, the line-lost handler (it only posts to the
 * window), the onPoll calls (tagged and dropped like onEnded), the stop
 * watch's own source (it passes on to the stop source by the same PassOnTo,
 * for the whole life of the window), the close that the signal's notifier
 * asks for (the window closes as it does after its user steps), the
 * upgrade's last steps without a cancel source.
 *
 * Bounds: m_retries gives ATTEMPTS attempts of one wait each; a poller run
 * polls at most POLLS times (one transaction a poll) and then only waits for
 * its stop; the page is started with St&art, then the user does UI_STEPS more
 * things (St&art/St&op, Refresh, the port dialog's OK, a long operation) and
 * closes the window; LOSS lets the reader find the line gone once; STOP_SIGNAL
 * lets one stop signal come at any moment. Request ids and generations are
 * counted without wrapping, as the bounds keep them small.
 *
 * Steps: what one thread does to its own variables, and a test of shared state
 * that nothing else in the step depends on, is merged into one atomic step.
 * So are the sections under m_replyLock, except where a mutant splits one.
 * The reader's gate test is made in the step that takes the byte; the
 * generation the byte carries is the same either way. Stopping's load of the
 * cancel source and its test are one step.
 *
 * The controller answers a request at once, or not at all: the reply is in the
 * line's queue from the moment the request is written. Readers and waiters
 * may be arbitrarily slow, so this covers a reply that arrives any time before
 * the next request's discard. A reply that reaches the line only after the
 * next request has gone out cannot be told from an answer to that request by
 * any generation; the op and address check is what keeps those out.
 *
 * Properties:
 *   safety (assertions and end states):
 *     - a transaction accepts only the reply to the request it wrote last;
 *     - a poller run that ends on its stop was the run the stop was set for;
 *     - never two poller runs at once;
 *     - the page ends its polling only on the end call of its latest run;
 *     - when the window has closed, no reader or poller is left and no lock
 *       is held; no process blocks for ever (invalid end states);
 *     - (with STOP_SIGNAL) once the stop signal's handler has run, every
 *       transaction finds the link's cancel source cancelled before it
 *       sends (also one that a long operation begun afterwards runs), so
 *       none waits for the controller;
 *     - (with STOP_SIGNAL) the handler never cancels a source that has been
 *       destroyed (PassOnTo waits for a Cancel in flight before it returns);
 *   liveness (ltl claims, checked with weak fairness):
 *     - joins:    every join the user-interface thread waits in ends;
 *     - stopends: every run a stop was set for ends.
 *   and, with the finer steps they need (CHECK_CANCEL_LIFETIME and
 *   CHECK_DISCARD_FD, always on):
 *     - a wait never holds a cancel source that has been destroyed
 *       (CLink::SetCancelSource swaps the source under the transaction lock,
 *       so no transaction of another thread still waits on the old one);
 *     - DiscardInput never flushes a descriptor that Close has closed
 *       (CSerialPort::Close closes it under m_rxLock).
 *
 * Variants that break the model on purpose, each expected to be caught:
 *   BUG_NO_DISCARD, BUG_HANDOVER_UNLOCKED, BUG_NO_GENERATION, BUG_NO_ASM_RESET,
 *   BUG_NO_RUN_TAG, BUG_STOP_NO_RESET, BUG_START_NO_JOIN, BUG_RESET_BEFORE_JOIN,
 *   BUG_BLOCKING_CALLBACK, BUG_NO_PASS_ON, BUG_PASS_ON_UNGUARDED,
 *   BUG_CANCEL_SWAP_UNLOCKED, BUG_CLOSE_WITHOUT_RXLOCK (see where each is
 *   used; the last two are how the code once was).
 */

/* The two checks that need the finer steps are always on. */
#define CHECK_CANCEL_LIFETIME
#define CHECK_DISCARD_FD


#ifndef UI_STEPS
#define UI_STEPS 2
#endif
#ifndef LOSS
#define LOSS 1
#endif
#define ATTEMPTS 2   /* m_retries: attempts of a transaction */
#ifndef POLLS
#define POLLS 2      /* polls of one run; the run then waits for its stop */
#endif
#define GARBLED 255  /* a packet made of the bytes of two replies */
#define TAIL 0       /* a reply's tail byte; a head byte carries its id */

/* m_transactionLock, m_replyLock */
bit transLock;
bit replyLock;
/* m_gate, m_replyEvent, m_reply, m_closing */
bit gate;
bit replyEv;
byte reply;
bit closing;

/* the port */
bit fdOpen;
bit rxLock;               /* CSerialPort::m_rxLock, held by a discard */
byte fdInc;              /* which opening the descriptor belongs to */
chan line = [4] of { byte };
byte gen;
byte lastReq;            /* the id of the request written last */
bit readerStop;
bit readerAlive;
bit readerHeld;          /* the reader's WorkerThread holds a thread */
bit lostOnce;            /* the line may be lost once in a run of the model */

/* the reader's assembler (reader thread only, but kept over a reopen, as
   CLink's members are) */
byte asmPos;
byte asmId;
byte asmGen;

/* cancel sources: 0 stands for nullptr, 1 and 2 for long operations' */
#define STOP 3           /* the window's stop source */
byte cancelSrc;
bit cancelled[4];
bit srcAlive[4];
byte passOn;             /* the source the stop source passes its cancel on to */
byte passing;            /* Cancel calls of the stop source that may look at passOn */
bit signalled;

/* the poller's WorkerThread */
bit stopEv;
bit held;
byte heldRun;
byte stopFor;            /* the run the stop was set for (0: none held) */
byte stopWanted;         /* a run a stop was set for that has not ended */
byte pollersAlive;
byte runEnded[12];       /* runEnded[r]: run r has returned */
byte lastStarted;

/* the page */
bit pgPolling;
byte pgRun;
bit pgClosed;
bit pgAfterReopen;
#ifdef BUG_BLOCKING_CALLBACK
/* mutant: onEnded waits until the page has taken the call */
chan ended = [0] of { byte };
#else
chan ended = [4] of { byte };
#endif

bit joining;             /* the user-interface thread waits in a join */

#ifdef CHECK_CANCEL_LIFETIME
#define WAIT_SRC src
#else
#define WAIT_SRC cancelSrc
#endif

/* CSerialPort::DiscardInput: the line flushed and the generation stepped,
   under m_rxLock; with m_replyEvent.TryConsume, all under m_replyLock
   (CLink::DiscardStaleInput). */
inline Flush() {
    do
    :: nempty(line) -> line?b
    :: empty(line) -> break
    od;
    gen++;
    replyEv = 0
}

/* Stopping (closing or cancelled: the attempt is not started), then
   DiscardStaleInput. The test and the taking of m_replyLock are one step: the
   test reads only what the discard does not touch. DiscardInput takes the
   descriptor under m_rxLock, which Close does not hold while it closes the
   descriptor: with CHECK_DISCARD_FD the taking and the flush are two steps, and
   the flush asserts that the descriptor is still the open one. */
inline StoppingThenDiscard() {
    atomic {
        replyLock == 0 ->
        assert(!signalled || cancelSrc == 0 || cancelled[cancelSrc]);
        if
        :: cancelSrc != 0 && cancelled[cancelSrc] -> outcome = 2
        :: closing -> outcome = 3
        :: else ->
            attempt++;
#ifndef BUG_NO_DISCARD          /* mutant: a request without the discard */
#ifdef CHECK_DISCARD_FD
            replyLock = 1;
            rxLock = 1;
            dfd = fdInc * fdOpen
        fi
    };
    if
    :: outcome == 1 ->
        atomic {
            assert(dfd == 0 || (fdOpen && fdInc == dfd));
            Flush();
            rxLock = 0;
            replyLock = 0
        }
    :: else -> skip
    fi
#else
            Flush()
        fi
    }
#endif
#else
            skip
        fi
    }
#endif
}

/* CSerialPort::Write of a request; the controller answers it, or stays
   silent. On a closed port nothing goes out. */
inline WriteRequest() {
    atomic {
        lastReq++;
        assert(lastReq < GARBLED);
        myReq = lastReq;
        if
        :: fdOpen && nfull(line) -> line!myReq; line!TAIL
        :: skip
        fi
    }
}

/* CLink::ReadTransaction, with AwaitReply and TakeReply; m_retries gives
   ATTEMPTS attempts of one wait each. outcome: 0 success, 1 failed
   (CZelException), 2 cancelled (CCancelledException); 3 while the closing
   state has ended it (Wake::End). */
inline ReadTransaction(outcome) {
    atomic { transLock == 0 -> transLock = 1; gate = 1; attempt = 0; outcome = 1 };
    do
    :: atomic { outcome != 1 || attempt == ATTEMPTS -> break }
    :: atomic { outcome == 1 && attempt < ATTEMPTS -> skip };
        StoppingThenDiscard();
        if
        :: outcome == 1 ->
            WriteRequest();
#ifdef CHECK_CANCEL_LIFETIME
            src = cancelSrc;    /* CancelEvent(), listed for the whole wait */
#endif
            if
            :: atomic { replyEv -> replyEv = 0 };
                atomic { replyLock == 0 -> got = reply; assert(got == myReq); outcome = 0 }
            :: atomic { closing -> outcome = 3 }
            :: atomic { WAIT_SRC != 0 && cancelled[WAIT_SRC] -> outcome = 2 }
            :: skip             /* timed out */
            fi
#ifdef CHECK_CANCEL_LIFETIME
            ;
            assert(src == 0 || srcAlive[src])
#endif
        :: else -> skip
        fi
    od;
    atomic {
        if
        :: outcome == 3 -> outcome = 1
        :: else -> skip
        fi;
        gate = 0;
        transLock = 0
    }
}

/* CLink::ReaderThread over CSerialPort::ReadByte. Bytes already taken from
   the line into the port's buffer are handed out even while a stop is set;
   the model lets any byte still queued go that way. */
proctype Reader()
{
    byte b, g, pkt;
    do
    :: atomic { closing || readerStop -> break }
    :: atomic { LOSS && lostOnce == 0 && !closing && !readerStop -> lostOnce = 1; break }
    :: atomic {
            /* ReadByte; the assembler is the reader's own, so its work and
               the gate's test are one step with the taking of the byte */
            nempty(line) -> line?b; g = gen;
            pkt = 0;
#ifndef BUG_NO_ASM_RESET        /* mutant: no fresh start on a new generation */
            if
            :: g != asmGen -> asmPos = 0; asmGen = g
            :: else -> skip
            fi;
#endif
            if
            :: gate == 0 -> skip
            :: else ->
                if
                :: asmPos == 0 && b != TAIL -> asmPos = 1; asmId = b
                :: asmPos == 0 && b == TAIL -> skip
                :: asmPos == 1 ->
                    asmPos = 0;
                    if
                    :: b == TAIL -> pkt = asmId
                    :: else ->          /* two replies' bytes: the check may pass */
                        if
                        :: pkt = GARBLED
                        :: skip
                        fi
                    fi
                fi
            fi
        };
        /* OnPacketReceived */
        if
        :: pkt == 0 -> skip
        :: else ->
#ifdef BUG_HANDOVER_UNLOCKED
            /* mutant: the test and the hand-over without m_replyLock, apart */
            if
            :: g == gen -> reply = pkt; replyEv = 1
            :: else -> skip
            fi
#else
            atomic {
                replyLock == 0 ->
                if
#ifdef BUG_NO_GENERATION
                :: true ->              /* mutant: no generation test */
#else
                :: g == gen ->
#endif
                    reply = pkt; replyEv = 1
                :: else -> skip
                fi
            }
#endif
        fi
    od;
    readerAlive = 0
}

/* The stop signal's handler (NoteStopSignal): the watch's source, then the
   stop source cancelled; the stop source's Cancel sets its event, counts
   itself in m_passing, looks at m_next, cancels that source and counts
   itself out. The steps up to the look are one: what PassOnTo stores and
   tests comes before or after all of them alike. init runs it, once, at
   any moment of the Ui's. */
inline StopSignal() {
    atomic { cancelled[STOP] = 1; passing++; f = passOn };
    if
    :: atomic { f != 0 -> assert(srcAlive[f]); cancelled[f] = 1; passing--; signalled = 1 }
    :: atomic { f == 0 -> passing--; signalled = 1 }
    fi
}

/* CPoller::Run: RunPollLoop over one gauge's transaction a poll. */
proctype Poller(byte me)
{
    byte attempt, wait, myReq, got, src, b, dfd, outcome, polls;
    pollersAlive++;
    assert(pollersAlive == 1);
    do
    :: atomic { stopEv ->              /* WaitForStop: asked to stop */
            assert(stopFor == me);
            break
        }
    :: atomic { !stopEv && polls < POLLS -> polls++ };   /* timed out: a poll */
        ReadTransaction(outcome);
        if
        :: outcome == 0 -> skip
        :: outcome != 0 -> break       /* CZelException or CCancelledException */
        fi
    od;
    atomic {
        ended!me;                      /* onEnded, queued to the page */
        pollersAlive--;
        if
        :: stopWanted == me -> stopWanted = 0
        :: else -> skip
        fi;
        runEnded[me] = 1
    }
}

/* WorkerThread::Stop of the poller's thread */
inline StopPoller() {
    if
    :: held ->
        atomic {
            stopFor = heldRun;
            stopEv = 1;
            if
            :: !runEnded[heldRun] -> stopWanted = heldRun
            :: else -> skip
            fi
        };
#ifdef BUG_RESET_BEFORE_JOIN
        stopEv = 0;                     /* mutant: cleared before the run saw it */
#endif
        joining = 1;
        runEnded[heldRun] == 1;
        joining = 0;
        held = 0;
#ifndef BUG_STOP_NO_RESET        /* mutant: left set for the next run */
        stopEv = 0
#endif
    :: else -> skip
    fi
}

/* CMonitor::StartPolling: CPoller::Start, which is WorkerThread::Start */
inline StartPolling() {
    if
    :: !pgClosed ->
        pgRun++;
#ifdef BUG_START_NO_JOIN
        stopEv = 0;                     /* mutant: the held run neither stopped nor joined */
#else
        StopPoller();
#endif
        atomic {
            held = 1;
            heldRun = pgRun;
            lastStarted = pgRun;
            run Poller(pgRun)
        };
        pgPolling = 1
    :: else -> skip
    fi
}

/* CMonitor::StopPolling: RequestStop, without waiting */
inline StopPolling() {
    pgRun++;
    atomic {
        stopEv = 1;
        if
        :: held -> stopFor = heldRun;
            if
            :: !runEnded[heldRun] -> stopWanted = heldRun
            :: else -> skip
            fi
        :: else -> stopFor = 0
        fi
    };
    pgPolling = 0
}

/* CMonitor::OnPollerEnded, from the queue */
inline OnPollerEnded(r) {
#ifdef BUG_NO_RUN_TAG
    if
    :: !pgClosed ->                     /* mutant: any run's end call is taken */
#else
    if
    :: r == pgRun && !pgClosed ->
#endif
        assert(r == lastStarted);
        pgPolling = 0
    :: else -> skip
    fi
}

/* CLink::Close: closing, the reader stopped and joined, the descriptor
   closed (CSerialPort::Close, under its write lock) */
inline LinkClose() {
    closing = 1;
    if
    :: readerHeld ->
        readerStop = 1;
        joining = 1;
        readerAlive == 0;
        joining = 0;
        readerHeld = 0;
        readerStop = 0
    :: else -> skip
    fi;
#ifdef BUG_CLOSE_WITHOUT_RXLOCK  /* mutant: the descriptor closed under a discard */
    fdOpen = 0
#else
    atomic { rxLock == 0 -> fdOpen = 0 }  /* CSerialPort::Close under m_rxLock */
#endif
}

/* CLink::Open: Close, the closing state cleared, the device opened (or
   not: the port may be gone), the reader started */
inline LinkOpen() {
    LinkClose();
    closing = 0;
    if
    :: atomic { fdOpen = 1; fdInc = fdInc % 3 + 1 };
        atomic { readerAlive = 1; readerHeld = 1; run Reader() }
    :: skip
    fi
}

proctype Ui()
{
    byte attempt, wait, myReq, got, src, b, dfd, outcome, r, steps, nextSrc;
    cancelSrc = STOP;           /* CMainFrame's constructor */
    LinkOpen();
    /* the page is shown and St&art clicked; then UI_STEPS more actions */
    StartPolling();
    do
    :: steps < UI_STEPS ->
        steps++;
        if
        :: pgPolling -> StopPolling()           /* St&op */
        :: !pgPolling -> StartPolling()         /* St&art */
        :: !pgPolling ->                        /* &Refresh */
            ReadTransaction(outcome)
        :: true ->                              /* the port dialog's OK, or a lost */
            /* adapter taken up again, which first ends every wait (SignalShutdown) */
            if
            :: closing = 1
            :: skip
            fi;
            /* OnLineReopening */
            if
            :: pgPolling && !pgClosed ->
                pgAfterReopen = 1;
                pgRun++;
                StopPoller()
            :: else -> skip
            fi;
            LinkOpen();
            /* OnLineReopened */
            if
            :: pgAfterReopen ->
                pgAfterReopen = 0;
                pgPolling = 0;
                if
                :: fdOpen -> StartPolling()
                :: else -> skip
                fi
            :: else -> skip
            fi
        :: true ->                              /* a long operation */
            nextSrc = nextSrc % 2 + 1;
            srcAlive[nextSrc] = 1;
            cancelled[nextSrc] = 0;
#ifndef BUG_NO_PASS_ON           /* mutant: the operation's source not passed on to */
            /* PassOnTo: m_next stored, then the stop source's own test */
            passOn = nextSrc;
            atomic {
                if
                :: cancelled[STOP] -> cancelled[nextSrc] = 1
                :: else -> skip
                fi
            };
#endif
#ifdef BUG_CANCEL_SWAP_UNLOCKED  /* mutant: the source swapped under a transaction */
            cancelSrc = nextSrc;
#else
            atomic { transLock == 0 -> cancelSrc = nextSrc };  /* SetCancelSource */
#endif
            if
            :: cancelled[nextSrc] = 1          /* its Cancel */
            :: skip
            fi;
            ReadTransaction(outcome);
#ifdef BUG_CANCEL_SWAP_UNLOCKED
            cancelSrc = STOP;
#else
            atomic { transLock == 0 -> cancelSrc = STOP };
#endif
#ifndef BUG_NO_PASS_ON
            /* PassOnTo(nullptr): m_next cleared, then a Cancel in flight
               waited for */
            passOn = 0;
#ifndef BUG_PASS_ON_UNGUARDED    /* mutant: the source goes under a Cancel in flight */
            passing == 0;
#endif
#endif
            srcAlive[nextSrc] = 0
        fi
    :: nempty(ended) -> ended?r; OnPollerEnded(r)
    :: steps == UI_STEPS -> break
    od;
    /* CMainFrame::closeEvent: ClosePages (OnClosePage), SignalShutdown, Close */
    pgClosed = 1;
    pgRun++;
    StopPoller();
    pgPolling = 0;
    closing = 1;
    LinkClose();
    /* the ended calls still queued go with the page */
    do
    :: nempty(ended) -> ended?r
    :: empty(ended) -> break
    od;
    assert(pollersAlive == 0 && !readerAlive && transLock == 0 && replyLock == 0)
}

init
{
    byte f;
    srcAlive[STOP] = 1;
    run Ui();
#ifdef STOP_SIGNAL
    StopSignal()
#else
    skip
#endif
}

ltl joins { [] (joining -> <> !joining) }
ltl stopends { [] ((stopWanted != 0) -> <> (stopWanted == 0)) }
