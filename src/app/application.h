#pragma once
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Loads Qt's own texts (standard buttons, file dialogs, the edit context
// menu) in simplified Chinese from the folder of Qt's translations. False
// when they are not installed there: Qt then speaks English.
bool loadQtChineseTexts(QTranslator &translator,
                        const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

// Every text of the program is Chinese, and Qt's own follow whatever the
// machine's locale: the default locale is Chinese (names of months and
// days, sizes, the descriptions of file types, as Qt's translation
// assumes), the translation is loaded into the translator and installed
// when it is there, and Qt's file dialogs write their columns in Chinese.
void useChineseTexts(QApplication &app, QTranslator &translator);

// The application object: no exception crosses the event loop. Whatever a
// command throws is shown by the application-wide handler; a fatal error
// ends the program.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QTranslator m_qtTexts;
};
