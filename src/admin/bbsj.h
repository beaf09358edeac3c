#pragma once
// The report designer: a window of buttons, one per template in report/,
// and the template editor with a live preview on real data.

#include <QTimer>

#include "keyeddialog.h"
#include "templatedesign.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;

// Edits one template: its text on the left, the printed page on the right,
// refreshed a moment after each change.
class TF_BbsjEdit : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_BbsjEdit(QWidget *parent = nullptr);
    // Loads the template (a missing one opens empty, after a notice) and
    // the data of its preview.
    void open(const QString &caption, const QString &base);

    QString base() const { return m_base; }
    QPlainTextEdit *editor;
    QLabel *fileLabel;
    QLabel *statusLabel;  // the data previewed, or why there is no preview
    QLabel *previewImage;
    QSpinBox *pageNo;
    QPushButton *btnSave;
    QPushButton *btnClose;

    // Renders the text being edited now (the timer does it after edits).
    void refreshPreview();
    bool save();
    int previewPages() const { return m_pages; }
    // The text of the previewed pages ("" without a preview).
    QString previewText() const { return m_previewText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_base;
    QString m_caption;
    design::PreviewData m_data;
    QTimer m_timer;
    int m_pages = 0;
    QString m_previewText;
    QScrollArea *m_scroll;
};

class TF_Bbsj : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Bbsj(QWidget *parent = nullptr);
    void activate() {}

    // The button of a template (null when the window has none).
    QPushButton *button(const QString &base) const;
    // What a button does: the template in the editor, modally.
    void design(const QString &caption, const QString &base);
    TF_BbsjEdit *editWindow() const { return m_edit; }
    // How the editor is shown; tests replace it.
    std::function<void(TF_BbsjEdit *)> runner;

private:
    QHash<QString, QPushButton *> m_buttons;
    TF_BbsjEdit *m_edit = nullptr;
};
