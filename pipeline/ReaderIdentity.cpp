#include "pipeline/ReaderIdentity.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace brevora {

QString ReaderIdentity::current()
{
    return QSysInfo::machineHostName() + QLatin1Char(':') +
           QString::number(QCoreApplication::applicationPid());
}

bool ReaderIdentity::isGone(const QString &reader)
{
    const qsizetype colon = reader.lastIndexOf(QLatin1Char(':'));
    if (colon < 0 || reader.left(colon) != QSysInfo::machineHostName()) {
        return false;
    }
    bool ok = false;
    const qint64 pid = reader.mid(colon + 1).toLongLong(&ok);
    if (!ok || pid <= 0) {
        return true;
    }
    if (pid == QCoreApplication::applicationPid()) {
        // Asked only while this process reads nothing: a claim under its number is an earlier process's.
        return true;
    }
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace brevora
