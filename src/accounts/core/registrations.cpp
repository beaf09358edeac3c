/*
 * Lists, adds, changes, deletes and approves the pending receivable and payable entries in
 * jxc_ysyfk_dj. A RegistrationScreen holds the wording and rules of one list and points to the
 * DocumentKind that supplies the prefix, amount column and partner table. Adding and modifying
 * test the settled period and the partner inside a transaction, write the entry and its log line,
 * then commit; a refusal returns before that commit. Changing and deleting carry the pending test
 * in the statement itself, and approval is handed entry by entry to approvePartnerEntry().
 */
#include "registrations.h"

#include "balances.h"
#include "codes.h"
#include "datamodule.h"
#include "dberror.h"
#include "partnerledger.h"
#include "partnerpresence.h"
#include "rights.h"
#include "settledperiod.h"
#include "transaction.h"

namespace {
// An unknown prefix throws here, so the screens built below hold no null kind and the rest of the
// code can follow s.kind without a test.
const DocumentKind &kindOf(const char *prefix)
{
    const DocumentKind *k = registrationKind(QLatin1String(prefix));
    if (!k)
        throw DbError(QStringLiteral("未知的单据类型：") + QLatin1String(prefix));
    return *k;
}

// The values fill RegistrationScreen by position. The two flags at the end are cancelAsksFirst and
// modifyClearsSettlement, in that order.
QList<RegistrationScreen> buildScreens()
{
    const PartnerKind customer = PartnerKind::Customer;
    const PartnerKind supplier = PartnerKind::Supplier;
    return {
        {"TF_Yskdj", "应收款登记", &kindOf("YS"), customer, "应收金额", "", "请选择客户！", "应收款不能为0！",
         "增加应收款", "修改应收款", "增加应收款，客户：", "修改应收款，客户：", "您确定要删除该应收款信息吗！",
         "您确定要审核该应收款信息吗！", false, false},
        {"TF_Ysksk", "收款登记", &kindOf("SK"), customer, "收款金额", "收款方式", "请选择客户！", "收款不能为0！",
         "增加收款", "修改收款", "增加收款，客户：", "修改收款，客户：", "您确定要删除该收款信息吗！",
         "您确定要审核该收款信息吗！", true, true},
        {"TF_Yfkdj", "应付款登记", &kindOf("YF"), supplier, "应付金额", "", "请选择供货商！", "应付款不能为0！",
         "增加应付款", "修改应付款", "增加未审核应付款，供货商：", "修改未审核应付款，供货商：",
         "您确定要删除该应付款信息吗！", "您确定要审核该应付款信息吗！", false, false},
        {"TF_Yfkfk", "付款登记", &kindOf("FK"), supplier, "付款金额", "付款方式", "请选择供货商！", "付款不能为0！",
         "增加付款", "修改付款", "增加付款，供货商：", "修改付款，供货商：", "您确定要删除该付款信息吗！",
         "您确定要审核该付款信息吗！", true, true},
    };
}
}  // namespace

QString RegistrationScreen::partnerNoun() const { return partnerTable(partnerKind).noun; }
QString RegistrationScreen::partnerLabel() const { return partnerNoun() + QStringLiteral("名称："); }
QString RegistrationScreen::nameColumn() const { return QLatin1String(kind->partner->nameColumn); }
// Without the leading :: the name would find this member function and hide the free function that
// takes a kind.
QString RegistrationScreen::listTemplate() const { return ::listTemplate(*kind, ListTemplate::Documents); }

QString RegistrationScreen::dialogClass() const { return screenClass + QStringLiteral("_Sele"); }

const QList<RegistrationScreen> &registrationScreens()
{
    static const QList<RegistrationScreen> screens = buildScreens();
    return screens;
}

const RegistrationScreen &registrationScreen(const QString &screenClass)
{
    for (const RegistrationScreen &s : registrationScreens())
        if (s.screenClass == screenClass)
            return s;
    throw DbError(QStringLiteral("未知的登记界面：") + screenClass);
}

