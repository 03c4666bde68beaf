/*
 * Reads each XML definition in the :/services resource folder, in name order, into Catalogue. A
 * failure to open a file, or an exception from Catalogue.Add, is thrown again with the file's name
 * in front of it.
 */
#include "ServiceResources.h"

#include "ServiceCatalogue.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <stdexcept>

void LoadServiceCatalogue(TServiceCatalogue& Catalogue)
{
    const QDir folder(QStringLiteral(":/services"));
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        try {
            // The open error's own text becomes the reason.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            Catalogue.Add(file.readAll().toStdString());
        } catch (const std::exception& Error) {
            throw std::runtime_error("The service definition " + name.toStdString() + " cannot be read: " +
                                     Error.what());
        }
    }
}
