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

    // Opens an http or https address in the default browser; anything else is ignored. True when opened.
    Q_INVOKABLE bool openLink(const QString &address);

signals:
    void textDocumentChanged();
    void contentChanged();
    void searchTextChanged();
    void lineSpaceChanged();
    void colorsChanged();

private:
    void render();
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
};

} // namespace brevora
