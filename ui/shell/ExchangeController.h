#pragma once

#include "exchange/ExportFormat.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <QUrl>

namespace brevora {

class ArticleCache;

// The File menu's import and export: reads an export file into the library, or writes the library to a
// file, on the thread pool so the window keeps drawing, and says what it is doing and what came of it.
// One import or export at a time. The window program makes one and gives it to the views as the
// singleton "Exchange".
class ExchangeController : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // What runs now or how the last run ended, in one sentence.
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The entries the last import gave no link for, each with its place and reason.
    Q_PROPERTY(QStringList skipped READ skipped NOTIFY changed)
    // Where the file dialogs start: the documents folder, or home without one.
    Q_PROPERTY(QUrl defaultFolder READ defaultFolder CONSTANT)
    Q_PROPERTY(QStringList importNameFilters READ importNameFilters CONSTANT)
    // One per export format, in the order exportTarget reads the dialog's chosen filter.
    Q_PROPERTY(QStringList exportNameFilters READ exportNameFilters CONSTANT)

public:
    // Where an export goes: the format the chosen name filter stands for, and the path with that
    // format's extension when the name lacks it (a markdown export is a folder of that name).
    struct ExportTarget
    {
        ExportFormat format;
        QString path;
    };

    explicit ExchangeController(ArticleCache &store, QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    const QString &status() const { return m_status; }
    bool failed() const { return m_failed; }
    const QStringList &skipped() const { return m_skipped; }
    static QUrl defaultFolder();
    static QStringList importNameFilters();
    static QStringList exportNameFilters();
    static ExportTarget exportTarget(const QString &path, int nameFilterIndex);

    // Start the work and return at once; refused while another runs.
    Q_INVOKABLE void importFile(const QUrl &file);
    Q_INVOKABLE void exportLibrary(const QUrl &file, int nameFilterIndex);

    // The work itself, awaited by the starts above; for callers that wait for the end.
    QCoro::Task<> runImport(QString path);
    QCoro::Task<> runExport(ExportTarget target);

signals:
    void changed();
    // An import ended with this many links added to the library.
    void imported(int added);
    // An import ended, with its status line (the counts, or what failed).
    void importEnded(const QString &status, bool failed);
    // An export ended with this many articles written.
    void exported(int written);

private:
    bool begin(const QString &status);
    void end(const QString &status, bool failed, QStringList skipped = {});

    ArticleCache &m_store;
    bool m_busy = false;
    QString m_status;
    bool m_failed = false;
    QStringList m_skipped;
};

} // namespace brevora
