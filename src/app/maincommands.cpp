/*
 * Builds the table of main window commands on first use and answers from it which command has an
 * id and whether the logged-in operator may run it. Builder functions turn an id, a place, a
 * caption, a right and a screen class into an entry; the document and registration builders look
 * the right up in the document kinds. The refusal check tests a command and then the one it names
 * as a further condition. The panel button list refers to side bar commands by id only, so an id
 * changed in the table has to be changed there too.
 */
#include "maincommands.h"

#include <QStringList>
#include <utility>

#include "dberror.h"
#include "documentkind.h"
#include "rights.h"

namespace {
using P = CommandPlace;

// Fills a command that is guarded by a right. The positions are alternatives, so {3, 4} passes
// when either is granted. The kind stays Screen, and fields not set here, such as handsBackTo, are
// set by the caller on the result.
MainCommand screen(const char *id, P place, const QString &caption, const char *module, QList<int> positions,
                   const char *screenClass, const QString &refusal)
{
    MainCommand c;
    c.id = QLatin1String(id);
    c.place = place;
    c.caption = caption;
    c.module = QLatin1String(module);
    c.positions = std::move(positions);
    c.screen = QLatin1String(screenClass);
    c.refusalName = refusal;
    return c;
}

// Leaves module empty, which anyGranted reads as no right needed, so the refusal name can stay
// empty as well. Relogin and Exit pass an empty screen class: runCommand deals with those kinds
// before it looks for a screen.
MainCommand unguarded(const char *id, P place, const QString &caption, const char *screenClass,
                      CommandKind kind = CommandKind::Screen)
{
    MainCommand c;
    c.id = QLatin1String(id);
    c.place = place;
    c.caption = caption;
    c.screen = QLatin1String(screenClass);
    c.kind = kind;
    return c;
}

// A document screen's command: the kind's enter, approve and cancel rights.
MainCommand documentScreen(const char *id, P place, const QString &caption, const char *prefix, const char *screenClass,
                           const QString &refusal)
{
    // One granted position is enough, so an operator who may only approve a document can still
    // open its screen.
    const DocumentKind &k = documentKind(QLatin1String(prefix));
    return screen(id, place, caption, k.rights.module, {k.rights.enter, k.rights.approve, k.rights.cancel}, screenClass,
                  refusal);
}

// A registration list of receivables or payables: the kind's enter right.
MainCommand registrationList(const char *id, const QString &caption, const char *prefix, const char *screenClass)
{
    // Kinds without a prefix are passed over. The refusal is the caption with the closing mark, so
    // 应收款登记 is refused as 您没有权限进行应收款登记！
    for (const DocumentKind &k : otherDocumentKinds())
        if (k.prefix && qstrcmp(k.prefix, prefix) == 0)
            return screen(id, P::Receivables, caption, k.rights.module, {k.rights.enter}, screenClass,
                          caption + QStringLiteral("！"));
    // Reached when a prefix given in buildTable is not among otherDocumentKinds. The exception
    // leaves the static table of mainCommands uninitialised, so the next call tries to build it
    // again.
    throw DbError(QStringLiteral("未知的单据类型：") + QLatin1String(prefix));
}

// A stock query picture of a panel: its own right, then the stock query's.
MainCommand stockPicture(const char *id, P place, const char *module, int position)
{
    // The panel's own position is tested first and the command named in alsoCommand after it, both
    // by commandRefusal. The stock panel's picture is made with screen instead, because the chain
    // ends on it; naming itself there would make the check recurse without end.
    MainCommand c = screen(id, place, QStringLiteral("商品库存查询"), module, {position}, "TF_Kccx",
                           QStringLiteral("商品库存查询！"));
    c.alsoCommand = QStringLiteral("img_Menu3_Cangku");
    return c;
}

// The order matters for the top bar and the side bar, whose buttons the main window adds while
// walking this table; the panels place theirs by a grid of ids. An id must stay unique, since
// findMainCommand returns the first match and a second button of the same id would replace the
// first in the window's map.
QList<MainCommand> buildTable()
{
    QList<MainCommand> t;
    // Inbound.
    MainCommand receipt = documentScreen("btn_Menu1_Btn1", P::Inbound, QStringLiteral("采购入库"), "CJ", "TF_Cgjh",
                                         QStringLiteral("采购入库！"));
    receipt.docFormOpened = true;
    // Sound behaviour: the return screen opened from a whole-receipt return
    // is the purchase return command, with that command's rights.
    receipt.handsBackTo = QStringLiteral("btn_Menu1_Btn2");
    // Appending stores a copy, so the flag and handsBackTo have to be set before this line to
    // reach the table.
    t << receipt;
    t << documentScreen("btn_Menu1_Btn2", P::Inbound, QStringLiteral("采购退货"), "CT", "TF_Cgth",
                        QStringLiteral("采购退货！"));
    t << screen("btn_Menu1_Btn3", P::Inbound, QStringLiteral("入库统计"), "cggl", {9}, "TF_Rktj",
                QStringLiteral("入库统计！"));
    t << documentScreen("btn_Menu1_Btn4", P::Inbound, QStringLiteral("次品返工"), "ST", "TF_Sctk",
                        QStringLiteral("次品返工！"));
    t << documentScreen("btn_Menu1_Btn5", P::Inbound, QStringLiteral("生产入库"), "SC", "TF_Scrk",
                        QStringLiteral("生产入库！"));
    t << screen("btn_Menu1_Btn6", P::Inbound, QStringLiteral("退货统计"), "cggl", {10}, "TF_Rkthtj",
                QStringLiteral("退货统计！"));
    t << stockPicture("img_Menu1_Cangku", P::Inbound, "cggl", 11);
    // Outbound. The sale, the customer list and the customer return, bound
    // here: the panel of the edition offers them no picture button.
    MainCommand sale = documentScreen("btn_Menu2_Btn1", P::Outbound, QStringLiteral("商品销售"), "XS", "TF_Spxs",
                                      QStringLiteral("商品销售！"));
    sale.docFormOpened = true;
    t << sale;
    // The customer list takes the sale's prefix XS, so the right to enter, approve or cancel a
    // sale opens it.
    t << documentScreen("btn_Menu2_Btn3", P::Outbound, QStringLiteral("客户信息"), "XS", "TF_Khgl",
                        QStringLiteral("客户信息！"));
    // The customer return, under its own rights (xsgl 3, 4 or 13).
    t << documentScreen("btn_Menu2_Btn4", P::Outbound, QStringLiteral("顾客退货"), "XT", "TF_Xsth",
                        QStringLiteral("顾客退货！"));
    t << documentScreen("btn_Menu2_Btn2", P::Outbound, QStringLiteral("部门退回"), "LT", "TF_Bmth",
                        QStringLiteral("部门退回！"));
    MainCommand requisition = documentScreen("btn_Menu2_Btn5", P::Outbound, QStringLiteral("部门领用"), "LY", "TF_Bmly",
                                             QStringLiteral("部门领用！"));
    requisition.docFormOpened = true;
    t << requisition;
    t << screen("btn_Menu2_Btn6", P::Outbound, QStringLiteral("出库统计"), "xsgl", {5}, "TF_Cktj",
                QStringLiteral("出库统计！"));
    t << screen("btn_Menu2_Btn7", P::Outbound, QStringLiteral("退库统计"), "xsgl", {6}, "TF_Cktktj",
                QStringLiteral("退库统计！"));
    t << stockPicture("img_Menu2_Cangku", P::Outbound, "xsgl", 7);
    // Stock.
    t << documentScreen("btn_Menu3_Btn1", P::Stock, QStringLiteral("库存调拨"), "DB", "TF_Kcdb",
                        QStringLiteral("库存调拨！"));
    t << documentScreen("btn_Menu3_Btn3", P::Stock, QStringLiteral("报损报溢"), "BS", "TF_Bsby",
                        QStringLiteral("报损报溢！"));
    t << documentScreen("btn_Menu3_Btn4", P::Stock, QStringLiteral("库存盘点"), "PD", "TF_Kcpd",
                        QStringLiteral("库存盘点录入！"));
    t << screen("btn_Menu3_Btn6", P::Stock, QStringLiteral("库存报警"), "kcgl", {4}, "TF_Kcbj",
                QStringLiteral("库存报警！"));
    // The stock pictures of the other panels lead here: after their own right, kcgl 3 is tested
    // too. This entry names no further command, which ends the check.
    t << screen("img_Menu3_Cangku", P::Stock, QStringLiteral("商品库存查询"), "kcgl", {3}, "TF_Kccx",
                QStringLiteral("商品库存查询！"));
    // Statistics.
    t << screen("btn_Menu4_Btn1", P::Statistics, QStringLiteral("进销存明细表"), "tjgl", {1}, "TF_Jxcmx",
                QStringLiteral("进销存明细表！"));
    t << screen("btn_Menu4_Btn2", P::Statistics, QStringLiteral("进销存汇总表"), "tjgl", {2}, "TF_Jxchz",
                QStringLiteral("进销存汇总表！"));
    t << screen("btn_Menu4_Btn3", P::Statistics, QStringLiteral("收货对帐单"), "tjgl", {3}, "TF_Shdzd",
                QStringLiteral("收货对帐单！"));
    t << screen("btn_Menu4_Btn4", P::Statistics, QStringLiteral("发货对帐单"), "tjgl", {4}, "TF_Fhdzd",
                QStringLiteral("发货对帐单！"));
    t << stockPicture("img_Menu4_Cangku", P::Statistics, "tjgl", 5);
    // The shipment cost and the gross profit have no button of their own in
    // the edition; their commands sit on the statistics panel.
    t << screen("btn_Menu4_Btn5", P::Statistics, QStringLiteral("发货成本统计"), "tjgl", {5}, "TF_Fhcb",
                QStringLiteral("发货成本统计！"));
    t << screen("btn_Menu4_Btn6", P::Statistics, QStringLiteral("销售毛利统计"), "tjgl", {6}, "TF_Xsmltj",
                QStringLiteral("销售毛利统计！"));
    // Receivables and payables: the registration lists and the ledgers,
    // under the rights of the receivables module.
    t << registrationList("btn_Menu5_Btn1", QStringLiteral("应收款登记"), "YS", "TF_Yskdj");
    t << registrationList("btn_Menu5_Btn2", QStringLiteral("收款登记"), "SK", "TF_Ysksk");
    t << screen("btn_Menu5_Btn3", P::Receivables, QStringLiteral("应收款管理"), "wlzk", {3}, "TF_Yskgl",
                QStringLiteral("应收款管理！"));
    t << registrationList("btn_Menu5_Btn4", QStringLiteral("应付款登记"), "YF", "TF_Yfkdj");
    t << registrationList("btn_Menu5_Btn5", QStringLiteral("付款登记"), "FK", "TF_Yfkfk");
    t << screen("btn_Menu5_Btn6", P::Receivables, QStringLiteral("应付款管理"), "wlzk", {6}, "TF_Yfkgl",
                QStringLiteral("应付款管理！"));
    t << stockPicture("img_Menu5_Cangku", P::Receivables, "wlzk", 11);
    // Basic data and system.
    t << screen("btn_Menu6_Btn1", P::System, QStringLiteral("商品信息"), "qtcz", {1}, "TF_Spxxgl",
                QStringLiteral("商品信息管理！"));
    t << screen("btn_Menu6_Btn2", P::System, QStringLiteral("供货商管理"), "qtcz", {2}, "TF_Ghsgl",
                QStringLiteral("供货商管理！"));
    t << screen("btn_Menu6_Btn4", P::System, QStringLiteral("部门管理"), "qtcz", {3}, "TF_Dept",
                QStringLiteral("部门管理！"));
    t << screen("btn_Menu6_Btn5", P::System, QStringLiteral("系统设置"), "qtcz", {4}, "TF_Xtcs",
                QStringLiteral("系统设置！"));
    t << screen("btn_Menu6_Btn6", P::System, QStringLiteral("操作员设置"), "qtcz", {5}, "TF_Admin",
                QStringLiteral("操作员设置！"));
    t << screen("btn_Menu6_Btn7", P::System, QStringLiteral("角色管理"), "qtcz", {6}, "TF_Role",
                QStringLiteral("角色管理！"));
    t << screen("btn_Menu6_Btn8", P::System, QStringLiteral("仓库设置"), "qtcz", {12}, "TF_Ckgl",
                QStringLiteral("仓库设置！"));
    t << screen("btn_Menu6_Btn9", P::System, QStringLiteral("员工设置"), "qtcz", {13}, "TF_User",
                QStringLiteral("员工设置！"));
    t << screen("btn_Menu6_BtnB", P::System, QStringLiteral("数据清理"), "qtcz", {10}, "TF_Sjql",
                QStringLiteral("数据清理！"));
    t << screen("btn_Menu6_BtnC", P::System, QStringLiteral("报表设计"), "qtcz", {8}, "TF_Bbsj",
                QStringLiteral("报表设计！"));
    t << screen("btn_Menu6_Right4", P::System, QStringLiteral("期初建账"), "qtcz", {11}, "TF_Qcjz",
                QStringLiteral("期初建账！"));
    // Side bar.
    t << screen("btn_Menu1_Right1", P::SideBar, QStringLiteral("商品信息"), "qtcz", {1}, "TF_Spxxgl",
                QStringLiteral("商品信息管理！"));
    // This entry, the one before it and the two after it repeat commands of the system panel under
    // ids of their own, with the same right and screen class. A change to one belongs in its twin
    // as well; both buttons open the same kept dialog, since the window stores dialogs by class.
    t << screen("btn_Menu1_Right2", P::SideBar, QStringLiteral("供货商"), "qtcz", {2}, "TF_Ghsgl",
                QStringLiteral("供货商管理！"));
    t << screen("btn_Menu1_Right4", P::SideBar, QStringLiteral("仓库设置"), "qtcz", {12}, "TF_Ckgl",
                QStringLiteral("仓库设置！"));
    t << screen("btn_Menu1_Right5", P::SideBar, QStringLiteral("员工设置"), "qtcz", {13}, "TF_User",
                QStringLiteral("员工设置！"));
    t << unguarded("btn_Menu1_Right6", P::SideBar, QStringLiteral("更换皮肤"), "TF_Skin");
    t << screen("btn_Menu1_Right7", P::SideBar, QStringLiteral("帐套管理"), "qtcz", {7}, "TF_Ztgl",
                QStringLiteral("帐套管理！"));
    t << screen("btn_Menu1_Right8", P::SideBar, QStringLiteral("备份/恢复"), "qtcz", {9}, "TF_Backup",
                QStringLiteral("备份/恢复数据库！"));
    t << screen("btn_Menu1_RightA", P::SideBar, QStringLiteral("数据结算"), "qtcz", {14}, "TF_Nzjs",
                QStringLiteral("数据结算！"));
    // Top bar: the operator's own commands, no right.
    t << unguarded("btn_Bqjl", P::TopBar, QStringLiteral("便签记录"), "TF_Bqjl");
    t << unguarded("btn_Login", P::TopBar, QStringLiteral("重新登录"), "", CommandKind::Relogin);
    t << unguarded("btn_ModiPwd", P::TopBar, QStringLiteral("修改密码"), "TF_PwdModi");
    t << unguarded("btn_Rjbz", P::TopBar, QStringLiteral("软件帮助"), "TF_Rjbz");
    t << unguarded("btn_Tcxt", P::TopBar, QStringLiteral("退出系统"), "", CommandKind::Exit);
    return t;
}

bool anyGranted(const MainCommand &c)
{
    if (c.module.isEmpty())
        return true;
    // The first granted position ends the search. A module with an empty position list is refused,
    // unlike an empty module, which is granted above.
    for (int position : c.positions)
        if (hasRight(c.module, position))
            return true;
    return false;
}
}  // namespace

