/*
 * Builds the settings dialog largely from tables, fills it from the database and writes it back.
 * Each parameter's widget is registered in m_controls under its column name; fill and values both
 * walk settingParams, look the widget up there and choose by its class how to set or read it. A
 * new parameter therefore needs an entry in m_controls under exactly the column name that
 * settingParams uses. After a successful save or a return to the defaults, loadSystemParams is
 * called so that the program works with the new values.
 */
#include "xtcs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialoglayout.h"
#include "messages.h"
#include "params.h"
#include "tablesets.h"

namespace {

// One check box of the parameter tab. The column is its key in m_controls, and shown decides
// between a place in the grid and a hidden box.
struct CheckText {
    const char *column;
    const char *caption;
    bool shown;
};

// The check boxes in the order the tab shows them; hidden ones are filled
// and saved like the others.
const CheckText kChecks[] = {
    {"cs_employ", "采购时显示当前供货商历史信息", true},
    {"cs_mryt", "程序启动时显示每日一贴", true},
    {"cs_tx", "程序启动时弹出提醒窗口", true},
    {"cs_possk", "出入库时显示商品备注信息", true},
    {"cs_chandi", "在商品信息中加入产地信息", true},
    {"cs_huojia", "在商品信息中加入货架信息", true},
    {"cs_ys", "在商品信息中加入颜色信息", true},
    {"cs_ct", "采购退货时只能退该供货商供应的商品", true},
    {"cs_shdj", "单据保存后直接审核(选中后审核权限将被忽略)", true},
    {"cs_tmzdsc", "选择商品时，双击商品可以自动选择", true},
    {"cs_cgyh", "操作员与仓库绑定", true},
    {"cs_djzddy", "采购、领用单据保存时自动打印", true},
    {"cs_hcj", "选择商品时，按回车键开始查询", true},
    {"cs_bcqdy", "单据保存之前不能打印", true},
    {"cs_xgdj", "销售时允许修改销售单价", false},
    {"cs_kc", "库存为零时允许采购退货、销售", false},
    {"cs_xt", "销售退货时只能退向该客户销售过的商品", false},
    {"cs_activate", "销售时显示当前客户历史信息", false},
};

// One drop-down list. The position of an item is the value that is stored, so reordering the items
// would change the meaning of saved settings: for cs_djrq, 0 is 系统日期 and 1 is 上单日期. New items
// belong at the end.
struct ListText {
    const char *column;
    const char *caption;
    QStringList items;
    bool shown;
};

// A static inside the function, so the string lists are built on the first call and later calls
// return the same object.
const QList<ListText> &lists()
{
    static const QList<ListText> l = {
        {"cs_djrq", "采购、领用单据日期默认为", {QStringLiteral("系统日期"), QStringLiteral("上单日期")}, true},
        {"cs_dysx",
         "采购单商品打印顺序",
         {QStringLiteral("默认顺序"), QStringLiteral("商品编号顺序"), QStringLiteral("商品名称顺序")},
         true},
        {"cs_xsjgts", "应收应付与实收实付之间的差额用", {QStringLiteral("平摊法"), QStringLiteral("优惠商品")}, false},
        {"cs_activatets", "支付方式默认为", {QStringLiteral("实付结算"), QStringLiteral("余额记帐")}, false},
        {"cs_cgje", "采购进货实付金额默认为", {QStringLiteral("应付金额"), QStringLiteral("零")}, false},
        {"cs_xsje", "商品销售实收金额默认为", {QStringLiteral("应收金额"), QStringLiteral("零")}, false},
        {"cs_dbdj", "库存调拨单价使用", {QStringLiteral("成本均价"), QStringLiteral("预设售价")}, false},
    };
    return l;
}

}  // namespace