QSqlQuery openRegistrationList(const RegistrationScreen &s, const QString &from, const QString &to, const QString &partner)
{
    const PartnerAccount &p = *s.kind->partner;
    // An entry whose partner was deleted is listed all the same, marked in
    // place of the name: left unseen it would stay pending for ever.
    QString sql = QStringLiteral("select a.*,coalesce(c.%1,cast(? as varchar(32))||a.k_ghskh||cast(? as varchar(8))) as %1 from jxc_ysyfk_dj a left join %2 c "
                                 "on c.%3=a.k_ghskh where a.k_djlx=? and a.k_rq>=? and a.k_rq<=?")
                      .arg(QLatin1String(p.nameColumn), QLatin1String(p.table), QLatin1String(p.key));
    // The first two values frame the code of a missing partner: for code 0012 of a customer the
    // name column reads 已删除的客户（编号：0012）. They come first because their placeholders stand in the
    // select list, ahead of the where clause.
    QVariantList params{QStringLiteral("已删除的") + s.partnerNoun() + QStringLiteral("（编号："), QStringLiteral("）"),
                        QLatin1String(s.kind->prefix), from, to + QStringLiteral(" 23:59:59")};
    if (!partner.isEmpty()) {
        sql += QStringLiteral(" and a.k_ghskh=?");
        params << partner;
    }
    return openSelectQuery(sql + QStringLiteral(" order by a.id desc"), params);
}

QString partnerBalanceText(const RegistrationScreen &s, const QString &partner)
{
    const QString type = QLatin1String(s.kind->partner->type);
    // The test for a row keeps "no ledger yet" apart from a balance of zero: the first gives an
    // empty text, the second a figure.
    if (!recordExists(QStringLiteral("select 1 from jxc_ysyfk where k_type=? and k_ghskh=?"), {type, partner}))
        return QString();
    return getLastBalance(partner, type).toString(2);
}

// The amount is tested before the date, so with both wrong the user sees the amount notice.
// addRegistration() and modifyRegistration() repeat the date test but not the one for zero, so
// callers run this first.
QString registrationRefusal(const RegistrationScreen &s, const RegistrationInput &in)
{
    if (in.amount.isZero())
        return s.zeroAmount;
    return settledPeriodRefusal(in.date, SettledAction::Save);
}

namespace {
// The name is read from the partner table by code, not taken from the dialog, so the log shows the
// name stored at the time of saving.
QString logLine(const QString &words, const QString &partner, const RegistrationScreen &s, const Decimal &amount)
{
    const PartnerAccount &p = *s.kind->partner;
    const QString name = getSqlValue(QStringLiteral("select %1 from %2 where %3=?")
                                         .arg(QLatin1String(p.nameColumn), QLatin1String(p.table), QLatin1String(p.key)),
                                     {partner});
    return words + name + QStringLiteral("，金额：") + amount.toString();
}

// dueOf() and paidOf() split one amount over two columns: for a kind whose amount column is
// k_sfje, 200 gives 0 due and 200 paid. qstrcmp compares the text of the column names, where ==
// would compare addresses.
Decimal dueOf(const RegistrationScreen &s, const Decimal &amount)
{
    return qstrcmp(s.kind->registration.amount, "k_yfje") == 0 ? amount : Decimal();
}
Decimal paidOf(const RegistrationScreen &s, const Decimal &amount)
{
    return qstrcmp(s.kind->registration.amount, "k_sfje") == 0 ? amount : Decimal();
}

// The refusal for a partner deleted since the entry was opened, or empty.
QString partnerGone(const RegistrationScreen &s, const QString &partner, const RegistrationInput &in)
{
    if (partnerExists(*s.kind->partner, partner))
        return QString();
    return partnerGoneRefusal(*s.kind->partner, in.partnerName.isEmpty() ? partner : in.partnerName);
}
}  // namespace

RegistrationAdded addRegistration(const RegistrationScreen &s, const QString &partner, const RegistrationInput &in,
                                  const Actor &actor)
{
    const DocumentKind &k = *s.kind;
    // Opened before the tests, so that these, the drawing of the number and the insert belong to
    // one transaction.
    Transaction tx;
    if (const QString settled = settledPeriodRefusal(in.date, SettledAction::Save); !settled.isEmpty())
        return {Outcome::refused(settled), {}};
    if (const QString gone = partnerGone(s, partner, in); !gone.isEmpty())
        return {Outcome::refused(gone), {}};
    const QString number = getNextDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), QLatin1String(k.prefix),
                                      in.date);
    // The literals set the state of a new entry: k_check 0 makes it pending, with no checker or
    // check date, and the discount-free balance columns start at 0.
    execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_yfje,k_sfje,"
                           "k_yhje,k_qcje,k_ljje,k_flag,k_note,u_sn,a_name,k_check,k_checker,k_chkrq) "
                           "values (?,?,?,?,?,?,?,?,?,0,0,0,?,?,'',?,0,'','')"),
            {number, in.date, partner, QLatin1String(k.partner->type), QLatin1String(k.prefix),
             kindText(k.registration.text), kindText(k.registration.settlement), dueOf(s, in.amount).toVariant(),
             paidOf(s, in.amount).toVariant(), k.registration.flag, in.note.trimmed(), actor.name});
    writeLogAs(actor.name, logLine(s.addLog, partner, s, in.amount));
    tx.commit();
    return {Outcome::success(), number};
}

