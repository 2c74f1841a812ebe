#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace brevora {

// Opens the reader's find bar with Ctrl+F, wherever the focus is in the application: the bar is shown
// and asked for the keyboard, also when it was open already. The key press is swallowed; any other key
// (Ctrl+Shift+F and a plain F included) goes on unchanged. The bar starts hidden; it listens from its
// creation to its destruction.
class SearchBarToggle : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit SearchBarToggle(QObject *parent = nullptr);

    bool shown() const { return m_shown; }
    void setShown(bool shown);

    static bool isToggleKey(const QKeyEvent &event);

signals:
    void shownChanged();
    // Ctrl+F was pressed: the bar takes the keyboard.
    void requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_shown = false;
};

} // namespace brevora
