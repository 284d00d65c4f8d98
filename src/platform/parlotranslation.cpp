// SPDX-License-Identifier: MIT
#include "parlotranslation_p.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <dlfcn.h>
#include <libintl.h>

namespace {

const char libraryDomain[] = "parlo6";

// The directory that holds this library's catalogues: next to the installed library, or in the
// build tree when the library runs from there.
QByteArray libraryLocaleDir()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&libraryLocaleDir), &info) && info.dli_fname) {
        const QString libDir = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
        const QString installed =
            QDir::cleanPath(libDir + QLatin1Char('/') + QStringLiteral(PARLO_RELATIVE_LOCALEDIR));
        if (QFileInfo(installed).isDir()) {
            return QFile::encodeName(installed);
        }
        if (QDir(libDir) == QDir(QStringLiteral(PARLO_BUILD_LIBDIR))) {
            return QByteArrayLiteral(PARLO_BUILD_LOCALEDIR);
        }
    }
    return QByteArrayLiteral(PARLO_INSTALL_LOCALEDIR);
}

} // namespace

// Every domain we read is decoded as UTF-8, so gettext must hand out UTF-8 whatever the
// process's locale. The set only remembers which domains were already told; binding again, as a
// second library's copy of this code may, changes nothing.
void parloPrepareDomain(const char *domain)
{
    static QMutex mutex;
    static QSet<QByteArray> prepared;
    const QByteArray name = domain ? QByteArray(domain) : QByteArray(textdomain(nullptr));
    QMutexLocker lock(&mutex);
    if (prepared.contains(name)) {
        return;
    }
    prepared.insert(name);
    if (name == libraryDomain) {
        bindtextdomain(libraryDomain, libraryLocaleDir().constData());
    }
    bind_textdomain_codeset(name.constData(), "UTF-8");
}

QString parloCatalogueLanguage()
{
    parloPrepareDomain(libraryDomain);
    // The empty msgid gives the header of the catalogue that gettext picked.
    const QString header = QString::fromUtf8(dgettext(libraryDomain, ""));
    const QString key = QStringLiteral("Language:");
    for (const QString &line : header.split(QLatin1Char('\n'))) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed();
        }
    }
    return QString();
}
