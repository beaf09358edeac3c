#pragma once
// The memory the program holds while the nine statistics screens are
// shown over all time, one after another, each read to its end and closed
// as the main window shows them (kept for their next showing). Run in a
// process of its own, so that nothing else the benchmark did counts.

// Opens the account set of the folder already set and prints
// "stats_screens_rss_mb" (and the peak) under the database's name, each
// name followed by suffix.
int measureStatsScreensRss(const char *database, const char *suffix);
