/*
 * Copies a tree of QVariants by recursion, so that nested containers are rebuilt rather than
 * shared. mutableDeepCopy picks a branch by the stored type and calls itself for each element of a
 * list, map or hash. String lists and other values end the recursion.
 */
#include "foundation/NSObjectMutableDeepCopy.h"

#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

namespace NSObjectMutableDeepCopy {

QVariant mutableDeepCopy(const QVariant &value)
{
    // Goes by the exact stored type: a value that could merely be converted to a list takes the
    // default branch.
    switch (value.metaType().id()) {
    case QMetaType::QStringList: {
        QStringList copy = value.toStringList();
        // The list shares its storage until this call gives the copy its own.
        copy.detach();
        return copy;
    }
    case QMetaType::QVariantList: {
        const QVariantList source = value.toList();
        QVariantList copy;
        copy.reserve(source.size());
        for (const QVariant &item : source)
            copy.append(mutableDeepCopy(item));
        return copy;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap source = value.toMap();
        QVariantMap copy;
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            copy.insert(it.key(), mutableDeepCopy(it.value()));
        return copy;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash source = value.toHash();
        QVariantHash copy;
        copy.reserve(source.size());
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            copy.insert(it.key(), mutableDeepCopy(it.value()));
        return copy;
    }
    default: {
        // Detach the value's own data (texts, bytes) from the original.
        QVariant copy = value;
        copy.detach();
        return copy;
    }
    }
}

} // namespace NSObjectMutableDeepCopy