Outcome modifyRegistration(const RegistrationScreen &s, qint64 id, const RegistrationInput &in, const Actor &actor)
{
    Transaction tx;
    if (const QString settled = settledPeriodRefusal(in.date, SettledAction::Save); !settled.isEmpty())
        return Outcome::refused(settled);
    const QString partner = getSqlValue(QStringLiteral("select k_ghskh from jxc_ysyfk_dj where id=?"), {id});
    // An entry gone meanwhile is refused below as one approved.
    if (!partner.isEmpty())
        if (const QString gone = partnerGone(s, partner, in); !gone.isEmpty())
            return Outcome::refused(gone);
    // An empty piece leaves k_fkfs as it is; the other sets it to an empty text within the same
    // update.
    const QString settlement = s.modifyClearsSettlement ? QStringLiteral(",k_fkfs=''") : QString();
    // The pending test is part of the update, so no approval can slip in between test and write.
    // An approved or deleted entry matches no row, changed is 0 and the refusal follows before
    // anything is logged.
    const int changed = execSql(QStringLiteral("update jxc_ysyfk_dj set k_rq=?,%1=?,k_note=?,a_name=?,u_sn=''%2 "
                                               "where id=? and coalesce(k_check,0)=0")
                                    .arg(QLatin1String(s.kind->registration.amount), settlement),
                                {in.date, in.amount.toVariant(), in.note.trimmed(), actor.name, id});
    if (changed != 1)
        return Outcome::refused(kRegistrationApprovedText, kRegistrationApproved);
    writeLogAs(actor.name, logLine(s.modifyLog, partner, s, in.amount));
    tx.commit();
    return Outcome::success();
}

// One statement tests and deletes, as in modifyRegistration(); an approved entry matches no row
// and stays.
bool deleteRegistration(qint64 id)
{
    return execSql(QStringLiteral("delete from jxc_ysyfk_dj where id=? and coalesce(k_check,0)=0"), {id}) == 1;
}

RegistrationsApproved approveRegistrations(const QStringList &numbers, const Actor &actor)
{
    RegistrationsApproved done;
    // No transaction is opened around the loop, and a refused entry does not stop it: its number
    // and reason are noted and the next one is tried.
    for (const QString &n : numbers) {
        const EntryPostingResult r = approvePartnerEntry(n, actor);
        switch (r.state) {
        case EntryPosting::Done:
            ++done.approved;
            break;
        case EntryPosting::AlreadyDone:
            done.passedOver << QStringLiteral("%1：已由他人审核").arg(n);
            break;
        case EntryPosting::Missing:
            done.passedOver << QStringLiteral("%1：已被删除").arg(n);
            break;
        case EntryPosting::Refused:
            // The two-argument form of arg fills both places in one pass, so a percent sign with a
            // digit in the number is not taken for a place to fill.
            done.passedOver << QStringLiteral("%1：%2").arg(n, r.outcome.message());
            break;
        }
    }
    return done;
}

QString approveAllQuestion()
{
    return QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n如需审核某个单据，请按右键！");
}

// The caller gives the number listed. With 5 listed, 3 approved and 2 passed over, the text names
// 5 and 3 and then adds two lines with the reasons; with none passed over that part is left out.
QString approveAllNotice(int listed, const RegistrationsApproved &done)
{
    QString text = QStringLiteral("审核完成，共 %1 个单据，\r\n\r\n审核成功 %2 个单据。").arg(listed).arg(done.approved);
    if (!done.passedOver.isEmpty())
        text += QStringLiteral("\r\n\r\n未审核的单据：\r\n") + done.passedOver.join(QStringLiteral("\r\n"));
    return text;
}
