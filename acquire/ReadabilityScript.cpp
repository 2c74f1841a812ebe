/*
 * Builds the two JavaScript snippets that are evaluated after a page load, and loads
 * Readability.js from the resource folder as a user script. Both snippets share one body: it
 * clones the document, runs Readability on the clone and builds a title-and-text object. Only
 * their last expression differs, and the value of that expression is what evaluation answers. The
 * snippets call the Readability constructor that the injected script defines, so
 * addReadabilityScript has to run on a view's scripts before the page they read loads.
 */
#include "acquire/ReadabilityScript.h"

#include "base/ConsoleSink.h"
#include "platform/ResourceFolder.h"

#include <QFile>
#include <QWebEngineScriptCollection>

namespace brevora {

namespace {

QString extractionScript(const char *lastLine)
{
    // The clone is parsed instead of the live document because Readability rewrites the tree it
    // parses, and the page on screen must stay as it was.
    return QStringLiteral("const cloneNode = document.cloneNode(true);\n"
                          "var article = new Readability(cloneNode).parse();\n"
                          "const result = {\n"
                          "    \"title\": document.title,\n"
                          "    \"content\": article.textContent\n"
                          "};\n") +
           QLatin1String(lastLine);
}

} // namespace

QString offscreenExtractionScript()
{
    return extractionScript("JSON.stringify(article);");
}

QString onscreenExtractionScript()
{
    return extractionScript("JSON.stringify(result);");
}

std::optional<QWebEngineScript> readabilityUserScript()
{
    const QString path = platform::resourcePath(QStringLiteral("Readability.js"));
    if (path.isEmpty()) {
        ConsoleSink::log(QStringLiteral("Can't find Readability.js"));
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ConsoleSink::log(QStringLiteral("Failed to load Readability.js: ") + file.errorString());
        return std::nullopt;
    }
    QWebEngineScript script;
    script.setName(QStringLiteral("Readability.js"));
    script.setSourceCode(QString::fromUtf8(file.readAll()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    script.setWorldId(readabilityWorldId);
    return script;
}

void addReadabilityScript(QWebEngineScriptCollection &scripts)
{
    if (auto script = readabilityUserScript()) {
        scripts.insert(*script);
    }
}

} // namespace brevora
