#pragma once
// The one-time repair of an upgraded set's transfers on the benchmark's
// large set: once on the set as it is, whose transfers all agree (the
// everyday upgrade), set against the floor of reading its transfer rows
// once; then with every hundredth receiving row given a wrong amount, set
// against the recalculation of the same damaged set. The set is left
// repaired. Figures (under the database's prefix):
//   transfer_rows                         the ledger's transfer rows
//   transfer_repair_ms, _floor_ms, _ratio  the agreeing set, median of runs
//   transfer_repair_damaged_rows          the receiving rows damaged
//   transfer_recalc_ms                    the recalculation of the damaged set
//   transfer_repair_damaged_ms, _ratio     its repair, over the recalculation
//   transfer_repair_repaired_rows         the receiving rows it brought back
//   transfer_repair_disagreeing_after     those that still disagree (0)
//   transfer_repair_replayed_rows         the ledger rows its replays walked
//   transfer_repair_progress_steps        the reports its progress heard
//   transfer_repair_longest_silence_ms    the longest time without one

#include <QString>
#include <functional>

using PrintFigure = std::function<void(const char *name, double value)>;

// On the connected set, whose ledger starts at first. False (said on
// stderr) when a repair or the recalculation fails.
bool measureUpgradedSetRepair(const QString &first, int runs, const PrintFigure &print);
