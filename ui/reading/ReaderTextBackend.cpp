/*
 * Connects QML properties to ReaderText. Each setter ignores an unchanged value, emits its signal
 * and renders again, so the document follows the content, search text, line spacing and colours.
 * render also works out the current match again, starting over when the search text has changed,
 * and setCurrentMatch logs the find status once per change. Column width, left edge and scroll
 * position come from ReaderColumn's formulas, and links pass through openableLink before the
 * desktop opens them.
 */
#include "ui/reading/ReaderTextBackend.h"

#include "base/ConsoleSink.h"
#include "ui/common/AppLog.h"
#include "ui/reading/FindPosition.h"
#include "ui/reading/OpenableLink.h"
#include "ui/reading/ReaderColumn.h"

#include <QDesktopServices>

namespace brevora {

ReaderTextBackend::ReaderTextBackend(QObject *parent) : QObject(parent)
{
    // Colours are worked out from the default theme name and colours; render does nothing to text
    // yet, because no document is set.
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
    // A new ReaderText is made for each document, so no kept lines carry over; a
    // QQuickTextDocument without a QTextDocument leaves none.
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
    // Lightness below one half counts as a dark window; white, at 1.0, does not.
    const bool darkWindow = m_windowColor.lightnessF() < 0.5;
    m_colors = readerTheme::colors(readerTheme::fromName(m_theme), darkWindow, m_userTextColor);
    emit colorsChanged();
    render();
}

bool ReaderTextBackend::openLink(const QString &address)
{
    const auto url = openableLink(address);
    // Addresses that are not openable never reach the desktop and give false.
    return url && QDesktopServices::openUrl(*url);
}

void ReaderTextBackend::render()
{
    // The QPointer becomes null once the QML document is destroyed, so rendering is skipped then.
    if (m_readerText && m_textDocument && m_textDocument->textDocument()) {
        // Colours are set first, so that a colour change makes this render rewrite every line.
        m_readerText->setColors(m_colors);
        m_readerText->render(m_content, m_searchText, m_lineSpace);
    }
    // Compared with the search text the current match belongs to, not with the previous setter
    // value.
    const bool newSearchText = m_searchText != m_matchedSearchText;
    m_matchedSearchText = m_searchText;
    setCurrentMatch(FindPosition::afterChange(m_currentMatch, matchCount(), newSearchText));
    // Emitted even when the index stays the same, because the match positions may have moved.
    emit matchesChanged();
}

void ReaderTextBackend::setAvailableWidth(double width)
{
    if (width != m_availableWidth) {
        m_availableWidth = width;
        emit columnChanged();
    }
}

void ReaderTextBackend::setCharacterWidth(double width)
{
    if (width != m_characterWidth) {
        m_characterWidth = width;
        emit columnChanged();
    }
}

double ReaderTextBackend::textWidth() const
{
    return ReaderColumn::textWidth(m_availableWidth, m_characterWidth);
}

double ReaderTextBackend::textLeft() const
{
    return ReaderColumn::textLeft(m_availableWidth, textWidth());
}

int ReaderTextBackend::matchCount() const
{
    return m_readerText ? int(m_readerText->matches().size()) : 0;
}

QString ReaderTextBackend::findStatus() const
{
    return FindPosition::status(m_currentMatch, matchCount(), !m_searchText.isEmpty());
}

int ReaderTextBackend::currentMatchStart() const
{
    // -1 when no match is current or the index lies outside the matches of the last render.
    return m_currentMatch < 0 || m_currentMatch >= matchCount()
               ? -1
               : m_readerText->matches()[size_t(m_currentMatch)].start;
}

int ReaderTextBackend::currentMatchEnd() const
{
    return m_currentMatch < 0 || m_currentMatch >= matchCount()
               ? -1
               : m_readerText->matches()[size_t(m_currentMatch)].end;
}

void ReaderTextBackend::setCurrentMatch(int match)
{
    if (match != m_currentMatch) {
        m_currentMatch = match;
        emit matchesChanged();
    }
    // The count as the find bar shows it, in the log once per change.
    const QString status = findStatus();
    // The status is checked even when the index is unchanged, because the match count can change
    // it.
    if (status != m_loggedStatus) {
        m_loggedStatus = status;
        if (!status.isEmpty()) {
            qCInfo(appLog).noquote() << QStringLiteral("Find: ") + status;
        }
    }
}

void ReaderTextBackend::findNext()
{
    setCurrentMatch(FindPosition::next(m_currentMatch, matchCount()));
}

void ReaderTextBackend::findPrevious()
{
    setCurrentMatch(FindPosition::previous(m_currentMatch, matchCount()));
}

double ReaderTextBackend::scrollToShow(double top, double height, double viewTop, double viewHeight,
                                       double contentHeight) const
{
    return ReaderColumn::scrollToShow(top, height, viewTop, viewHeight, contentHeight);
}

} // namespace brevora
