/*
 * Sorts each request reaching the fake chat service into a model stage, answers it through that
 * stage's replaceable function, and queries the recorded requests by stage. The constructor
 * installs a handler that, when findRow and watchedUrl are both set, records the watched row
 * before answering, so rowAt shows what the earlier stages had stored. The handler and every query
 * use the same stageOf, so they always agree on a request's stage.
 */
#include "tests/pipeline/StagedModelService.h"

#include "llm/TagGenerator.h"

#include <gtest/gtest.h>

namespace brevora::test {

using Answer = FakeOpenAIService::Answer;

const QStringList StagedModelService::summaryPieces{QStringLiteral("Rents rose"),
                                                    QStringLiteral(" by a fifth.")};
const QString StagedModelService::emphasized = QStringLiteral("**Rents** rose by **a fifth**.");

// The order of checks decides overlaps: JSON-object format wins first, then the tag generator's
// system prompt, and only then are streamed requests told apart by their roles.
Stage stageOf(const RecordedRequest &request)
{
    if (request.asksForJsonObject()) {
        return Stage::category;
    }
    if (request.systemMessage() == TagGenerator::systemPrompt) {
        return Stage::tags;
    }
    if (request.isStreamed()) {
        const QStringList roles = request.roles();
        // The comparison is exact, so only a request of exactly two user messages counts as the
        // summary stage.
        if (roles == QStringList{QStringLiteral("user"), QStringLiteral("user")}) {
            return Stage::summary;
        }
        // Any other streamed request whose first message is from the assistant is the emphasis
        // stage; the rest fall to other.
        if (roles.value(0) == QLatin1String("assistant")) {
            return Stage::emphasis;
        }
    }
    return Stage::other;
}

const char *stageName(Stage stage)
{
    switch (stage) {
    case Stage::summary:
        return "summary";
    case Stage::emphasis:
        return "emphasis";
    case Stage::category:
        return "category";
    case Stage::tags:
        return "tags";
    case Stage::other:
        break;
    }
    return "other";
}

StagedModelService::StagedModelService()
    : summary([](const RecordedRequest &) { return Answer::stream(summaryPieces); }),
      emphasis([](const RecordedRequest &) { return Answer::stream({emphasized}); }),
      category([](const RecordedRequest &) {
          return Answer::completion(QStringLiteral(R"({"category":"Business","subcategory":"AI"})"));
      }),
      tags([](const RecordedRequest &) {
          return Answer::completion(QStringLiteral(R"(["rents", "housing"])"));
      })
{
    // The handler calls the member answer functions at request time, so a test that replaces
    // summary or another stage after construction changes the next answer.
    service.setHandler([this](const RecordedRequest &request) {
        const Stage stage = stageOf(request);
        if (findRow && !watchedUrl.isEmpty()) {
            // The row is read when the request arrives, before any answer, so it holds only what
            // the earlier stages left.
            rowsAtRequests.append({stage, findRow(watchedUrl)});
        }
        switch (stage) {
        case Stage::summary:
            return summary(request);
        case Stage::emphasis:
            return emphasis(request);
        case Stage::category:
            return category(request);
        case Stage::tags:
            return tags(request);
        case Stage::other:
            break;
        }
        // A request matching no stage gets a 400 so the test sees it fail.
        return Answer::status(400, "unexpected request");
    });
}

QStringList StagedModelService::taggedUrls() const
{
    QStringList urls;
    for (const RecordedRequest &request : service.requests()) {
        if (stageOf(request) == Stage::tags) {
            const QString prompt = request.messageContent(1);
            // The address is the text between the first and last single quote of the second
            // message; with no quote, start is 0 and the length is negative, so the whole prompt
            // is taken.
            const qsizetype start = prompt.indexOf(QLatin1Char('\'')) + 1;
            urls.append(prompt.mid(start, prompt.lastIndexOf(QLatin1Char('\'')) - start));
        }
    }
    return urls;
}

QList<Stage> StagedModelService::stagesRequested() const
{
    QList<Stage> stages;
    for (const RecordedRequest &request : service.requests()) {
        stages.append(stageOf(request));
    }
    return stages;
}

RecordedRequest StagedModelService::requestOf(Stage stage) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : service.requests()) {
        if (stageOf(request) == stage) {
            matching.append(request);
        }
    }
    // A count other than one fails the test without stopping it; with no match, value(0) returns a
    // default RecordedRequest.
    EXPECT_EQ(matching.size(), 1) << stageName(stage);
    return matching.value(0);
}

std::optional<Article> StagedModelService::rowAt(Stage stage) const
{
    // Returns the row seen at the first request of the stage, in arrival order.
    for (const auto &[requested, row] : rowsAtRequests) {
        if (requested == stage) {
            return row;
        }
    }
    ADD_FAILURE() << "no request of stage " << stageName(stage);
    return std::nullopt;
}

} // namespace brevora::test
