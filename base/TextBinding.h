#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace brevora {

// A handle to a text owned by someone else, read and written through it. Main thread only.
class TextBinding
{
public:
    using Getter = std::function<QString()>;
    using Setter = std::function<void(const QString &)>;

    TextBinding(Getter get, Setter set);

    // Over a string the caller keeps alive for as long as the binding is used.
    static TextBinding over(QString &text);
    // Over a string property of an object; once the object is gone it reads empty and ignores writes.
    static TextBinding overProperty(QObject *object, const QByteArray &propertyName);

    QString get() const { return m_get(); }
    void set(const QString &value) const { m_set(value); }

private:
    Getter m_get;
    Setter m_set;
};

} // namespace brevora
