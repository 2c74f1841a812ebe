/*
 * Runs under the offscreen platform, where no global hot key can be registered. It checks that
 * creating one reports a single "No global hot key" message and stays unregistered, that
 * HotKeyText names keys and explains the problem, and that portalTrigger spells combinations in
 * the portal's own names.
 */
#include "platform/GlobalHotKey.h"
#include "platform/PortalHotKey.h"
#include "ui/shell/HotKeyText.h"

#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace brevora::platform;

namespace {

QStringList messages;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

TEST(GlobalHotKey, WithoutX11OrPortalItStaysUnregisteredAndSaysWhy)
{
    // The expectations hold only offscreen, so any other platform stops the test here.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const auto noHotKeyLines = [] { return messages.filter(QStringLiteral("No global hot key")).size(); };
    messages.clear();
    // Installed before create, so a message sent during creation or later while events run is
    // collected.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const auto hotKey = GlobalHotKey::create(
        QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D), QStringLiteral("Add"));
    // Without a session bus the answer is immediate; a bus without the portal answers a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noHotKeyLines() > 0; }, 5000));
    qInstallMessageHandler(previous);
    ASSERT_NE(hotKey, nullptr);
    EXPECT_FALSE(hotKey->isRegistered());
    // Exactly one line: however the attempt fails, it is reported once.
    EXPECT_EQ(noHotKeyLines(), 1) << messages.join(u'\n').toStdString();
}

TEST(HotKeyText, NamesTheKeysAsTheDesktopDoesAndSaysWhenTheKeyDoesNotWork)
{
    const QKeyCombination addLink(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D);
    EXPECT_EQ(brevora::HotKeyText::keysOf(addLink), QStringLiteral("Ctrl+Super+D"));
    EXPECT_EQ(brevora::HotKeyText::keysOf(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_F5)),
              QStringLiteral("Alt+Shift+F5"));

    // Offscreen, nothing can be registered: the Welcome view says so, and what to use instead.
    const auto hotKey = GlobalHotKey::create(addLink, QStringLiteral("Add"));
    // HotKeyText holds only a pointer to the hot key, which stays alive in this scope while text
    // is used.
    const brevora::HotKeyText text(addLink, hotKey.get());
    EXPECT_EQ(text.welcomeLine(),
              QStringLiteral("• Or press Ctrl+Super+D in any program to add the link you copied."));
    EXPECT_EQ(text.problem(),
              QStringLiteral("Ctrl+Super+D could not be registered with the desktop, so it does not "
                             "work outside Brevora. Use the '+' button or Ctrl+D here instead."));
    // A missing hot key gives the same problem text as one that could not be registered.
    const brevora::HotKeyText none(addLink, nullptr);
    EXPECT_EQ(none.problem(), text.problem());
}

TEST(PortalHotKey, TriggerTextNamesTheModifiersAndTheKey)
{
    // Control becomes CTRL, Meta becomes LOGO, and a letter key is written in lower case.
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D)),
              QStringLiteral("CTRL+LOGO+d"));
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5)),
              QStringLiteral("ALT+SHIFT+5"));
}

} // namespace
