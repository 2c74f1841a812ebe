#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariant>

namespace brevora {

// What the on-screen web view needs from C++: the readability user script, the extraction script
// run after each page load in the same script world, and the reading of that script's answer.
class WebViewSupport : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString extractionScript READ extractionScript CONSTANT)
    Q_PROPERTY(int scriptWorldId READ scriptWorldId CONSTANT)

public:
    using QObject::QObject;

    QString extractionScript() const;
    int scriptWorldId() const;

    // The readability script as a user script for the view (a QWebEngineScript), or undefined when
    // Readability.js is missing or unreadable (the reason is printed).
    Q_INVOKABLE QVariant readabilityScript() const;

    // The extraction script's answer as {title, lang, content}, or undefined when it is not a JSON
    // object with string "title" and "content" members (lang is empty when the page gives none).
    Q_INVOKABLE QVariant pageContent(const QVariant &answer) const;
};

} // namespace brevora
