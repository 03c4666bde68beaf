/*
 * Turns a banner file into a QImage by its extension and shows it in a label. Extension takes the
 * lower-cased text after the last dot of the name's last path segment. Decode gives gif and
 * jpg/jpeg files to their own decoders and bmp/ico files to a Qt reader, and refuses pictures that
 * are too large. LoadInto wraps Decode so that no exception escapes and the label changes only
 * when decoding succeeds.
 */
#include "BannerPicture.h"

#include "GifDecoder.h"
#include "JpegDecoder.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QString>

std::string TBannerPicture::Extension(const std::string& FileName)
{
    // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is kept.
    // For "img/a.b/pic" only "pic" is searched, so the dot in the folder name does not count and
    // the result is empty.
    const std::string name = FileName.substr(FileName.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string extension = name.substr(dot + 1);
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return extension;
}

QImage TBannerPicture::Decode(const std::string& FileName)
{
    const std::string extension = Extension(FileName);
    if (extension == "gif")
        return TGifDecoder::Decode(FileName);
    if (extension == "jpg" || extension == "jpeg")
        return TJpegDecoder::Decode(FileName);
    if (extension == "bmp" || extension == "ico")
    {
        QImageReader reader(QString::fromStdString(FileName), QByteArray(extension.c_str()));
        // The extension alone picks the format: a file whose content looks like another format is
        // not read as that format.
        reader.setDecideFormatFromContent(false);
        const QSize size = reader.size();
        // The size comes from the header, before any pixels are decoded. An invalid size means it
        // is unknown, so the limit cannot be checked beforehand.
        if (size.isValid() && !SizeAllowed(size.width(), size.height()))
            return QImage();
        return reader.read();
    }
    // Metafiles have no decoder on this desktop, and anything else is not a picture.
    return QImage();
}

bool TBannerPicture::LoadInto(QLabel* Image, const std::string& FileName)
{
    if (!Image)
        return false;
    try
    {
        const QImage picture = Decode(FileName);
        if (picture.isNull())
            return false;
        Image->setPixmap(QPixmap::fromImage(picture));
        return true;
    }
    catch (...)
    {
        return false;
    }
}
