/*
 * Reads image bytes for report templates and checks them against size limits. A template's image
 * must resolve inside the template's folder, while an image the user chooses may come from any
 * path. Both go through one regular-file reader with a byte cap, then a pixel check against the
 * size in the image header. Each refusal throws ReportError naming the file and the reason, and
 * mayDecode asks the same pixel question without throwing.
 */
#include "ReportImages.h"

#include "ReportError.h"
#include "ReportLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

[[noreturn]] void refuse(const QString &name, const QString &why)
{
    throw ReportError(QStringLiteral("Resim kullanılamıyor: %1: %2").arg(QDir::toNativeSeparators(name), why));
}

// The size is checked before opening, and the read still stops at one byte past the limit to catch
// a file that grew in between. The limit shifted right by 20 gives whole MiB for the message.
QByteArray readRegularFile(const QString &path, const QString &name)
{
    // A device or a named pipe would be read forever or block: only regular files.
    const QFileInfo info(path);
    if (!info.isFile())
        refuse(name, QStringLiteral("düzenli bir dosya değil"));
    if (info.size() > ReportLimits::ImageFileBytes)
        refuse(name, QStringLiteral("dosya çok büyük (en çok %1 MB)").arg(ReportLimits::ImageFileBytes >> 20));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(name, file.errorString());
    const QByteArray data = file.read(ReportLimits::ImageFileBytes + 1);
    if (data.size() > ReportLimits::ImageFileBytes)
        refuse(name, QStringLiteral("dosya çok büyük (en çok %1 MB)").arg(ReportLimits::ImageFileBytes >> 20));
    return data;
}

// QImageReader reads only the header here, giving an invalid QSize when the format or its size
// cannot be read.
QSize declaredSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

bool withinPixelLimit(const QSize &size)
{
    return size.width() <= ReportLimits::ImageSide && size.height() <= ReportLimits::ImageSide;
}

} // namespace

namespace ReportImages {

QByteArray readTemplateImage(const QString &folder, const QString &name)
{
    // Absolute names and climbing names are refused; "a/../../x.png" cleans to "../x.png" and is
    // caught.
    const QString cleaned = QDir::cleanPath(name);
    if (QDir::isAbsolutePath(name) || cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        refuse(name, QStringLiteral("resim dosyası şablonun klasöründe olmalı"));
    // No folder or no such file yields empty bytes rather than an error.
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(name);
    if (!QFileInfo::exists(path))
        return {};
    // Links are followed only where they stay inside the template's folder.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, which is refused as well.
    if (canonicalFolder.isEmpty() || !canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')))
        refuse(name, QStringLiteral("resim dosyası şablonun klasöründe olmalı"));
    const QByteArray data = readRegularFile(canonicalPath, name);
    checkPixels(data, name);
    return data;
}

QByteArray readChosenImage(const QString &path)
{
    const QByteArray data = readRegularFile(path, path);
    checkPixels(data, path);
    return data;
}

void checkPixels(const QByteArray &data, const QString &name)
{
    const QSize size = declaredSize(data);
    // An unreadable header passes here unchecked, while mayDecode below says false for it.
    if (size.isValid() && !withinPixelLimit(size))
        refuse(name, QStringLiteral("%1×%2 piksel; en çok %3×%3 piksel olabilir")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(ReportLimits::ImageSide));
}

bool mayDecode(const QByteArray &data)
{
    const QSize size = declaredSize(data);
    return size.isValid() && withinPixelLimit(size);
}

} // namespace ReportImages
