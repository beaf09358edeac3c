#pragma once
// The runtime record: the logged-in operator and account set, the firm, the
// loaded parameters with the values derived from them, the backup settings,
// and the values through which screens hand information to each other.
// One instance lives for the whole run.

#include <QMap>
#include <QString>
#include <utility>

struct Runtime {
    // operator (set by the login)
    QString curOperatorName;
    QString curOperatorSn;
    QString curRoleSn;
    // account set (set by the login)
    QString curZtDbName;
    QString curZtName;
    // firm (loadSystemParams)
    QString companyName;
    QString companyTele;
    QString companyAddress;
    QString companyShortName;
    // parameters as text, by column name of jxc_xtcs (loadSystemParams)
    QMap<QString, QString> sysParams;
    // derived (loadSystemParams)
    int amountDecimals = 2;
    int qtyDecimals = 2;
    bool costPriceRight = false;
    bool salePriceRight = false;
    // report template files in report/
    QString reportFileCgjh;
    QString reportFileCgth;
    QString reportFileSpxs;
    QString reportFileXsth;
    QString reportFileKcdbd;
    // backup settings (loadSystemParams)
    int backupHours = 0;
    QString backupAuto;
    QString backupOnExit;
    // exchange between screens
    QString callerForm;
    QString curGoodsSn;
    QString curGhsSn;
    QString curKhSn;
    QString lineDialogMode;
    QString docContext;
    QString dialogResult;
    QString subDialogMode;
    QString docFormOpened;
    QString returnSourceDjh;
    QString modiDateMode;
    QString layoutHintOk;
    QString jxcmxGoodsSn;
    QString pictureName;
    QString capturedPicFile;
    // "1" when a screen replaced the logged-in set's data under the operator
    // (a restore, a full reset): the main window asks for a new login as
    // soon as the screen has closed, and ends the program when none follows.
    QString reloginRequired;

    // A parameter's text ("" when not loaded).
    QString param(const QString &key) const { return sysParams.value(key); }
};

Runtime &runtime();
// Back to the empty record of a program that just started.
void resetRuntime();

// Sets one exchange value for the life of the guard and puts the value it
// had back on every way out (an exception included), so that a screen that
// hands a value down to a dialog leaves its own caller's value as it was.
// Guards nest: each restores what it found.
class ExchangeValue {
public:
    ExchangeValue(QString Runtime::*field, const QString &value)
        : m_field(field), m_previous(std::exchange(runtime().*field, value))
    {
    }
    ~ExchangeValue() { runtime().*m_field = std::move(m_previous); }
    ExchangeValue(const ExchangeValue &) = delete;
    ExchangeValue &operator=(const ExchangeValue &) = delete;

private:
    QString Runtime::*m_field;
    QString m_previous;
};
