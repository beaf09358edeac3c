#pragma once
// A document's amounts and signatures never stand on a page of their own:
// the last lines of its table go over with them.

class QTextDocument;

namespace report {

// Where the last page of a document would hold at most one line of its
// table of lines (its longest table) under its total row and what follows
// the table (the amounts, the signatures), the table's last rows (the last
// two lines and the total row) move to that page, under the table's
// header: the table is cut before them and its second part starts a page.
// Returns whether it moved any. The document is laid out in pages already.
bool keepTailWithLines(QTextDocument &doc);

}  // namespace report