const QList<MainCommand> &mainCommands()
{
    // Initialised once and not changed afterwards, so pointers from findMainCommand stay valid
    // while the program runs.
    static const QList<MainCommand> table = buildTable();
    return table;
}

const MainCommand *findMainCommand(const QString &id)
{
    for (const MainCommand &c : mainCommands())
        if (c.id == id)
            return &c;
    return nullptr;
}

QString refusalText(const QString &refusalName) { return QStringLiteral("您没有权限进行") + refusalName; }

// Returns the refusal of the first command in the chain that fails. For img_Menu1_Cangku that
// means cggl 11 and then, through img_Menu3_Cangku, kcgl 3; both must be granted for an empty
// result. A chain of alsoCommand ids must not lead back to itself, as each step calls this
// function again.
QString commandRefusal(const MainCommand &command)
{
    if (!anyGranted(command))
        return refusalText(command.refusalName);
    if (!command.alsoCommand.isEmpty())
        if (const MainCommand *next = findMainCommand(command.alsoCommand))
            return commandRefusal(*next);
    return QString();
}

const QList<PanelButton> &panelButtons()
{
    // Shared by four of the six panels. The outbound panel leaves out the supplier button
    // btn_Menu1_Right2; the system panel keeps only the skin button of these and adds account
    // sets, backup and settlement.
    static const QStringList trading = {"btn_Menu1_Right1", "btn_Menu1_Right2", "btn_Menu1_Right4", "btn_Menu1_Right5",
                                        "btn_Menu1_Right6"};
    static const QList<PanelButton> list = {
        {"menu1_btn", CommandPlace::Inbound, QStringLiteral("入库管理"), trading},
        {"menu2_btn",
         CommandPlace::Outbound,
         QStringLiteral("出库管理"),
         {"btn_Menu1_Right1", "btn_Menu1_Right4", "btn_Menu1_Right5", "btn_Menu1_Right6"}},
        {"menu3_btn", CommandPlace::Stock, QStringLiteral("库存管理"), trading},
        {"menu4_btn", CommandPlace::Statistics, QStringLiteral("统计报表"), trading},
        {"menu5_btn", CommandPlace::Receivables, QStringLiteral("应收应付"), trading},
        {"menu6_btn",
         CommandPlace::System,
         QStringLiteral("基础资料"),
         {"btn_Menu1_Right6", "btn_Menu1_Right7", "btn_Menu1_Right8", "btn_Menu1_RightA"}},
    };
    return list;
}

// Takes the set of the first entry, so moving another panel to the front of the list changes what
// is shown at the start. showPanel also falls back to it for a place that has no panel button.
const QStringList &startSideBar() { return panelButtons().front().sideBar; }
