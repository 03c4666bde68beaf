#pragma once

#include <QString>

#include <string>

// The core's byte strings are UTF-8 at the edge of the user interface.
inline QString FromBytes(const std::string& Bytes)
{
    return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
}

inline std::string ToBytes(const QString& Text)
{
    return Text.toUtf8().toStdString();
}
