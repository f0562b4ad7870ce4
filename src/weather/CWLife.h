#pragma once

#include <QString>
#include <QVariantMap>

// One life index of a city's page ("index_uv" and its value and notes).
struct CWLife
{
    QString lKey;
    QString lValue;
    QString lNotes;

    QVariantMap archived() const;
    static CWLife unarchived(const QVariantMap &map);

    friend bool operator==(const CWLife &, const CWLife &) = default;
};
