#pragma once
// The goods add and modify dialogs: TF_Spxxgl_Add ("增加商品") creates
// items one after another (or one, for a purchase screen), TF_Spxxgl_Modi
// ("修改商品") changes the item chosen in the goods list. Both are created
// on first use and kept; F5 saves, Esc closes, Enter moves to the next
// field. What they write is in goodseditops.h.

#include <QString>
#include <list>

#include "goodseditops.h"
#include "keyeddialog.h"
#include "runtime.h"

class CategoryTree;
class ClassTreeCommands;
class CurrencyEdit;
class DataGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TF_Spxxgl_Pic;
class TF_Spxxgl_PlImport;
class TF_Spxxgl_Sele;

enum class LookupKind;

class GoodsEditDialog : public KeyedDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };
    GoodsEditDialog(Mode mode, QWidget *parent = nullptr);
    ~GoodsEditDialog() override;

    Mode mode() const { return m_mode; }
    // The fields as the routines take them.
    GoodsInput input() const;

    // ---- the fields ----
    QLineEdit *gc_name;
    QToolButton *btnClass;
    QLineEdit *g_sn;
    QLineEdit *g_name;
    QCheckBox *chkAlert;
    QLineEdit *gg_name;
    QComboBox *ComDw;
    QComboBox *comColor;
    QToolButton *btnColor;
    QComboBox *comHjxx;
    QToolButton *btnHjxx;
    QLineEdit *g_sccs;
    QLineEdit *g_zdkc;
    CurrencyEdit *g_kc;
    QComboBox *comCk;
    QLineEdit *g_sptm;
    QLineEdit *g_bz;
    QCheckBox *chkZp;
    QCheckBox *chkTssp;
    // Held and saved, not shown.
    CurrencyEdit *g_jj;
    CurrencyEdit *g_sj;
    CurrencyEdit *g_sjLevel[5];
    CurrencyEdit *g_pjjj;
    CurrencyEdit *costTotal;
    // Picture.
    QLabel *pictureBox;
    QLineEdit *tpic;
    QToolButton *btnPicture;
    QAction *actCamera;
    QAction *actBrowse;
    QAction *actClear;
    // Bill of materials: its rows are written at once under the owner
    // (the scratch code while adding, the item's code while modifying).
    QGroupBox *bomGroup;
    QLineEdit *tspbh;
    QToolButton *btnBomPick;
    QPushButton *btnBomAdd;
    QPushButton *btnBomModify;
    QPushButton *btnBomDelete;
    QPushButton *btnBomImport;
    QPushButton *btnBomCopy;
    DataGrid *bomGrid;
    // The goods panel in place of the rows while a component or a product
    // to copy from is chosen.
    QStackedWidget *bomStack;
    QWidget *goodsPanel;
    QLabel *goodsPanelTitle;
    DataGrid *goodsGrid;
    QPushButton *btnGoodsOk;
    QPushButton *btnGoodsExit;
    // The class panel.
    QFrame *classPanel;
    CategoryTree *classTree;
    QPushButton *btnClassConfirm;
    QPushButton *btnClassExit;
    ClassTreeCommands *classCommands;

    QPushButton *btnSave;
    QPushButton *btnExit;

    // Captions of the fields that parameters or the caller hide.
    QLabel *lblColor;
    QLabel *lblHjxx;
    QLabel *lblSccs;
    QLabel *lblKc;
    QLabel *lblCk;

    // The chosen class.
    QString classSn() const { return m_classSn; }
    int classCid() const { return m_classCid; }

public slots:
    virtual void save() = 0;
    void showClassPanel();
    void chooseClass();
    void takePhoto();
    void browsePicture();
    virtual void clearPicture() = 0;
    // The bill-of-materials commands.
    void pickComponent();
    void pickCopySource();
    void confirmGoodsPanel();
    void hideGoodsPanel();
    void modifyComponent();
    void deleteComponent();
    void importComponents();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void fillLists();
    void fillList(LookupKind kind);
    QComboBox *listOf(LookupKind kind) const;
    void applyVisibility();
    void reloadBom(const QString &owner, bool scratch);
    // The owner of the rows the dialog shows.
    virtual QString bomOwner() const = 0;
    virtual bool bomScratch() const = 0;
    void reloadBom() { reloadBom(bomOwner(), bomScratch()); }
    // The goods panel with the goods to add, or the products to copy from.
    void showGoodsPanel(bool copy);
    TF_Spxxgl_Sele *lineDialog();
    TF_Spxxgl_PlImport *importDialog();
    void setClass(const QString &sn, int cid, const QString &name);
    // Selects the item with this text; a name no longer in its list is
    // kept as an extra item, so that saving keeps it on the goods.
    static void selectText(QComboBox *box, const QString &text, bool keepMissing);
    void handBack(LookupKind kind, const QString &name);
    void openLookup(LookupKind kind);
    virtual void classChosen() {}
    virtual QString callerWord() const = 0;
    // The exchange values the dialog hands down while it is open: its word
    // in callerForm for the unit, colour and shelf lists, the owner of its
    // bill-of-materials rows in dialogResult. Set by the activation; the
    // opener's values come back when the dialog closes or its activation
    // fails.
    void handDown(QString Runtime::*field, const QString &value);
    void releaseHandDowns();
    // The picture the save stores: a chosen file or the camera's photo.
    PictureSource pictureSource() const;
    void clearPictureFields();
    TF_Spxxgl_Pic *camera();

    QString m_pendingCamera;  // path of the camera's photo waiting for the save

private:
    void linkPrices();
    void placeClassPanel();

    Mode m_mode;
    QString m_classSn;
    int m_classCid = 0;
    TF_Spxxgl_Pic *m_camera = nullptr;
    TF_Spxxgl_Sele *m_sele = nullptr;
    TF_Spxxgl_PlImport *m_import = nullptr;
    bool m_copyMode = false;  // the goods panel lists products to copy from
    bool m_linking = false;
    std::list<ExchangeValue> m_handDowns;  // in the order they were set
};

class TF_Spxxgl_Add : public GoodsEditDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget *parent = nullptr);

    // Reads the exchange values (docContext, dialogResult for a paste,
    // subDialogMode) and resets the fields. False after the notice when
    // there is no class or no warehouse: the dialog is then not shown.
    bool activate();
    // Empties the fields for the next item.
    void reset();
    // The code of the item saved last (empty before the first save).
    QString savedCode() const { return m_savedCode; }

public slots:
    void save() override;
    void clearPicture() override;

protected:
    void classChosen() override;
    QString callerWord() const override { return QStringLiteral("spxxgl_add"); }
    QString bomOwner() const override;
    bool bomScratch() const override { return true; }

private:
    void paste(const QString &source);
    void proposeCode();

    QString m_savedCode;
};

class TF_Spxxgl_Modi : public GoodsEditDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget *parent = nullptr);

    // Shows the item of this id; false when it is gone.
    bool activate(qint64 id);
    QString savedCode() const { return m_savedCode; }
    qint64 goodsId() const { return m_id; }

public slots:
    void save() override;
    void clearPicture() override;

protected:
    QString callerWord() const override { return QStringLiteral("spxxgl_modi"); }
    QString bomOwner() const override { return m_oldCode; }
    bool bomScratch() const override { return false; }

private:
    qint64 m_id = 0;
    QString m_oldCode;
    GoodsInput m_loaded;
    QString m_savedCode;
};
