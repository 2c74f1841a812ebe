/*
 * Points each of XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME at a folder it creates under
 * the temporary directory, first noting its old value or that it was unset, so the destructor puts
 * back the saved values and unsets the rest.
 */
#include "tests/support/TempXdg.h"

#include <QDir>

namespace brevora::test {

TempXdg::TempXdg()
{
    const QList<QPair<const char *, QString>> variables = {
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_CACHE_HOME", cacheHome()},
    };
    for (const auto &[name, value] : variables) {
        if (qEnvironmentVariableIsSet(name)) {
            m_saved.append({name, qgetenv(name)});
        } else {
            m_unset.append(name);
        }
        QDir().mkpath(value);
        qputenv(name, value.toUtf8());
    }
}

TempXdg::~TempXdg()
{
    for (const auto &[name, value] : m_saved) {
        qputenv(name.constData(), value);
    }
    for (const QByteArray &name : m_unset) {
        qunsetenv(name.constData());
    }
}

} // namespace brevora::test
