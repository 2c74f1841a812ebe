#pragma once

#include "tests/support/window/AppUnderTest.h"

#include <QString>
#include <QStringList>

namespace brevora::test {

// Follows the program's focus log (category org.brevora.Brevora.focus at debug level): the names of what
// took the keyboard, in order.
class FocusTrail
{
public:
    // The logging rule the program must start with for the trail to see anything.
    static const QString loggingRule;

    explicit FocusTrail(AppUnderTest &app) : m_app(app) {}

    QStringList all() const;
    // Presses the keys and answers the name of what holds the keyboard afterwards (what took it last).
    QString press(const QString &keys) const;
    // Presses the keys until the named item holds the keyboard, at most the given number of times.
    bool pressUntil(const QString &keys, const QString &name, int mostPresses = 20) const;
    // Presses the keys (Down or Up in a list) until the name repeats, at the list's end, and answers every
    // name passed on the way.
    QStringList walk(const QString &keys, int mostPresses = 60) const;

private:
    AppUnderTest &m_app;
};

} // namespace brevora::test
