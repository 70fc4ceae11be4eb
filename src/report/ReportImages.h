#pragma once

#include <QByteArray>
#include <QString>

// Pictures of templates, read within bounds: only regular files, no larger than
// ReportLimits::ImageFileBytes, of at most ReportLimits::ImageSide pixels a side.
// Each refusal throws ReportError with a message naming the picture.
namespace ReportImages {

// The picture file `name` of a template read from `folder`. The name must lead
// to a file inside that folder: no absolute path, no way out through ".." or a
// link. A file that is not there gives empty bytes (nothing is drawn).
QByteArray readTemplateImage(const QString &folder, const QString &name);
// A picture file the user chose (the designer's "Resim").
QByteArray readChosenImage(const QString &path);
// Throws when the encoded picture declares more pixels than allowed.
void checkPixels(const QByteArray &data, const QString &name);
// True when the picture may be decoded: readable header within the pixel limit.
bool mayDecode(const QByteArray &data);

} // namespace ReportImages
