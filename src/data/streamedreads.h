#pragma once
// A read that takes its rows at once to the end, with nothing else run on
// the connection in between (a grid reading the rest of a long list): while
// one such scope lives, openReusedSelect reads forward only on the server,
// where the driver then takes the rows one by one as they are read instead
// of holding the whole result at once, so that the list costs the memory of
// the rows kept and not twice that. Outside such a scope a reused select
// may be left open while another runs, which a forward-only read on the
// server would not survive.

namespace db {

class StreamedReads {
public:
    StreamedReads();
    ~StreamedReads();
    StreamedReads(const StreamedReads &) = delete;
    StreamedReads &operator=(const StreamedReads &) = delete;
    static bool active();
};

}  // namespace db
