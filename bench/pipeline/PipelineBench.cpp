// The reading pipeline's own time, with pages served from 127.0.0.1 and a local model service that answers
// at once, so that what is measured is the program and the page, never a remote service:
//  - ClipboardToSummaryRequest: from the link on the clipboard to the summary request reaching the service
//    (final address, placeholder, page load with readability, plain text, language, store writes), with the
//    pieces measured alone on the same page as counters (ms);
//  - the gaps between the arrivals of the four model requests, as counters of the same runs (ms);
//  - FirstSummaryText: from the service writing the first piece of summary text to the view model's result
//    holding it, alone and while another read (page load, text walk, store writes) runs.
#include "acquire/HeadlessBrowser.h"
#include "acquire/LinkService.h"
#include "library/ArticleCache.h"
#include "llm/Summarizer.h"
#include "pipeline/ArticleReader.h"
#include "pipeline/CoreServices.h"
#include "pipeline/LinkAddition.h"
#include "pipeline/ReaderService.h"
#include "platform/WebEngineProcess.h"
#include "settings/APIKeyManager.h"
#include "settings/Settings.h"
#include "tests/pipeline/StagedModelService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempXdg.h"
#include "text/LanguageDetection.h"
#include "text/PlainText.h"
#include "ui/common/ClipboardLink.h"
#include "ui/reading/ReaderViewModel.h"

#include <benchmark/benchmark.h>

#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <tuple>

using namespace brevora;
using namespace brevora::test;

