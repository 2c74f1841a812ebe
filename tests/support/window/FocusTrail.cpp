/*
 * Finds every focus log line in the program's whole output so far and lists the quoted names in
 * order; press, pressUntil and walk send keys through AppUnderTest and read the newest name.
 */
#include "tests/support/window/FocusTrail.h"

#include <QRegularExpression>
#include <QTest>

namespace brevora::test {

namespace {

const QRegularExpression focusLine(QStringLiteral("Focus: \"([^\"]*)\""));

} // namespace

const QString FocusTrail::loggingRule = QStringLiteral("org.brevora.Brevora.focus.debug=true");

QStringList FocusTrail::all() const
{
    QStringList names;
    for (auto match = focusLine.globalMatch(m_app.output()); match.hasNext();) {
        names.append(match.next().captured(1));
    }
    return names;
}

QString FocusTrail::press(const QString &keys) const
{
    const qsizetype before = all().size();
    if (!AppUnderTest::pressKeys(keys)) {
        return QStringLiteral("(xdotool failed)");
    }
    // A key that moves nothing leaves the focus where it was.
    (void)QTest::qWaitFor([&] { return all().size() > before; }, 1500);
    // After up to 1.5 s for a new line, 150 ms more let further moves from the same key arrive
    // before the newest name is read; with no lines at all the answer is empty.
    QTest::qWait(150);
    return all().value(all().size() - 1);
}

bool FocusTrail::pressUntil(const QString &keys, const QString &name, int mostPresses) const
{
    for (int press = 0; press < mostPresses; ++press) {
        if (this->press(keys) == name) {
            return true;
        }
    }
    return false;
}

QStringList FocusTrail::walk(const QString &keys, int mostPresses) const
{
    QStringList names;
    for (int step = 0; step < mostPresses; ++step) {
        const QString name = press(keys);
        // A press that leaves the same name as the one before ends the walk: names A, B, C, C give
        // A, B, C.
        if (!names.isEmpty() && names.last() == name) {
            break;
        }
        names.append(name);
    }
    return names;
}

} // namespace brevora::test
