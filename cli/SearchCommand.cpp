/*
 * Parses the arguments of search and prints the hits from the library's search index.
 * parseSearchArguments separates the options from the query words. searchArticles checks that the
 * library can be read, keeps the index in the caches folder and runs the query. It prints each hit
 * as a tab-separated line, or as JSON objects whose match positions are turned from UTF-16 offsets
 * into code points.
 */
#include "cli/SearchCommand.h"

#include "cli/CliOutput.h"
#include "library/ArticleCache.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace brevora::cli {

namespace {

// A field on one line: tabs and line breaks inside it would break the columns.
QString cell(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// Positions in code points, which every language counts alike, rather than in UTF-16 units.
qsizetype codePoints(const QString &text, qsizetype from, qsizetype to)
{
    // Counts the UTF-16 units in [from, to) except low surrogates, so a surrogate pair counts
    // once. Example: in "😀ab" the UTF-16 offset 2 of "a" becomes code point 1.
    qsizetype count = 0;
    for (qsizetype at = from; at < to; ++at) {
        if (!text.at(at).isLowSurrogate()) {
            ++count;
        }
    }
    return count;
}

QJsonObject hitObject(const SearchHit &hit)
{
    QJsonArray matches;
    for (const SearchHit::Mark &mark : hit.marks) {
        // The start counts the code points before the mark, and the length counts those inside it.
        matches.append(QJsonObject{{QStringLiteral("start"), qint64(codePoints(hit.snippet, 0, mark.start))},
                                   {QStringLiteral("length"),
                                    qint64(codePoints(hit.snippet, mark.start, mark.start + mark.length))}});
    }
    return QJsonObject{{QStringLiteral("url"), hit.url},
                       {QStringLiteral("title"), hit.title},
                       {QStringLiteral("snippet"), hit.snippet},
                       {QStringLiteral("matches"), matches}};
}

} // namespace

SearchArguments parseSearchArguments(const QStringList &arguments)
{
    SearchRequest request;
    QStringList words;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // After "--" every argument is a word, even one that looks like an option.
        if (optionsEnded) {
            words.append(argument);
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--json")) {
            request.asJson = true;
        } else if (argument == QLatin1String("--limit") || argument.startsWith(QLatin1String("--limit="))) {
            QString value;
            if (argument.contains(QLatin1Char('='))) {
                // Everything after the first '=' is taken as the value.
                value = argument.section(QLatin1Char('='), 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            }
            bool isNumber = false;
            const int limit = value.toInt(&isNumber);
            if (!isNumber || limit < 1) {
                return {std::nullopt, QCoreApplication::translate(
                                          "SearchCommand", "--limit takes a whole number of at least 1")};
            }
            request.limit = limit;
        } else {
            // Any other argument, an unknown option included, becomes a query word.
            words.append(argument);
        }
    }
    // Example: the arguments "rust" and "async" become the query "rust async"; arguments of only
    // whitespace make an empty query.
    request.query = words.join(QLatin1Char(' ')).trimmed();
    if (request.query.isEmpty()) {
        return {std::nullopt, QCoreApplication::translate("SearchCommand", "search needs a query")};
    }
    return {request, QString()};
}

int searchArticles(ArticleCache &store, const QString &cachesFolder, const SearchRequest &request)
{
    // Reading the keys tests that the library can be read before the index is touched; the keys
    // themselves are not used.
    if (const Result<QStringList> readable = store.readArticleKeys(); !readable) {
        printError(readable.error().description);
        return 1;
    }
    store.keepSearchIndex(cachesFolder);
    // The parsed limit caps the number of hits.
    const Result<std::vector<SearchHit>> hits = store.search(request.query, request.limit);
    if (!hits) {
        printError(hits.error().description);
        return 1;
    }
    if (request.asJson) {
        QJsonArray array;
        for (const SearchHit &hit : hits.value()) {
            array.append(hitObject(hit));
        }
        printJson(QJsonDocument(array).toJson(QJsonDocument::Indented));
        return 0;
    }
    for (const SearchHit &hit : hits.value()) {
        // The bracketed snippet also goes through cell, so each hit stays on one line.
        printLine(
            QStringList{cell(hit.url), cell(hit.title), cell(bracketedSnippet(hit))}.join(QLatin1Char('\t')));
    }
    return 0;
}

} // namespace brevora::cli
