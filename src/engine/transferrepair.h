#pragma once
// The one-time agreement of an upgraded set's transfers. A set written
// before every replay compared a transfer's receiving row with its issuing
// row may hold receiving rows that bring in more or less than their
// issuing rows took, and everything after them in the receiving warehouse
// follows the wrong value. The upgrade marks such a set (upgrade.h); after
// it is opened, this brings its transfers into agreement once.

#include <QStringList>

#include "workprogress.h"

// Whether the opened set still waits for it.
bool upgradedTransfersPending();

// Reads every transfer row after the last settlement (settled periods are
// never replayed), pairs each document's rows as the replay does
// (pairTransferRows) and replays, as a posting does, the issuing pair of
// every transfer whose rows disagree and the pair of every row without a
// counterpart, each from the date of its earliest such row: the replay
// brings the transfer into agreement and follows the change through the
// receiving warehouses (running columns, booked costs, warehouse costs,
// goods' averages). Then it clears the mark. All in one transaction, which
// waits for the other writers: a failure (DbError) or a stop by progress
// (false) leaves the set as it was, still marked, so that the next opening
// runs it again. progress hears thousandths: of the reading by the date it
// has reached, then of the replays by the rows they have walked and
// written (against the rows of the pairs they replay, counted first),
// every so many rows (setRepairPollRows) wherever the rows are, within
// one pair's long history too, so that the bar moves and a stop is heard
// there. A set that is not marked (or that another workstation repaired
// meanwhile) is left alone and gives true. The rows without a counterpart
// go to unpairedTransfers (when given), one text each.
bool repairUpgradedTransfers(const WorkProgress &progress = {}, QStringList *unpairedTransfers = nullptr);

// How often the replays of the repair hear progress: every so many rows
// walked or written (by default 2000; tests make it often).
void setRepairPollRows(int rows);
