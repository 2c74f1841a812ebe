#include "ui/reading/ReaderTextBackend.h"

#include "base/ConsoleSink.h"
#include "ui/reading/OpenableLink.h"

#include <QDesktopServices>

namespace brevora {

ReaderTextBackend::ReaderTextBackend(QObject *parent) : QObject(parent)
{
    updateColors();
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

void ReaderTextBackend::setTheme(const QString &theme)
{
    if (m_theme != theme) {
        m_theme = theme;
        updateColors();
    }
}

void ReaderTextBackend::setUserTextColor(const QColor &color)
{
    if (m_userTextColor != color) {
        m_userTextColor = color;
        updateColors();
    }
}

void ReaderTextBackend::setWindowColor(const QColor &color)
{
    if (m_windowColor != color) {
        m_windowColor = color;
        updateColors();
    }
}

void ReaderTextBackend::updateColors()
{
    const bool darkWindow = m_windowColor.lightnessF() < 0.5;
    m_colors = readerTheme::colors(readerTheme::fromName(m_theme), darkWindow, m_userTextColor);
    emit colorsChanged();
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
        m_readerText->setColors(m_colors);
        m_readerText->render(m_content, m_searchText, m_lineSpace);
    }
}

} // namespace brevora
