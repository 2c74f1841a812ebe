/*
 * Builds a YAML double-quoted scalar by walking the text code point by code point, writing each
 * one as itself or as an escape.
 */
#include "exchange/YamlText.h"

#include <QList>

namespace brevora {

namespace {

QString hexEscape(char32_t c)
{
    const bool small = c <= 0xFF;
    return (small ? QLatin1String("\\x") : QLatin1String("\\u")) +
           QString::number(uint(c), 16).toUpper().rightJustified(small ? 2 : 4, u'0');
}

} // namespace

QString yamlQuoted(const QString &text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    // toUcs4 joins surrogate pairs into single code points, so a character outside the basic plane
    // is written whole.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case u'\\':
            quoted += QLatin1String("\\\\");
            break;
        case u'"':
            quoted += QLatin1String("\\\"");
            break;
        case u'\n':
            quoted += QLatin1String("\\n");
            break;
        case u'\t':
            quoted += QLatin1String("\\t");
            break;
        case u'\r':
            quoted += QLatin1String("\\r");
            break;
        case 0x85:
            quoted += QLatin1String("\\N");
            break;
        case 0x2028:
            quoted += QLatin1String("\\L");
            break;
        case 0x2029:
            quoted += QLatin1String("\\P");
            break;
        case 0xFEFF:
            quoted += hexEscape(c);
            break;
        default:
            // Covers the C0 controls, DEL and the C1 controls; 0x85 is in the C1 range but never
            // reaches here, since it has its own case.
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
                quoted += hexEscape(c);
            } else {
                quoted += QChar::fromUcs4(c);
            }
        }
    }
    quoted += u'"';
    return quoted;
}

} // namespace brevora
