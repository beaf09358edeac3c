#include "modidatejh.h"

#include "documentscreen.h"
#include "runtime.h"

TF_ModiDateJh::TF_ModiDateJh(const QString &mode, const KindRules &rules, QWidget *parent)
    : HeaderEditor(rules, {}, parent), m_mode(mode)
{
    Q_ASSERT(QLatin1String(rules.kind().prefix) ==
             (mode == QLatin1String("cgth") ? QLatin1String("CT") : QLatin1String("CJ")));
}

QString editPendingHeaderJh(DocumentScreen *screen, const QString &number)
{
    const ExchangeValue mode(&Runtime::modiDateMode, screen->config().modiDateMode);
    auto *editor = screen->findChild<TF_ModiDateJh *>();
    if (!editor)
        editor = new TF_ModiDateJh(runtime().modiDateMode, screen->rules(), screen);
    if (!editor->load(number))
        return QString();
    editor->exec();
    return editor->savedNumber();
}
