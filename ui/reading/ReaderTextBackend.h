#pragma once

#include "ui/reading/ReaderText.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brevora {

// Behind the reader view: renders the summary into the view's text document whenever the text,
// the search text or the line spacing changes, and opens the links a reader clicks.
class ReaderTextBackend : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QQuickTextDocument *textDocument READ textDocument WRITE setTextDocument NOTIFY textDocumentChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(qreal lineSpace READ lineSpace WRITE setLineSpace NOTIFY lineSpaceChanged)

public:
    explicit ReaderTextBackend(QObject *parent = nullptr);
    ~ReaderTextBackend() override;

    QQuickTextDocument *textDocument() const { return m_textDocument; }
    void setTextDocument(QQuickTextDocument *document);
    QString content() const { return m_content; }
    void setContent(const QString &content);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &searchText);
    qreal lineSpace() const { return m_lineSpace; }
    void setLineSpace(qreal lineSpace);

    // Opens an http or https address in the default browser; anything else is ignored. True when opened.
    Q_INVOKABLE bool openLink(const QString &address);

signals:
    void textDocumentChanged();
    void contentChanged();
    void searchTextChanged();
    void lineSpaceChanged();

private:
    void render();

    QPointer<QQuickTextDocument> m_textDocument;
    std::unique_ptr<ReaderText> m_readerText;
    QString m_content;
    QString m_searchText;
    qreal m_lineSpace = 0;
};

} // namespace brevora