namespace {

QElapsedTimer clock_;

double nowMs()
{
    return double(clock_.nsecsElapsed()) / 1e6;
}

template <typename T>
T waitForValue(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([&]() -> QCoro::Task<> { result.emplace(co_await std::move(task)); }());
    return std::move(*result);
}

void settle(int ms)
{
    QCoro::waitFor([ms]() -> QCoro::Task<> {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(ms);
        co_await qCoro(&timer, &QTimer::timeout);
    }());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

const QString benchKey = QStringLiteral("sk-bench-0000000000");

struct Fixture
{
    TempXdg xdg;
    CoreServices core;
    LocalHttpServer pages;
    StagedModelService model;
    QList<QPair<Stage, double>> arrivals;

    Fixture()
    {
        pages.serveFolder(QStringLiteral("/pages"), QStringLiteral(BREVORA_CORPUS_DIR "/readability-pages"));
        core.settings().setOpenAIBaseURL(model.service.baseUrl().toString());
        QObject::connect(&model.service.server(), &LocalHttpServer::requestReceived,
                         [this](const HttpRequest &) {
                             arrivals.append({Stage::other, nowMs()});
                         });
    }
    QString page(const QString &name) const
    {
        return pages.url(QStringLiteral("/pages/") + name + QStringLiteral("/source.html")).toString();
    }
};

Fixture *fixture = nullptr;

// One read from the clipboard, as the add-link command and the detail view start it.
void clipboardToSummaryRequest(benchmark::State &state, const QString &pageName)
{
    const QString address = fixture->page(pageName);
    for (auto _ : state) {
        fixture->arrivals.clear();
        fixture->model.service.clearRequests();
        QGuiApplication::clipboard()->setText(address);
        QString shown;
        const double start = nowMs();
        const ReadResult outcome = waitForValue([&]() -> QCoro::Task<ReadResult> {
            const Result<Article, LinkAdditionFailure> added =
                co_await addLinkToLibrary(clipboardLink(), fixture->core.store());
            const ReaderService service = fixture->core.readerService();
            co_return co_await service.readArticle(added.value(), TextBinding::over(shown), true);
        }());
        const double end = nowMs();
        if (!outcome.ok() || fixture->arrivals.size() != 4) {
            state.SkipWithError("the read did not reach all four stages");
            return;
        }
        const auto &arrivals = fixture->arrivals;
        state.SetIterationTime((arrivals[0].second - start) / 1000.0);
        state.counters["summaryToEmphasis_ms"] = arrivals[1].second - arrivals[0].second;
        state.counters["emphasisToCategory_ms"] = arrivals[2].second - arrivals[1].second;
        state.counters["categoryToTags_ms"] = arrivals[3].second - arrivals[2].second;
        state.counters["tagsToEnd_ms"] = end - arrivals[3].second;

        // The pieces alone, on the same page.
        double at = nowMs();
        const std::optional<QString> finalAddress = waitForValue(LinkService::getFinalURL(address));
        state.counters["finalAddress_ms"] = nowMs() - at;
        at = nowMs();
        HeadlessBrowser browser;
        const WebContentResult page = waitForValue(browser.fetchWebContent(address));
        state.counters["pageLoad_ms"] = nowMs() - at;
        if (!page.ok() || !finalAddress) {
            state.SkipWithError("the page could not be read");
            return;
        }
        at = nowMs();
        const QString text = htmlToPlainText(page.value().content).value_or(QString());
        state.counters["plainText_ms"] = nowMs() - at;
        at = nowMs();
        benchmark::DoNotOptimize(
            detectLanguageName(Summarizer::leadingCharacters(text, Summarizer::languageSampleLength)));
        state.counters["language_ms"] = nowMs() - at;
        Article record = Article::placeholder(address);
        record.title = page.value().title;
        record.article = text;
        at = nowMs();
        fixture->core.store().saveArticle(address, record);
        state.counters["storeWrite_ms"] = nowMs() - at;
        state.counters["textKiB"] = double(text.size()) * 2 / 1024;
        settle(20);
    }
}

// Answers every chat request with a summary stream whose first text it writes at a known moment.
class TimedStreamServer : public QObject
{
public:
    TimedStreamServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    double firstTextWrittenAt = -1;

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        const qsizetype lengthAt = buffer.toLower().indexOf("content-length:");
        const qsizetype length =
            lengthAt < 0 ? 0
                         : buffer.mid(lengthAt + 15, buffer.indexOf("\r\n", lengthAt) - lengthAt - 15)
                               .trimmed()
                               .toLongLong();
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        m_buffers.remove(socket);
        const bool timed = buffer.contains("Rents in the old town");
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n"
            "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"created\":1,\"model\":\"m\","
            "\"choices\":[{\"index\":0,\"delta\":{\"role\":\"assistant\",\"content\":\"\"},"
            "\"finish_reason\":null}]}\n\n");
        socket->flush();
        // The model thinks a while, then the first words come.
        QTimer::singleShot(40, socket, [this, socket, timed] {
            if (timed) {
                firstTextWrittenAt = nowMs();
            }
            socket->write(
                "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"created\":1,\"model\":\"m\","
                "\"choices\":[{\"index\":0,\"delta\":{\"content\":\"Rents "
                "rose\"},\"finish_reason\":null}]}\n\n");
            socket->flush();
            QTimer::singleShot(20, socket, [socket] {
                socket->write(
                    "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"created\":1,\"model\":\"m\","
                    "\"choices\":[{\"index\":0,\"delta\":{},\"finish_reason\":\"stop\"}]}\n\ndata: "
                    "[DONE]\n\n");
                socket->disconnectFromHost();
            });
        });
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Reads of a long page, one after another for as long as the flag stays set.
QCoro::Task<> keepReading(QString address, const bool *keepGoing, int *readsDone)
{
    while (*keepGoing) {
        QString shown;
        const ReaderService service = fixture->core.readerService();
        // These reads are only the load beside the measured one; how each ends does not matter.
        std::ignore =
            co_await service.readArticle(Article::placeholder(address), TextBinding::over(shown), true);
        ++*readsDone;
    }
}

void firstSummaryText(benchmark::State &state, bool withAnotherRead)
{
    TimedStreamServer stream;
    const QString address = fixture->page(QStringLiteral("heise"));
    bool keepGoing = withAnotherRead;
    int readsDone = 0;
    // The other reads talk to the timed server too, which answers them without timing them.
    fixture->core.settings().setOpenAIBaseURL(stream.url().toString());
    const ModelEndpoint timed{stream.url(), benchKey, fixture->core.settings().openAIModel()};
    const ArticleReader reader(fixture->core.store(), Summarizer(Settings::defaultMaxArticleCharacters));
    std::optional<QCoro::Task<>> otherReads;
    if (withAnotherRead) {
        otherReads.emplace(keepReading(fixture->page(QStringLiteral("wikipedia")), &keepGoing, &readsDone));
    }
    for (auto _ : state) {
        ReaderViewModel viewModel;
        double firstTextAt = -1;
        QObject::connect(&viewModel, &ReaderViewModel::resultChanged, [&] {
            if (firstTextAt < 0 && !viewModel.result().isEmpty()) {
                firstTextAt = nowMs();
            }
        });
        stream.firstTextWrittenAt = -1;
        Article article = Article::placeholder(address);
        article.title = QStringLiteral("Rents");
        article.article = QStringLiteral("Rents in the old town rose by a fifth in two years.");
        const Status<> done =
            waitForValue(reader.readAndSummarize(article, address, timed, viewModel.resultBinding()));
        if (!done.ok() || firstTextAt < 0 || stream.firstTextWrittenAt < 0) {
            state.SkipWithError("no summary text arrived");
            break;
        }
        state.SetIterationTime((firstTextAt - stream.firstTextWrittenAt) / 1000.0);
        settle(withAnotherRead ? 7 : 10);
    }
    keepGoing = false;
    if (otherReads) {
        QCoro::waitFor(std::move(*otherReads));
        state.counters["otherReadsDone"] = readsDone;
    }
    fixture->core.settings().setOpenAIBaseURL(fixture->model.service.baseUrl().toString());
}

double largest(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    platform::prepareWebEngineProcess();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brevora"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevora"));
    benchmark::Initialize(&argc, argv);
    clock_.start();

    Fixture made;
    fixture = &made;
    if (!QCoro::waitFor(made.core.keys().saveAPIKey(benchKey))) {
        std::fputs("bench: the keyring did not store the key (run it with bench/pipeline/run)\n", stderr);
    }
    // Warm the engine and the store once, as a running program has.
    QString warmUpText;
    // Only that the engine and the store have run once counts, not what the read found.
    std::ignore = waitForValue(made.core.readerService().readArticle(
        Article::placeholder(made.page(QStringLiteral("001"))), TextBinding::over(warmUpText), true));

    const int runs = 11;
    for (const char *page : {"heise", "yahoo-4", "wikipedia"}) {
        benchmark::RegisterBenchmark((std::string("ClipboardToSummaryRequest/") + page).c_str(),
                                     clipboardToSummaryRequest, QString::fromLatin1(page))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(runs)
            ->ReportAggregatesOnly(true);
    }
    benchmark::RegisterBenchmark("FirstSummaryTextToResult/alone", firstSummaryText, false)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(21)
        ->ComputeStatistics("max", largest)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("FirstSummaryTextToResult/whileAnotherReadRuns", firstSummaryText, true)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(41)
        ->ComputeStatistics("max", largest)
        ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
