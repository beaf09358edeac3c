#pragma once
// The memory the program holds after the nine statistics screens were
// opened over all time, each read to its end. Run in a process of its own,
// so that nothing else the benchmark did counts.

// Opens the account set of the folder already set and prints
// "stats_screens_rss_mb" (and the peak) under the database's name.
int measureStatsScreensRss(const char *database);
