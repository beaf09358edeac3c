/*
 * Keeps one JPEG per goods code in the picture folder: it builds the paths, takes in new pictures,
 * and renames or deletes them with their item. The code itself becomes the file name, so renaming
 * and deleting first ask isSafeGoodsFileName. savePic uses the target name as given, which leaves
 * that check to its caller.
 */
#include "goodspictures.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "userfolder.h"
#include "wholefile.h"

QString pictureFolder() { return UserFolder::file(QStringLiteral("picture")); }

QString goodsPicturePath(const QString &code)
{
    return pictureFolder() + QLatin1Char('/') + code + QStringLiteral(".jpg");
}

QString pendingCameraPicturePath() { return pictureFolder() + QStringLiteral("/jxc.jpg"); }

// Refuses path separators, characters that Windows bars from file names, and control characters.
// Two dots in a row are refused anywhere, so "A..1" fails while "A.1" passes.
bool isSafeGoodsFileName(const QString &code)
{
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..") || code.contains(QLatin1String("..")))
        return false;
    for (const QChar c : code)
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.unicode() < 0x20)
            return false;
    return true;
}

// Asks only whether the reader accepts the file, without decoding it; a damaged image can pass
// here and still be refused by savePic.
QString pictureReadProblem(const QString &sourcePath)
{
    QImageReader reader(sourcePath);
    if (!reader.canRead())
        return QStringLiteral("图片文件无法读取：") + sourcePath;
    return {};
}

Outcome savePic(const QString &sourcePath, const QString &targetFileName)
{
    if (!QDir().mkpath(pictureFolder()))
        return Outcome::refused(QStringLiteral("不能建立图片文件夹：") + pictureFolder());
    const QString target = pictureFolder() + QLatin1Char('/') + targetFileName;
    QImageReader reader(sourcePath);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return Outcome::refused(QStringLiteral("图片文件无法读取：") + sourcePath);
    // A JPEG is copied byte for byte, so it loses no quality by being encoded again.
    if (format == "jpeg" || format == "jpg") {
        // The chosen file may already be the stored picture, and then there is nothing to copy. A
        // target that does not exist yet has an empty canonical path and so does not match.
        if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            return Outcome::success();
        QFile source(sourcePath);
        if (!source.open(QIODevice::ReadOnly))
            return Outcome::refused(QStringLiteral("图片文件无法读取：") + sourcePath);
        WholeFile out(target);
        // The order matters: commit is reached only after opening and writing have succeeded.
        if (!out.open() || out.device()->write(source.readAll()) < 0 || !out.commit())
            return Outcome::refused(QStringLiteral("图片保存失败：") + out.errorText());
        return Outcome::success();
    }
    // Other formats are decoded and encoded as JPEG, which drops transparency.
    const QImage image = reader.read();
    if (image.isNull())
        return Outcome::refused(QStringLiteral("图片文件无法读取：") + sourcePath);
    WholeFile out(target);
    if (!out.open() || !image.save(out.device(), "JPG") || !out.commit())
        return Outcome::refused(QStringLiteral("图片保存失败：") + out.errorText());
    return Outcome::success();
}

Outcome renameGoodsPicture(const QString &oldCode, const QString &newCode)
{
    // Having nothing to rename counts as success, here and for an item without a picture, so the
    // caller's code change can go on.
    if (oldCode == newCode || !isSafeGoodsFileName(oldCode) || !isSafeGoodsFileName(newCode))
        return Outcome::success();
    const QString from = goodsPicturePath(oldCode);
    if (!QFile::exists(from))
        return Outcome::success();
    const QString to = goodsPicturePath(newCode);
    // One rename that replaces a stale picture left under the new code, so
    // that a rename that fails keeps both files where they were.
    std::error_code failed;
    // The overload with an error code reports a failure through it instead of throwing, so it can
    // be returned as a refusal.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), failed);
    if (failed)
        return Outcome::refused(QStringLiteral("图片保存失败：") + to);
    return Outcome::success();
}

void deleteGoodsPicture(const QString &code)
{
    // A code that cannot be a file name is passed over, which keeps the removal inside the picture
    // folder.
    if (isSafeGoodsFileName(code))
        QFile::remove(goodsPicturePath(code));
}
