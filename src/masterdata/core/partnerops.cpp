/*
 * Keeps the supplier and customer master rows and the records that depend on them. Both kinds run
 * through the same functions, with partnerTable supplying table names, column names and ledger
 * constants, and branches only where the kinds differ. Typed input passes through
 * storedPartnerInput and then ownColumns, which feeds both the insert and the update. Opening
 * balances are not written to the partner ledger directly but go through approving and cancelling
 * a registration. Deleting first searches the tables that can name the partner. Nested calls such
 * as addPartner to setOpeningBalance share the outer transaction, and failures there are thrown as
 * DbError.
 */
#include "partnerops.h"

#include <QSqlQuery>

#include "codes.h"
#include "datamodule.h"
#include "dberror.h"
#include "dialect.h"
#include "document/documentkind.h"
#include "lookups.h"
#include "partnerledger.h"
#include "pinyin.h"
#include "settledperiod.h"
#include "textsafety.h"
#include "transaction.h"

namespace {

// "?,?,?" for n values.
QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

// Turns texts into bindable values, so a list of ledger flags can fill the marks made by
// placeholders.
QVariantList variants(const QStringList &texts)
{
    QVariantList list;
    for (const QString &t : texts)
        list << t;
    return list;
}

// "(c like ? or c like ?)" for the forms of the text.
QString anyFormMatches(const QString &column, const QString &text, QVariantList *params)
{
    // One value is appended for each mark, in the same order, so callers must place the returned
    // text in the statement in the order of their calls. If only safeText changes the hyphen of
    // "010-8888", two forms remain, giving two marks and two values.
    QStringList parts;
    for (const QString &form : partnerSearchForms(text)) {
        parts << db::likeMatch(column);
        *params << likePattern(form);
    }
    // The brackets keep the alternatives together when the caller joins several of these with
    // "and".
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

}  // namespace

QStringList partnerSearchForms(const QString &text)
{
    QStringList forms{text, safeText(text), safeText2(text)};
    // Text that neither conversion changes leaves one form, and so one condition per column.
    forms.removeDuplicates();
    return forms;
}

PartnerTextLimits partnerTextLimits(PartnerKind kind)
{
    PartnerTextLimits l;
    if (kind == PartnerKind::Customer)
        l.note = 200;
    return l;
}

PartnerInput storedPartnerInput(const PartnerInput &typed)
{
    // Starts from a full copy, so group, groupName and the two flags pass through unchanged.
    PartnerInput s = typed;
    s.name = safeText2(typed.name.trimmed());
    s.contact = safeText2(typed.contact.trimmed());
    s.telephone = safeText2(typed.telephone.trimmed());
    s.address = safeText(typed.address.trimmed());
    s.note = safeText2(typed.note.trimmed());
    s.zone = safeText2(typed.zone.trimmed());
    return s;
}

std::optional<PartnerRecord> readPartner(PartnerKind kind, const QString &code)
{
    const PartnerTable &t = partnerTable(kind);
    QSqlQuery q = openSelectQuery(QStringLiteral("select * from %1 where %2=?").arg(t.table, t.column("sn")), {code});
    // No row for the code gives nullopt, which callers must test before using the record.
    if (!q.next())
        return std::nullopt;
    auto text = [&q](const QString &column) { return db::columnText(q, column); };
    PartnerRecord r;
    r.id = q.value(QStringLiteral("id")).toLongLong();
    r.code = code;
    r.fields.name = text(t.column("name"));
    r.fields.contact = text(t.column("lxr"));
    r.fields.telephone = text(t.column("tele"));
    r.fields.address = text(t.column("address"));
    r.fields.note = text(t.column("note"));
    r.fields.zone = text(QStringLiteral("z_name"));
    // Only a stored 1 counts as set; 0 or an empty column reads as false.
    r.fields.isDefault = text(t.column("default")) == QLatin1String("1");
    r.fields.forbidden = text(t.column("forbid")) == QLatin1String("1");
    // The group field means a type name for suppliers and a level code for customers; ownColumns
    // writes it back by the same rule.
    if (kind == PartnerKind::Supplier) {
        r.fields.group = text(QStringLiteral("gt_name"));
    } else {
        r.fields.group = text(QStringLiteral("kt_sn"));
        r.fields.groupName = text(QStringLiteral("kt_name"));
    }
    return r;
}

QString partnerInputRefusal(PartnerKind kind, const PartnerInput &typed)
{
    // addPartner and modifyPartner do not make this check themselves, so the caller has to ask
    // here first.
    if (typed.name.trimmed().isEmpty())
        return partnerTable(kind).noun + QStringLiteral("名称必须填写！");
    return {};
}

bool partnerNameTaken(PartnerKind kind, const QString &storedName, qint64 exceptId)
{
    // Compares with the stored form, so callers pass the name from storedPartnerInput, not the
    // typed one. A match does not block saving; duplicateNameQuestion supplies the wording for
    // asking the user.
    const PartnerTable &t = partnerTable(kind);
    return recordExists(QStringLiteral("select %1 from %2 where %1=? and id<>?").arg(t.column("name"), t.table),
                        {storedName, exceptId});
}

QString duplicateNameQuestion(PartnerKind kind, bool adding)
{
    if (kind == PartnerKind::Supplier)
        return adding ? QStringLiteral("供货商名称已经存在，确认重复添加吗？")
                      : QStringLiteral("供货商名称已经存在，确认可以重复吗？");
    return adding ? QStringLiteral("客户已经存在，确认重复添加吗？") : QStringLiteral("客户已经存在，确认可以重复吗？");
}

namespace {

// The columns both dialogs write, with their stored values.
QList<QPair<QString, QVariant>> ownColumns(PartnerKind kind, const PartnerInput &s)
{
    // Code, balance and the other columns that addPartner sets itself are left out, so modifying a
    // partner cannot overwrite them. The pinyin code is derived from the stored name on each save
    // and replaces one set through setPartnerPinyin.
    const PartnerTable &t = partnerTable(kind);
    QList<QPair<QString, QVariant>> c{
        {t.column("name"), s.name},
        {t.column("jm"), safeText2(getPyjm(s.name))},
        {t.column("lxr"), s.contact},
        {t.column("tele"), s.telephone},
        {t.column("address"), s.address},
        {t.column("note"), s.note},
        {t.column("default"), s.isDefault ? 1 : 0},
        {t.column("forbid"), s.forbidden ? 1 : 0},
        {QStringLiteral("z_name"), s.zone},
    };
    if (kind == PartnerKind::Supplier) {
        c << qMakePair(QStringLiteral("gt_name"), QVariant(s.group));
    } else {
        c << qMakePair(QStringLiteral("kt_sn"), QVariant(s.group));
        c << qMakePair(QStringLiteral("kt_name"), QVariant(s.groupName));
    }
    return c;
}

void clearOtherDefaults(PartnerKind kind, const PartnerInput &s)
{
    // The update hits every row, including the partner being saved, so it must come before that
    // partner's own write. Saving with the flag off clears nobody else's.
    const PartnerTable &t = partnerTable(kind);
    if (s.isDefault)
        execSql(QStringLiteral("update %1 set %2=0").arg(t.table, t.column("default")));
}

}  // namespace

QString addPartner(PartnerKind kind, const PartnerInput &typed, const Decimal &opening, const Actor &actor)
{
    const PartnerTable &t = partnerTable(kind);
    const PartnerInput s = storedPartnerInput(typed);
    Transaction tx;
    clearOtherDefaults(kind, s);
    const QString code = getNextSn(t.table, t.column("sn"));
    // These three columns and values are paired by position, and the loop below adds to both lists
    // in step.
    QStringList columns{t.column("sn"), t.column("lwje"), t.column("pl")};
    QVariantList values{code, 0, 0};
    for (const auto &c : ownColumns(kind, s)) {
        columns << c.first;
        values << c.second;
    }
    execSql(QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(t.table, columns.join(QLatin1Char(',')), placeholders(columns.size())),
            values);
    addZoneIfMissing(s.zone);
    // Comes after the insert because posting the opening entry also sets the balance on the master
    // row, which must exist by then. A refusal throws and undoes the new partner too.
    if (!opening.isZero())
        setOpeningBalance(kind, code, opening, actor);
    tx.commit();
    return code;
}

void modifyPartner(PartnerKind kind, const QString &code, const PartnerInput &typed)
{
    const PartnerTable &t = partnerTable(kind);
    const PartnerInput s = storedPartnerInput(typed);
    Transaction tx;
    // Read before the update; afterwards the old name is gone and the comparison below would find
    // no change.
    const QString oldName = getSqlValue(
        QStringLiteral("select %1 from %2 where %3=?").arg(t.column("name"), t.table, t.column("sn")), {code});
    clearOtherDefaults(kind, s);
    QStringList sets;
    QVariantList values;
    for (const auto &c : ownColumns(kind, s)) {
        sets << c.first + QStringLiteral("=?");
        values << c.second;
    }
    // The code fills the mark in the where clause, so it is bound after all column values.
    values << code;
    execSql(QStringLiteral("update %1 set %2 where %3=?").arg(t.table, sets.join(QLatin1Char(',')), t.column("sn")),
            values);
    addZoneIfMissing(s.zone);
    // The movement ledger keeps the partner's name beside its code; only
    // the rows of this partner's own documents carry this code as partner.
    if (oldName != s.name) {
        // Bound in the order of the marks: new name, partner code, then the ledger flags.
        QVariantList params{s.name, code};
        params += variants(t.ledgerFlags);
        execSql(QStringLiteral("update jxc_goodslist set ghs_name=? where ghs_sn=? and gl_flag in (%1)")
                    .arg(placeholders(t.ledgerFlags.size())),
                params);
    }
    tx.commit();
}

namespace {
// The opening entry's posting joins the caller's transaction: a refusal
// fails it whole.
EntryPosting posted(const EntryPostingResult &r)
{
    // The returned state lets setOpeningBalance tell a cancel that took a posting back from one
    // that found nothing posted.
    if (!r.outcome.ok())
        throw DbError(r.outcome.message());
    return r.state;
}
}  // namespace

void setOpeningBalance(PartnerKind kind, const QString &code, const Decimal &amount, const Actor &actor)
{
    const PartnerTable &t = partnerTable(kind);
    Transaction tx;
    // The opening amount is a registration of its kind like any other: it
    // reaches the partner ledger only through the registrations' posting,
    // and not into a settled period.
    QString number = getSqlValue(QStringLiteral("select gl_djh from jxc_ysyfk_dj where k_type=? and k_ghskh=? "
                                                "and k_djlx=? and k_djtxt=? order by id limit 1"),
                                 {t.ledgerType, code, t.openingKind, t.openingText});
    // An empty number means the partner has no opening registration yet, so this branch creates
    // one, or writes nothing for the amount 0.
    if (number.isEmpty()) {
        if (amount.isZero()) {
            tx.commit();
            return;
        }
        // Checked before a number is drawn or a row written, as the new entry is dated the actor's
        // day.
        if (const QString settled = settledPeriodRefusal(actor.date, SettledAction::Save); !settled.isEmpty())
            throw DbError(settled);
        number = getNextDjh(QStringLiteral("jxc_ysyfk"), QStringLiteral("gl_djh"), t.openingKind, actor.date);
        // Inserted unapproved, with k_check 0, and approved by the next call. An opening of 500
        // goes into both k_yfje and k_ljje, while k_sfje, k_yhje and k_qcje start at 0.
        execSql(QStringLiteral("insert into jxc_ysyfk_dj (gl_djh,k_rq,k_ghskh,k_type,k_djlx,k_djtxt,k_fkfs,k_note,"
                               "k_yfje,k_ljje,k_sfje,k_yhje,k_qcje,k_flag,u_sn,a_name,k_check,k_checker,k_chkrq) "
                               "values (?,?,?,?,?,?,?,?,?,?,0,0,0,1,?,?,0,'','')"),
                {number, actor.date, code, t.ledgerType, t.openingKind, t.openingText, t.openingText, t.openingNote,
                 amount.toVariant(), amount.toVariant(), kBuiltInPartnerSn, actor.name});
        posted(approvePartnerEntry(number, actor));
        tx.commit();
        return;
    }
    // A changed amount: out of the ledger, changed, posted again. An opening
    // entry whose approval was cancelled stays pending with the new amount.
    const bool wasPosted = posted(cancelPartnerEntry(number, actor)) == EntryPosting::Done;
    // Both amount columns change together, as in the insert. An amount of 0 keeps the registration
    // with 0 instead of removing it, and partnerReference then no longer counts it as use.
    execSql(QStringLiteral("update jxc_ysyfk_dj set k_yfje=?,k_ljje=? where gl_djh=?"),
            {amount.toVariant(), amount.toVariant(), number});
    // Approving without this test would also post an entry whose approval had been cancelled
    // before.
    if (wasPosted)
        posted(approvePartnerEntry(number, actor));
    tx.commit();
}

Decimal openingBalance(PartnerKind kind, const QString &code)
{
    const PartnerTable &t = partnerTable(kind);
    // Reads the partner ledger, not the registrations, so an opening entry that is still pending
    // does not count.
    return Decimal::fromString(getSqlValue(QStringLiteral("select k_yfje from jxc_ysyfk where k_type=? and k_ghskh=? "
                                                          "and k_djtxt=? order by id limit 1"),
                                           {t.ledgerType, code, t.openingText}));
}

bool openingBalanceEditable(PartnerKind kind, const QString &code)
{
    const PartnerTable &t = partnerTable(kind);
    // Latest means the highest id, not the latest date. Once another row follows the opening one,
    // the amount can no longer be edited.
    return getSqlValue(QStringLiteral("select k_djtxt from jxc_ysyfk where k_type=? and k_ghskh=? "
                                      "order by id desc limit 1"),
                       {t.ledgerType, code}) == t.openingText;
}

PartnerReference partnerReference(PartnerKind kind, const QString &code)
{
    const PartnerTable &t = partnerTable(kind);
    // Documents of the partner's kinds, by their header's partner column.
    for (const DocumentKind &k : documentKinds()) {
        // Skips document kinds without a partner and those belonging to the other partner kind.
        if (!k.partner || t.ledgerType != QLatin1String(k.partner->type))
            continue;
        QString condition = QLatin1String(k.partner->column) + QStringLiteral("=?");
        QVariantList params{code};
        // Where document kinds share one header table, the flag limits the search to this kind.
        // The condition then has two marks, bound as code and flag value.
        if (k.storage.sharedFlag) {
            condition += QStringLiteral(" and %1=?").arg(QLatin1String(k.storage.sharedFlag));
            params << k.storage.sharedFlagValue;
        }
        const PartnerReference r = firstReference(QLatin1String(k.storage.header), condition, params);
        if (r.found())
            return r;
    }
    // Sale lines keep the supplier of their goods; production plans name a
    // customer.
    const QString other = kind == PartnerKind::Supplier ? QStringLiteral("jxc_lsxssp") : QStringLiteral("jxc_plan");
    // The column name is built from the prefix: ghs_sn for suppliers, kh_sn for customers.
    PartnerReference r = firstReference(other, t.prefix + QStringLiteral("_sn=?"), {code});
    if (r.found())
        return r;
    // Registrations and the partner ledger; the partner's own opening rows
    // count only while they carry an amount.
    for (const char *table : {"jxc_ysyfk_dj", "jxc_ysyfk"}) {
        // The coalesce calls matter because comparing null with <> is not true in SQL, and such a
        // row would be missed. An opening row of 0 fails both tests and is ignored, one of 500
        // counts, and any other row counts even at 0.
        r = firstReference(QLatin1String(table),
                           QStringLiteral("k_type=? and k_ghskh=? and (coalesce(k_djtxt,'')<>? or coalesce(k_yfje,0)<>0)"),
                           {t.ledgerType, code, t.openingText});
        if (r.found())
            return r;
    }
    // The flags are needed because ghs_sn holds supplier and customer codes alike, and the two can
    // coincide: 100001 is the built-in code of both kinds.
    QVariantList params{code};
    params += variants(t.ledgerFlags);
    r = firstReference(QStringLiteral("jxc_goodslist"),
                       QStringLiteral("ghs_sn=? and gl_flag in (%1)").arg(placeholders(t.ledgerFlags.size())), params);
    // Suppliers stop here with or without a hit, since only customers have quotes.
    if (r.found() || kind == PartnerKind::Supplier)
        return r;
    return firstReference(QStringLiteral("jxc_khbj"), QStringLiteral("kh_sn=?"), {code});
}

QString partnerDeleteRefusal(PartnerKind kind, const QString &code)
{
    // Use is tested before the built-in code, so a built-in partner with business gets the message
    // that says where it is used.
    const PartnerReference ref = partnerReference(kind, code);
    if (ref.found())
        return referenceRefusal(QStringLiteral("该%1已发生过业务，不能删除！").arg(partnerTable(kind).noun), ref);
    if (code == kBuiltInPartnerSn)
        return kind == PartnerKind::Supplier ? QStringLiteral("该供货商为系统内置供货商，不能删除！")
                                             : QStringLiteral("该客户为系统内置客户，不能删除！");
    return {};
}

QString partnerDeleteQuestion(PartnerKind kind)
{
    return QStringLiteral("您确定要删除当前%1吗！").arg(partnerTable(kind).noun);
}

Outcome deletePartner(PartnerKind kind, const QString &code)
{
    const PartnerTable &t = partnerTable(kind);
    Transaction tx;
    // Checked inside the transaction that deletes, whatever the caller asked earlier.
    const QString refusal = partnerDeleteRefusal(kind, code);
    if (!refusal.isEmpty())
        return Outcome::refused(refusal);
    execSql(QStringLiteral("delete from %1 where %2=?").arg(t.table, t.column("sn")), {code});
    // The condition covers all rows of the partner, which is right only because the check above
    // has passed: what can remain are opening rows with the amount 0. Loosening partnerReference
    // would make this delete real entries.
    for (const char *table : {"jxc_ysyfk_dj", "jxc_ysyfk"})
        execSql(QStringLiteral("delete from %1 where k_type=? and k_ghskh=?").arg(QLatin1String(table)),
                {t.ledgerType, code});
    tx.commit();
    return Outcome::success();
}

void setPartnerForbidden(PartnerKind kind, qint64 id, bool forbidden)
{
    const PartnerTable &t = partnerTable(kind);
    execSql(QStringLiteral("update %1 set %2=? where id=?").arg(t.table, t.column("forbid")), {forbidden ? 1 : 0, id});
}

void setPartnerPinyin(PartnerKind kind, qint64 id, const QString &typed)
{
    const PartnerTable &t = partnerTable(kind);
    // Lasts until the next modifyPartner, which derives the code from the name again.
    execSql(QStringLiteral("update %1 set %2=? where id=?").arg(t.table, t.column("jm")),
            {safeText2(typed.trimmed().toUpper()), id});
}

bool PartnerFilter::byFields() const
{
    // Blank text does not count as given. These must be the same six fields that partnerListSql
    // turns into conditions, as it relies on at least one being present.
    for (const QString *s : {&name, &contact, &telephone, &address, &group, &zone})
        if (!s->trimmed().isEmpty())
            return true;
    return false;
}

QString partnerListSql(PartnerKind kind, const PartnerFilter &filter, QVariantList *params)
{
    const PartnerTable &t = partnerTable(kind);
    const bool customers = kind == PartnerKind::Customer;
    const QString a = customers ? QStringLiteral("a.") : QString();
    // The dummy condition 1=1 gives suppliers a where clause too, so both statements can be
    // extended with " and ".
    QString sql = customers ? QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a,jxc_khtype b "
                                             "where a.kt_sn=b.kt_sn")
                            : QStringLiteral("select * from jxc_ghsxx where 1=1");
    QStringList conditions;
    // Field texts win: when one is given, the key is ignored.
    if (filter.byFields()) {
        const QString group = customers ? QStringLiteral("kt_name") : QStringLiteral("gt_name");
        // For customers the group is matched against their own copy of the level name, not the
        // joined ktname.
        const QList<QPair<QString, QString>> fields{{t.column("name"), filter.name},
                                                    {t.column("lxr"), filter.contact},
                                                    {t.column("tele"), filter.telephone},
                                                    {t.column("address"), filter.address},
                                                    {group, filter.group},
                                                    {QStringLiteral("z_name"), filter.zone}};
        for (const auto &f : fields)
            if (!f.second.trimmed().isEmpty())
                conditions << anyFormMatches(a + f.first, f.second.trimmed(), params);
        // The list cannot be empty here, because byFields found a text that is not blank and the
        // loop uses the same test.
        sql += QStringLiteral(" and ") + conditions.join(QStringLiteral(" and "));
    } else if (!filter.key.trimmed().isEmpty()) {
        // Six columns are tried with every form of the key, so a key with two forms adds twelve
        // values to params.
        for (const char *c : {"sn", "name", "jm", "lxr", "tele", "address"})
            conditions << anyFormMatches(a + t.column(c), filter.key.trimmed(), params);
        // The outer brackets keep the "or" chain from bypassing the join condition before it.
        sql += QStringLiteral(" and (") + conditions.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    // The prefix is required for customers, since jxc_khtype has an id column as well.
    return sql + QStringLiteral(" order by ") + a + QStringLiteral("id");
}
