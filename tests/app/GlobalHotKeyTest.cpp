#include "platform/GlobalHotKey.h"
#include "platform/PortalHotKey.h"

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
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    const auto noHotKeyLines = [] { return messages.filter(QStringLiteral("No global hot key")).size(); };
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const auto hotKey = GlobalHotKey::create(
        QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D), QStringLiteral("Add"));
    // Without a session bus the answer is immediate; a bus without the portal answers a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return noHotKeyLines() > 0; }, 5000));
    qInstallMessageHandler(previous);
    ASSERT_NE(hotKey, nullptr);
    EXPECT_FALSE(hotKey->isRegistered());
    EXPECT_EQ(noHotKeyLines(), 1) << messages.join(u'\n').toStdString();
}

TEST(PortalHotKey, TriggerTextNamesTheModifiersAndTheKey)
{
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D)),
              QStringLiteral("CTRL+LOGO+d"));
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5)),
              QStringLiteral("ALT+SHIFT+5"));
}

} // namespace
