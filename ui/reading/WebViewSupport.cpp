/*
 * Hands the web view's QML the scripts it injects and turns the extraction script's JSON answer
 * into a map. Anything absent or malformed comes back as an empty QVariant, which QML sees as
 * undefined.
 */
#include "ui/reading/WebViewSupport.h"

#include "acquire/ReadabilityScript.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

namespace brevora {

QString WebViewSupport::extractionScript() const
{
    return onscreenExtractionScript();
}

int WebViewSupport::scriptWorldId() const
{
    // QML takes the world id as a plain int.
    return int(readabilityWorldId);
}

QVariant WebViewSupport::readabilityScript() const
{
    if (auto script = readabilityUserScript()) {
        return QVariant::fromValue(*script);
    }
    return {};
}

QVariant WebViewSupport::pageContent(const QVariant &answer) const
{
    if (answer.typeId() != QMetaType::QString) {
        return {};
    }
    const QJsonDocument json = QJsonDocument::fromJson(answer.toString().toUtf8());
    const QJsonObject object = json.object();
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue content = object.value(QLatin1String("content"));
    // Invalid JSON gives a null document and a non-object gives an empty object, so both fail
    // these checks.
    if (!json.isObject() || !title.isString() || !content.isString()) {
        return {};
    }
    // A page without a lang member gives an empty string here.
    return QVariantMap{{QStringLiteral("title"), title.toString()},
                       {QStringLiteral("lang"), object.value(QLatin1String("lang")).toString()},
                       {QStringLiteral("content"), content.toString()}};
}

} // namespace brevora
