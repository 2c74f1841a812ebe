#pragma once

#include <QObject>

class QGuiApplication;

namespace brevora {

// Writes which object takes the keyboard, in any of the program's windows, by its accessible name and role,
// to the category "org.brevora.Brevora.focus" (debug messages, off unless the logging rules turn them on).
// It is how the keyboard path is followed from outside: the Tab order, and a name for every control on it.
class FocusLog : public QObject
{
    Q_OBJECT

public:
    explicit FocusLog(QGuiApplication &application);

private:
    static void write(QObject *focused);
};

} // namespace brevora
