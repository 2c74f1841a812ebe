#pragma once

#include "library/Article.h"
#include "tests/support/FakeOpenAIService.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevora::test {

// The model stage a request belongs to, told from what it asks for.
enum class Stage
{
    summary,  // streamed, two user messages
    emphasis, // streamed, the summary as an assistant message
    category, // one-shot, JSON object format
    tags,     // one-shot, the tag generator's system message
    other,
};

Stage stageOf(const RecordedRequest &request);
const char *stageName(Stage stage);

// The fake chat service answering each stage from its own answer, and keeping, for one watched address,
// the stored row as it was when each request arrived (the row each earlier stage left).
class StagedModelService
{
public:
    using StageAnswer = std::function<FakeOpenAIService::Answer(const RecordedRequest &)>;

    StagedModelService();

    FakeOpenAIService service;
    StageAnswer summary;
    StageAnswer emphasis;
    StageAnswer category;
    StageAnswer tags;

    // Rows are looked up with this (the process's shared store) when set.
    std::function<std::optional<Article>(const QString &)> findRow;
    QString watchedUrl;
    QList<QPair<Stage, std::optional<Article>>> rowsAtRequests;

    QList<Stage> stagesRequested() const;
    // The tag request names the article's address: the addresses read to their end, in order.
    QStringList taggedUrls() const;
    // The one request of a stage; fails the test when there is not exactly one.
    RecordedRequest requestOf(Stage stage) const;
    std::optional<Article> rowAt(Stage stage) const;

    static const QStringList summaryPieces;
    static const QString emphasized;
};

} // namespace brevora::test