TF_Xtcs::TF_Xtcs(QWidget *parent) : KeyedDialog(parent)
{
    setObjectName(QStringLiteral("F_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));
    tabs = new QTabWidget(this);

    // ---- company ----
    auto *companyPage = new QWidget(tabs);
    tname = new QLineEdit(companyPage);
    tname->setMaxLength(kCompanyNameMax);
    tjc = new QLineEdit(companyPage);
    tjc->setMaxLength(kCompanyShortNameMax);
    ttele = new QLineEdit(companyPage);
    ttele->setMaxLength(kCompanyTeleMax);
    taddress = new QLineEdit(companyPage);
    taddress->setMaxLength(kCompanyAddressMax);
    auto *companyForm = new QFormLayout(companyPage);
    companyForm->setContentsMargins(24, 24, 24, 24);
    companyForm->addRow(QStringLiteral("公司全名："), tname);
    companyForm->addRow(QStringLiteral("公司简名："), tjc);
    companyForm->addRow(QStringLiteral("联系电话："), ttele);
    companyForm->addRow(QStringLiteral("联系地址："), taddress);
    tabs->addTab(companyPage, QStringLiteral("公司信息"));

    // ---- parameters ----
    auto *paramPage = new QWidget(tabs);
    auto *paramLayout = new QVBoxLayout(paramPage);

    // The spin box pulls a stored value outside 0 to kMaxDecimals to the nearer bound, and a save
    // then writes that bound.
    tCbjs = new QSpinBox(paramPage);
    tCbjs->setRange(0, kMaxDecimals);
    tXsws = new QSpinBox(paramPage);
    tXsws->setRange(0, kMaxDecimals);
    // This field is in no layout, so without hide it would be drawn over the corner of the page.
    // It stays registered and is still filled and saved.
    tXsws->hide();
    m_controls.insert(QStringLiteral("cs_cbjs"), tCbjs);
    m_controls.insert(QStringLiteral("cs_xsws"), tXsws);
    auto *numbers = new QHBoxLayout;
    numbers->addWidget(new QLabel(QStringLiteral("系统数量小数位数："), paramPage));
    numbers->addWidget(tCbjs);
    numbers->addStretch();
    paramLayout->addLayout(numbers);

    auto *checks = new QGridLayout;
    int shown = 0;
    for (const CheckText &c : kChecks) {
        auto *box = new QCheckBox(QString::fromUtf8(c.caption), paramPage);
        m_controls.insert(QString::fromLatin1(c.column), box);
        if (c.shown) {
            // Only visible boxes are counted, so hidden ones leave no gaps in the two columns. The
            // first box (shown = 0) goes to row 0, column 0, the second to row 0, column 1, and
            // the fifth (shown = 4) to row 2, column 0.
            checks->addWidget(box, shown / 2, shown % 2);
            ++shown;
        } else {
            box->hide();
        }
    }
    // The named members are shortcuts to widgets already in the map, so the lookup has to follow
    // the loop that inserts them.
    chkCgyh = qobject_cast<QCheckBox *>(m_controls.value(QStringLiteral("cs_cgyh")));
    paramLayout->addLayout(checks);

    auto *coding = new QGroupBox(paramPage);
    chkSpbh = new QRadioButton(QStringLiteral("增加商品基本信息时按流水自动编号"), coding);
    chkPyjm = new QRadioButton(QStringLiteral("增加商品基本信息时按拼音简码编号"), coding);
    // The group lets only one of the two coding buttons be checked. It is kept as a member because
    // fill has to suspend that rule.
    m_coding = new QButtonGroup(this);
    m_coding->addButton(chkSpbh);
    m_coding->addButton(chkPyjm);
    m_controls.insert(QStringLiteral("cs_spbh"), chkSpbh);
    m_controls.insert(QStringLiteral("cs_pyjm"), chkPyjm);
    auto *codingLayout = new QHBoxLayout(coding);
    codingLayout->addWidget(chkSpbh);
    codingLayout->addWidget(chkPyjm);
    paramLayout->addWidget(coding);

    auto *listForm = new QFormLayout;
    for (const ListText &l : lists()) {
        auto *box = new QComboBox(paramPage);
        box->addItems(l.items);
        m_controls.insert(QString::fromLatin1(l.column), box);
        if (l.shown)
            listForm->addRow(QString::fromUtf8(l.caption), box);
        else
            box->hide();
    }
    comDjrq = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("cs_djrq")));
    comDysx = qobject_cast<QComboBox *>(m_controls.value(QStringLiteral("cs_dysx")));
    paramLayout->addLayout(listForm);
    paramLayout->addStretch();
    tabs->addTab(paramPage, QStringLiteral("系统参数"));

    btnDefault = plainButton(QStringLiteral("恢复默认系统设置"), this);
    btnOk = plainButton(QStringLiteral("确定(F5)"), this);
    btnCancel = plainButton(QStringLiteral("取消(Esc)"), this);
    QHBoxLayout *buttons = splitButtons({btnDefault}, {btnOk, btnCancel});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    setF5Action([this] { save(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { save(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDefault, &QPushButton::clicked, this, [this] { restoreDefaults(); });
}

// Reads everything afresh, so entries left over from a cancelled showing are dropped. The first
// tab is selected before tname takes the focus, as the field lies on that page.
void TF_Xtcs::activate()
{
    tabs->setCurrentIndex(0);
    const CompanyFields c = readCompany();
    tname->setText(c.name);
    tjc->setText(c.shortName);
    ttele->setText(c.tele);
    taddress->setText(c.address);
    fill();
    tname->setFocus();
}

void TF_Xtcs::fill()
{
    const SettingValues v = readSettingValues();
    // Both coding buttons may be stored off (or on): the group lets go of
    // its rule while it is filled.
    m_coding->setExclusive(false);
    // A column without a widget gives null, fails all three casts and is passed over. A list value
    // that is not an item position selects nothing: with two items, 0 and 1 are shown as they are,
    // while 2 becomes -1.
    for (const SettingParam &p : settingParams()) {
        QWidget *w = m_controls.value(p.column);
        const int value = v.value(p.column);
        // QAbstractButton is the common base of check boxes and radio buttons, so one branch
        // serves both.
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            box->setChecked(value != 0);
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            spin->setValue(value);
        else if (auto *list = qobject_cast<QComboBox *>(w))
            list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1);
    }
    m_coding->setExclusive(true);
}

// The reverse of fill. Buttons give only 1 or 0, so another non-zero stored value comes back as 1.
// A column without a widget adds no entry.
SettingValues TF_Xtcs::values() const
{
    SettingValues v;
    for (const SettingParam &p : settingParams()) {
        QWidget *w = m_controls.value(p.column);
        if (auto *box = qobject_cast<QAbstractButton *>(w))
            v.insert(p.column, box->isChecked() ? 1 : 0);
        else if (auto *spin = qobject_cast<QSpinBox *>(w))
            v.insert(p.column, spin->value());
        else if (auto *list = qobject_cast<QComboBox *>(w))
            // A list that showed no item (a stored value outside it) keeps
            // what was stored.
            v.insert(p.column, list->currentIndex() >= 0 ? list->currentIndex() : readSettingValues().value(p.column));
    }
    return v;
}

// Company data and parameters go to saveSettings in one call. If it refuses, the dialog stays open
// with the entries untouched, so they can be corrected and saved again.
void TF_Xtcs::save()
{
    const Outcome saved = saveSettings({tname->text(), tjc->text(), ttele->text(), taddress->text()}, values());
    if (!saved.ok()) {
        messages::notice(saved.message());
        return;
    }
    loadSystemParams();
    accept();
}

// Takes effect as soon as the question is answered with yes, without waiting for btnOk, so closing
// with btnCancel afterwards does not undo it. Only the parameters are filled again; unsaved
// entries in the company fields stay as typed.
void TF_Xtcs::restoreDefaults()
{
    if (!messages::ask(QStringLiteral("您的操作要恢复系统默认设置，确认吗？")))
        return;
    restoreDefaultSystemParams();
    fill();
    // Index 1 is the parameter tab, where the restored values can be seen.
    tabs->setCurrentIndex(1);
    loadSystemParams();
    messages::notice(QStringLiteral("默认系统设置已恢复！"));
}
