#pragma once
// The search planner's constants (executor.cpp), every one of them here,
// each with what it bounds. None of them decides whether a stream's first
// batch may cost more than the scan's own: that batch is a race between the
// index's road and the scan's own statement, stepped in turn on one thread
// (Executor::stream), and the first to hand over its rows wins (a keyword
// that gives the index's road no terms of its own is not raced: that road
// reads as the scan reads, alone). The turns'
// constants bound what the race costs beyond the cheaper road; the others
// decide how fast the index's road is, and what a limited run
// (Executor::run with a limit) reads.
#include <QtGlobal>

namespace search::planner {

// -- The race of a stream's first batch (Executor::ScanRoad) --

// Virtual-machine steps of a statement between two looks at whether its
// turn is over: a look costs about a read of the clock.
inline constexpr int kTurnSteps = 256;
// The index's road runs first, for kFirstTurnMs: a batch it finds within
// that time never starts the scan's. Most do, and the time is short beside
// what a user notices; a race that doubles a batch of a few tens of ms
// costs more than it could save. Then a road's turn lasts until it has run as long as the other
// road plus a quantum: kTurnLeastMs, or a kTurnShare-th of both roads' time
// so far when that is longer. The loser runs at most as long as the winner
// plus a quantum (the index's road, losing, at most kFirstTurnMs when that
// is longer), so the batch costs at most about 2 + 2 / kTurnShare times the
// cheaper road's work, plus kFirstTurnMs.
inline constexpr double kFirstTurnMs = 32;
inline constexpr double kTurnLeastMs = 0.5;
inline constexpr double kTurnShare = 16;

// -- The index's road of a stream's first batch (Executor::walkHead) --

// A part of page text whose index hands over at most this many candidates
// reads them sorted (they are few); more, it is asked how it reads.
inline constexpr qint64 kSortedRows = 512;
// The same for a title part, asked after the parts of page text.
inline constexpr qint64 kSortedTitles = 128;
// A walk past the rows that are no candidates tests this many candidates
// before it asks how to read on (then again each time it has tested twice
// as many).
inline constexpr qint64 kSkipShare = 64;
// The parts walked together as the scan walks them test this many rows,
// besides four times the first rows, before they are asked how to read on.
inline constexpr qint64 kTallyShare = 64;
// Candidates in kMostNumerator / kMostDenominator of a table or more: the
// part walks every row in title order as the scan does.
inline constexpr qint64 kMostNumerator = 2, kMostDenominator = 3;
// First rows found within this share of the title order: the title parts
// walk their order index up to the last of them without asking the index.
inline constexpr double kNearStart = 1.0 / 16;
// Candidates of a part of page text the index is asked for first; with more
// their count is estimated from how far into the table they reach.
inline constexpr qint64 kProbeFirst = 32;
// Candidates of a part tested, in rowid order, for their share of rows.
inline constexpr qint64 kSample = 16;
// An index entry a walk passes costs about this share of a candidate
// tested (whose page text it reads).
inline constexpr double kEntryCost = 1.0 / 64;
// A candidate that a walk past the others puts aside first costs about this
// share of one tested.
inline constexpr double kSetCost = 1.0 / 40;

// -- A limited run (Executor::run with a limit: suggestions, first rows) --

// The candidates probed to learn how many of them match: a share of the
// table's rows (1 / kProbeShare), at least kProbeLeast, at most kProbeMost.
inline constexpr qint64 kProbeMost = 256;
inline constexpr qint64 kProbeLeast = 16;
inline constexpr qint64 kProbeShare = 320;
// Matches the probe must find before a walk in title order is considered.
inline constexpr qint64 kProbeMatches = 8;
// Candidates fewer than kWalkLeast, or than a kWalkFewShare-th of the rows:
// read by the candidates, never walked.
inline constexpr double kWalkLeast = 200;
inline constexpr double kWalkFewShare = 20;
// A walk that reads the table's rows reads them at random: it must expect
// to test at most a kWalkShare-th of the candidates.
inline constexpr double kWalkShare = 8;
// Title candidates of a part, at least kManyTitlesLeast and an eighth of its
// rows (1 / kManyTitlesShare): every row is read through its order index.
inline constexpr qint64 kManyTitlesLeast = 200;
inline constexpr qint64 kManyTitlesShare = 8;
// Titles of each part of a prefix search below which its first rows are
// read as the scan reads them, through the title index (at least four times
// the rows asked for).
inline constexpr int kPrefixFew = 64;

// -- Every query --

// A keyword of more characters than this finds few rows: its parts are read
// by one statement, and its title candidates are taken as few without
// counting them first.
inline constexpr qsizetype kLongKeyword = 64;

}  // namespace search::planner
