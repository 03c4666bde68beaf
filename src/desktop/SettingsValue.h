#pragma once

#include <QMetaType>
#include <QVariant>

// Whether a value read back from QSettings holds one of the integer types. Numbers the settings
// file keeps come back as text; only values set in this process keep their integer type.
inline bool IsIntegerValue(const QVariant& Value)
{
    switch (Value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
