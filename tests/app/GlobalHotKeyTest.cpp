#include "platform/GlobalHotKey.h"
#include "platform/PortalHotKey.h"

#include <QGuiApplication>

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
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const auto hotKey = GlobalHotKey::create(
        QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D), QStringLiteral("Add"));
    qInstallMessageHandler(previous);
    ASSERT_NE(hotKey, nullptr);
    EXPECT_FALSE(hotKey->isRegistered());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("No global hot key")))
        << messages.first().toStdString();
}

TEST(PortalHotKey, TriggerTextNamesTheModifiersAndTheKey)
{
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::ControlModifier | Qt::MetaModifier, Qt::Key_D)),
              QStringLiteral("CTRL+LOGO+d"));
    EXPECT_EQ(portalTrigger(QKeyCombination(Qt::AltModifier | Qt::ShiftModifier, Qt::Key_5)),
              QStringLiteral("ALT+SHIFT+5"));
}

} // namespace
