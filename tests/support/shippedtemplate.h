#pragma once
// A shipped template in report/ prints what its report prints from the
// built-in layout when the file is missing: the same texts on the same
// number of pages.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "messages.h"
#include "report.h"

inline void expectShippedTemplatePrintsAsBuiltIn(const QString &shippedDir, const QString &base,
                                                 const std::function<std::unique_ptr<report::Report>()> &make)
{
    SCOPED_TRACE(base.toStdString());
    // Making a report may read its template in the program folder, which
    // has none: the notices about that are no concern here.
    messages::Script script;
    // The two prints may straddle a second.
    const auto withoutClock = [](QString s) {
        return s.remove(QRegularExpression(QStringLiteral("\\d\\d:\\d\\d:\\d\\d")));
    };
    std::unique_ptr<report::Report> builtin = make();
    builtin->setTemplatePath(shippedDir + QStringLiteral("/missing.html"));
    const QString expected = withoutClock(builtin->plainText());
    const int pages = builtin->pageCount();
    ASSERT_TRUE(builtin->usesBuiltinLayout());
    // Made from the built-in layout: JXC_WRITE_TEMPLATES names the folder.
    if (const QString dir = qEnvironmentVariable("JXC_WRITE_TEMPLATES"); !dir.isEmpty()) {
        QFile f(dir + QLatin1Char('/') + base + QStringLiteral(".html"));
        if (f.open(QIODevice::WriteOnly))
            f.write(builtin->builtinTemplateText().toUtf8());
    }
    std::unique_ptr<report::Report> shipped = make();
    shipped->setTemplatePath(shippedDir + QLatin1Char('/') + base + QStringLiteral(".html"));
    ASSERT_FALSE(shipped->usesBuiltinLayout()) << shipped->templateProblem().toStdString();
    EXPECT_GT(shipped->lines().rowCount(), 0);
    EXPECT_EQ(withoutClock(shipped->plainText()), expected);
    EXPECT_EQ(shipped->pageCount(), pages);
}
