/*
 * Builds text bindings from a getter and a setter closure: over captures the caller's string by
 * reference, overProperty reads and writes a named property through Qt's property system.
 */
#include "base/TextBinding.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

namespace brevora {

TextBinding::TextBinding(Getter get, Setter set) : m_get(std::move(get)), m_set(std::move(set)) {}

TextBinding TextBinding::over(QString &text)
{
    return TextBinding([&text] { return text; }, [&text](const QString &value) { text = value; });
}

TextBinding TextBinding::overProperty(QObject *object, const QByteArray &propertyName)
{
    QPointer<QObject> guarded(object);
    // The name is copied into each closure, so the caller's byte array need not outlive the
    // binding.
    return TextBinding(
        [guarded, propertyName] {
            return guarded ? guarded->property(propertyName.constData()).toString() : QString();
        },
        [guarded, propertyName](const QString &value) {
            if (guarded) {
                guarded->setProperty(propertyName.constData(), value);
            }
        });
}

} // namespace brevora
