#pragma once
// The notepad (便签记录): one rich-text note beside the program, written back
// whenever the window closes.

#include "keyeddialog.h"

class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

class TF_Bqjl : public KeyedDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget *parent = nullptr);
    void activate();

    QTextEdit *bqNote;
    QPushButton *btnTime;
    QFontComboBox *fontName;
    QSpinBox *fontSize;
    QPushButton *fontColor;
    QToolButton *btnBold;
    QToolButton *btnItalic;
    QToolButton *btnUnderline;
    QLineEdit *tword;
    QPushButton *btnFind;

    // Puts the date and time in front of the note; the note keeps its
    // formatting.
    void stampTime();
    void find();
    void chooseColor();
    // The reason the last save failed; "" after a good one.
    QString saveProblem() const { return m_saveProblem; }

    void done(int result) override;

private:
    void mergeFormat(const QTextCharFormat &format);
    void save();
    QString m_saveProblem;
};
