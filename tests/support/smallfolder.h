#pragma once
// A folder of its own file system, for what only a real file system shows:
// a disk that is full, a folder that cannot be written even by the
// superuser (a read-only file system). It is a small tmpfs mounted in a
// mount namespace of the test's own, so nothing outside the test sees it
// and it goes when the test ends. That takes the superuser's rights;
// without them available() is false and the test says what it left out.

#include <QString>
#include <QTemporaryDir>

class SmallFolder {
public:
    // A file system of the given size in kilobytes.
    explicit SmallFolder(int kilobytes);
    ~SmallFolder();
    bool available() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Nothing can be written in it from now on, not even by the superuser.
    bool makeReadOnly();
    // Why available() is false.
    QString why() const { return m_why; }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// Whether this process can be refused a write by a folder's permissions
// (the superuser writes whatever the permissions say).
bool permissionsBindUs();
