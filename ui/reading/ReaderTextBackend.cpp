#include "ui/reading/ReaderTextBackend.h"

#include "base/ConsoleSink.h"
#include "ui/reading/OpenableLink.h"

#include <QDesktopServices>

namespace brevora {

ReaderTextBackend::ReaderTextBackend(QObject *parent) : QObject(parent)
{
    ConsoleSink::log(QStringLiteral("ReaderView:init"));
}

ReaderTextBackend::~ReaderTextBackend() = default;

void ReaderTextBackend::setTextDocument(QQuickTextDocument *document)
{
    if (m_textDocument == document) {
        return;
    }
    m_textDocument = document;
    m_readerText = document && document->textDocument()
                       ? std::make_unique<ReaderText>(*document->textDocument())
                       : nullptr;
    emit textDocumentChanged();
    render();
}

void ReaderTextBackend::setContent(const QString &content)
{
    if (m_content == content) {
        return;
    }
    m_content = content;
    emit contentChanged();
    render();
}

void ReaderTextBackend::setSearchText(const QString &searchText)
{
    if (m_searchText == searchText) {
        return;
    }
    m_searchText = searchText;
    emit searchTextChanged();
    render();
}

void ReaderTextBackend::setLineSpace(qreal lineSpace)
{
    if (qFuzzyCompare(m_lineSpace, lineSpace)) {
        return;
    }
    m_lineSpace = lineSpace;
    emit lineSpaceChanged();
    render();
}

bool ReaderTextBackend::openLink(const QString &address)
{
    const auto url = openableLink(address);
    return url && QDesktopServices::openUrl(*url);
}

void ReaderTextBackend::render()
{
    if (m_readerText && m_textDocument && m_textDocument->textDocument()) {
        m_readerText->render(m_content, m_searchText, m_lineSpace);
    }
}

} // namespace brevora
