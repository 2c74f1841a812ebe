#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

namespace brevora::test {

// Points the XDG config, data and cache folders at a fresh temporary folder for the
// lifetime of the object, and restores the previous values afterwards.
class TempXdg
{
public:
    TempXdg();
    ~TempXdg();
    TempXdg(const TempXdg &) = delete;
    TempXdg &operator=(const TempXdg &) = delete;

    QString root() const { return m_dir.path(); }
    QString configHome() const { return root() + QStringLiteral("/config"); }
    QString dataHome() const { return root() + QStringLiteral("/data"); }
    QString cacheHome() const { return root() + QStringLiteral("/cache"); }
    // The program's own folders below them.
    QString appDataDir() const { return dataHome() + QStringLiteral("/Brevora"); }
    QString appCacheDir() const { return cacheHome() + QStringLiteral("/Brevora"); }
    QString settingsFile() const { return configHome() + QStringLiteral("/Brevora/Brevora.conf"); }

private:
    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_saved;
    QList<QByteArray> m_unset;
};

} // namespace brevora::test
