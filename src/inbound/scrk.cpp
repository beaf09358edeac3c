#include "scrk.h"

#include "partnerfield.h"
#include "runtime.h"
#include "scrk_add.h"
#include "scrk_config.h"
#include "scrk_rules.h"

TF_Scrk::TF_Scrk(QWidget *owner) : TF_Scrk(QStringLiteral("SC"), owner) {}

TF_Scrk::TF_Scrk(const QString &prefix, QWidget *owner)
    : DocumentScreen(documentKind(prefix), std::make_unique<ScrkRules>(prefix),
                     scrkScreenConfig(prefix == QLatin1String("ST")), owner)
{
}

TF_Sctk::TF_Sctk(QWidget *owner) : TF_Scrk(QStringLiteral("ST"), owner) {}

PartnerField *TF_Scrk::makePartnerField(QWidget *parent) { return new DepartmentField(kind(), parent); }

namespace {
QString contextWord(const TF_Scrk &screen, bool pending)
{
    return pending ? screen.config().pendingWord : kindText(screen.kind().screenWord);
}

TF_Scrk_Sele *lineDialogOf(TF_Scrk *screen)
{
    auto *d = screen->findChild<TF_Scrk_Sele *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = new TF_Scrk_Sele(screen->rules(), screen->config(), screen);
    return d;
}
}  // namespace

QString TF_Scrk::openPicker(const DocTarget &target, bool pending)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*this, pending));
    auto *picker = findChild<TF_Scrk_Add *>(QString(), Qt::FindDirectChildrenOnly);
    if (!picker)
        picker = new TF_Scrk_Add(rules(), config(), lineDialogOf(this), this);
    return picker->run(target, pending);
}

bool TF_Scrk::openLineDialog(LineDialogMode mode, const DocTarget &target, const QString &goods, qint64 lineId)
{
    const ExchangeValue context(&Runtime::docContext, contextWord(*this, mode == LineDialogMode::PendingEdit));
    const ExchangeValue caption(&Runtime::subDialogMode, kindText(kind().screenWord));
    return lineDialogOf(this)->open(mode, target, goods, lineId);
}

QString TF_Scrk::openHeaderEditor(const QString &)
{
    // The requisition header editor serves these kinds; until it is there
    // the pending tab's button stays disabled (config().headerEditor).
    return QString();
}
