/*
 * Runs library import and export as coroutines that hand the file work to the thread pool and then
 * update a status the views show. begin claims the single busy slot and clears the previous
 * outcome, and end releases it with the new status, failure flag and skipped-entry lines; each
 * emits changed. A second start while one is busy returns at begin without doing anything. The
 * export dialog's filters and the format chosen from its index both come from one table, so their
 * order matches.
 */
#include "ui/shell/ExchangeController.h"

#include "exchange/LibraryExport.h"
#include "exchange/LibraryImport.h"
#include "ui/common/AppLog.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <array>

namespace brevora {

namespace {

// One row per export format: the dialog filter text, marked for translation, and the extension to
// append.
struct ExportChoice
{
    ExportFormat format;
    const char *filter;
    const char *extension; // none for a folder
};

// The order here is the order of exportNameFilters and of the index exportTarget receives, so
// reordering rows changes which format an index means.
constexpr std::array<ExportChoice, 4> exportChoices{{
    {ExportFormat::json, QT_TRANSLATE_NOOP("ExchangeController", "Brevora library (*.json)"), ".json"},
    {ExportFormat::markdown,
     QT_TRANSLATE_NOOP("ExchangeController", "Markdown notes, a folder with one file per article (*)"),
     nullptr},
    {ExportFormat::html, QT_TRANSLATE_NOOP("ExchangeController", "Browser bookmarks (*.html)"), ".html"},
    {ExportFormat::csv, QT_TRANSLATE_NOOP("ExchangeController", "Spreadsheet (*.csv)"), ".csv"},
}};

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QStringList skippedLines(const LibraryImportReport &report)
{
    QStringList lines;
    for (const SkippedEntry &entry : report.skipped) {
        lines.append(entry.describe());
    }
    // The report may list fewer entries than it counted; the rest are summed in one line, as 12
    // counted with 10 listed giving "and 2 more".
    if (const qsizetype unlisted = report.skippedCount - report.skipped.size(); unlisted > 0) {
        lines.append(QCoreApplication::translate("ExchangeController", "and %1 more")
                         .arg(QLocale().toString(unlisted)));
    }
    return lines;
}

QString importOutcome(const QString &path, const LibraryImportReport &report)
{
    return QCoreApplication::translate("ExchangeController", "Imported %1: %2")
        .arg(fileName(path), report.summary());
}

QString exportOutcome(const QString &path, qsizetype written)
{
    return QCoreApplication::translate("ExchangeController", "Exported %1 articles to %2")
        .arg(QLocale().toString(written), fileName(path));
}

QString failure(const QString &text, const Error &error)
{
    return text.arg(error.description);
}

} // namespace

ExchangeController::ExchangeController(ArticleCache &store, QObject *parent) : QObject(parent), m_store(store)
{}

QUrl ExchangeController::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QUrl::fromLocalFile(QDir(documents).exists() ? documents : QDir::homePath());
}

QStringList ExchangeController::importNameFilters()
{
    return {QCoreApplication::translate(
                "ExchangeController",
                "Bookmark and reading list exports (*.html *.htm *.csv *.json *.txt *.zip)"),
            QCoreApplication::translate("ExchangeController", "All files (*)")};
}

QStringList ExchangeController::exportNameFilters()
{
    QStringList filters;
    for (const ExportChoice &choice : exportChoices) {
        filters.append(QCoreApplication::translate("ExchangeController", choice.filter));
    }
    return filters;
}

ExchangeController::ExportTarget ExchangeController::exportTarget(const QString &path, int nameFilterIndex)
{
    // An index outside the table, such as -1 or 4, falls back to the first row, JSON.
    const ExportChoice &choice = exportChoices.at(
        nameFilterIndex >= 0 && size_t(nameFilterIndex) < exportChoices.size() ? size_t(nameFilterIndex) : 0);
    QString target = path;
    // The extension is added only when missing, compared without case: index 3 with "report" gives
    // "report.csv", "Report.CSV" stays as it is, and markdown adds nothing.
    if (choice.extension != nullptr &&
        !target.endsWith(QLatin1String(choice.extension), Qt::CaseInsensitive)) {
        target.append(QLatin1String(choice.extension));
    }
    return {choice.format, target};
}

void ExchangeController::importFile(const QUrl &file)
{
    runImport(file.toLocalFile());
}

void ExchangeController::exportLibrary(const QUrl &file, int nameFilterIndex)
{
    runExport(exportTarget(file.toLocalFile(), nameFilterIndex));
}

bool ExchangeController::begin(const QString &status)
{
    // A start while busy is refused before any state changes, so the running job's status stays.
    if (m_busy) {
        return false;
    }
    m_busy = true;
    m_status = status;
    m_failed = false;
    m_skipped.clear();
    qCInfo(appLog).noquote() << status;
    emit changed();
    return true;
}

void ExchangeController::end(const QString &status, bool failed, QStringList skipped)
{
    m_busy = false;
    m_status = status;
    m_failed = failed;
    m_skipped = std::move(skipped);
    qCInfo(appLog).noquote() << status;
    emit changed();
}

QCoro::Task<> ExchangeController::runImport(QString path)
{
    if (!begin(QCoreApplication::translate("ExchangeController", "Importing %1…").arg(fileName(path)))) {
        co_return;
    }
    // The QPointer tells after the await whether the controller was destroyed while the job ran;
    // the store is taken by pointer for the worker lambda.
    QPointer<ExchangeController> self(this);
    ArticleCache *const store = &m_store;
    // Read and written on the thread pool: a large file takes seconds, and the library is never used from
    // the window's thread. The job reads the path in this frame, which waits for it: a copy captured by a
    // lambda in this coroutine was found freed once the job ended.
    const QString *const file = &path;
    const Result<LibraryImportReport> report =
        co_await QtConcurrent::run([store, file] { return importFileIntoLibrary(*store, *file); });
    // Nothing of a destroyed controller is touched, and no signal is emitted.
    if (self == nullptr) {
        co_return;
    }
    if (!report) {
        end(failure(QCoreApplication::translate("ExchangeController", "The import failed: %1"),
                    report.error()),
            true);
        // importEnded carries m_status, which end has just set, so listeners get the same sentence
        // the views show.
        emit importEnded(m_status, true);
        co_return;
    }
    end(importOutcome(path, report.value()), false, skippedLines(report.value()));
    emit imported(int(report.value().counts.added));
    emit importEnded(m_status, false);
}

QCoro::Task<> ExchangeController::runExport(ExportTarget target)
{
    if (!begin(QCoreApplication::translate("ExchangeController", "Exporting to %1…")
                   .arg(fileName(target.path)))) {
        co_return;
    }
    QPointer<ExchangeController> self(this);
    ArticleCache *const store = &m_store;
    // The target is read through a pointer into this frame, as the import reads its path.
    const ExportTarget *const chosen = &target;
    const Result<qsizetype> written = co_await QtConcurrent::run(
        [store, chosen] { return exportLibraryTo(*store, chosen->format, chosen->path); });
    if (self == nullptr) {
        co_return;
    }
    if (!written) {
        end(failure(QCoreApplication::translate("ExchangeController", "The export failed: %1"),
                    written.error()),
            true);
        // A failed export emits no signal besides changed.
        co_return;
    }
    end(exportOutcome(target.path, written.value()), false);
    emit exported(int(written.value()));
}

} // namespace brevora
