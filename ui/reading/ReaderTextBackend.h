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
    // The reader theme's stored name, the user's text colour and the window's background colour
    // choose the colours below.
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY colorsChanged)
    Q_PROPERTY(QColor userTextColor READ userTextColor WRITE setUserTextColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor windowColor READ windowColor WRITE setWindowColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor textColor READ textColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor linkColor READ linkColor NOTIFY colorsChanged)
    // The reader column's width and the font's average character width give the text's measure.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY columnChanged)
    Q_PROPERTY(double characterWidth READ characterWidth WRITE setCharacterWidth NOTIFY columnChanged)
    Q_PROPERTY(double textWidth READ textWidth NOTIFY columnChanged)
    Q_PROPERTY(double textLeft READ textLeft NOTIFY columnChanged)
    // The find bar: how many places show the search text, which of them is current and its span.
    Q_PROPERTY(int matchCount READ matchCount NOTIFY matchesChanged)
    Q_PROPERTY(int currentMatch READ currentMatch NOTIFY matchesChanged)
    Q_PROPERTY(QString findStatus READ findStatus NOTIFY matchesChanged)
    Q_PROPERTY(int currentMatchStart READ currentMatchStart NOTIFY matchesChanged)
    Q_PROPERTY(int currentMatchEnd READ currentMatchEnd NOTIFY matchesChanged)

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
    QString theme() const { return m_theme; }
    void setTheme(const QString &theme);
    QColor userTextColor() const { return m_userTextColor; }
    void setUserTextColor(const QColor &color);
    QColor windowColor() const { return m_windowColor; }
    void setWindowColor(const QColor &color);
    QColor backgroundColor() const { return m_colors.background; }
    QColor textColor() const { return m_colors.text; }
    QColor selectionColor() const { return m_colors.selection; }
    QColor selectedTextColor() const { return m_colors.selectedText; }
    QColor linkColor() const { return m_colors.link; }

    double availableWidth() const { return m_availableWidth; }
    void setAvailableWidth(double width);
    double characterWidth() const { return m_characterWidth; }
    void setCharacterWidth(double width);
    double textWidth() const;
    double textLeft() const;

    int matchCount() const;
    int currentMatch() const { return m_currentMatch; }
    QString findStatus() const;
    int currentMatchStart() const;
    int currentMatchEnd() const;
    // Enter and Shift+Enter in the find bar: the next or previous match becomes current, round the ends.
    Q_INVOKABLE void findNext();
    Q_INVOKABLE void findPrevious();
    // Where to scroll the reader so that the span from top to top + height is in view.
    Q_INVOKABLE double scrollToShow(double top, double height, double viewTop, double viewHeight,
                                    double contentHeight) const;

    // Opens an http or https address in the default browser; anything else is ignored. True when opened.
    Q_INVOKABLE bool openLink(const QString &address);

signals:
    void textDocumentChanged();
    void contentChanged();
    void searchTextChanged();
    void lineSpaceChanged();
    void colorsChanged();
    void columnChanged();
    void matchesChanged();

private:
    void render();
    void setCurrentMatch(int match);
    void updateColors();

    QPointer<QQuickTextDocument> m_textDocument;
    std::unique_ptr<ReaderText> m_readerText;
    QString m_content;
    QString m_searchText;
    qreal m_lineSpace = 0;
    QString m_theme;
    QColor m_userTextColor = QColor(0x37, 0x41, 0x51);
    QColor m_windowColor = QColor(Qt::white);
    ReaderColors m_colors;
    double m_availableWidth = 0;
    double m_characterWidth = 0;
    int m_currentMatch = -1;
    // The search text the current match was found for: a new one starts again at the first match.
    QString m_matchedSearchText;
    QString m_loggedStatus;
};

} // namespace brevora
