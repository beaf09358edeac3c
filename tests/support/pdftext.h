#pragma once

#include <QString>

// The text of a PDF (or of one page of it), row by row as printed, as a
// user copying or searching it gets it: blanks are dropped, nothing else is
// folded, so that an ideograph coming back as a look-alike radical (金 as
// ⾦) fails.
QString pdfText(const QString &pdf, int page = 0);
