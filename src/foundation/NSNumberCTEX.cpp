/*
 * Compares numbers held in QVariants and formats them as localized text through ICU. The four
 * comparisons share order(), a thin layer over QVariant::compare, and test its partial ordering
 * for the outcomes they accept. Formatting is independent of them: it builds an ICU formatter for
 * each call, feeds it an integer or a double according to the stored type, and converts the result
 * to a QString.
 */
#include "foundation/NSNumberCTEX.h"

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include <memory>

namespace {

QPartialOrdering order(const QVariant &a, const QVariant &b)
{
    return QVariant::compare(a, b);
}

} // namespace

namespace NSNumberCTEX {

bool isLessThan(const QVariant &number, const QVariant &other)
{
    return order(number, other) == QPartialOrdering::Less;
}

bool isLessThanOrEqualTo(const QVariant &number, const QVariant &other)
{
    // Tested as two accepted outcomes rather than as "not Greater", which would also hold for
    // unordered values such as NaN.
    const QPartialOrdering o = order(number, other);
    return o == QPartialOrdering::Less || o == QPartialOrdering::Equivalent;
}

bool isGreaterThan(const QVariant &number, const QVariant &other)
{
    return order(number, other) == QPartialOrdering::Greater;
}

bool isGreaterThanOrEqualTo(const QVariant &number, const QVariant &other)
{
    const QPartialOrdering o = order(number, other);
    return o == QPartialOrdering::Greater || o == QPartialOrdering::Equivalent;
}

QString stringOfDecimalCount(const QVariant &number, int secondaryGroupingSize)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !format)
        return {};
    format->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    // createInstance gives the base type, while the secondary grouping size is a setting of
    // DecimalFormat.
    if (auto *decimal = dynamic_cast<icu::DecimalFormat *>(format.get()))
        decimal->setSecondaryGroupingSize(secondaryGroupingSize);
    icu::UnicodeString out;
    switch (number.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Bool:
        format->format(int64_t(number.toLongLong()), out);
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        format->format(int64_t(number.toULongLong()), out);
        break;
    default: {
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok)
            return {};
        format->format(value, out);
    }
    }
    // The explicit length is needed because ICU's buffer need not end in a zero.
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace NSNumberCTEX
