// SPDX-License-Identifier: MIT
#ifndef PARLO_FUZZENV_H
#define PARLO_FUZZENV_H

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QString>

#include <cstdlib>

// The application of a target that needs widgets, made on first use, offscreen unless the caller
// chose a platform. Never destroyed: tearing it down in the exit handlers crashes inside Qt,
// after the platform plugin is gone.
inline QApplication &fuzzApplication(const char *name)
{
    static QByteArray programName(name);
    static int argc = 1;
    static char *argv[] = {programName.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static auto *app = new QApplication(argc, argv);
    return *app;
}

// Points Enchant and Qt at a new temporary configuration, removed at exit, so that nothing a
// target writes reaches the user's; returns its path.
inline QString useTemporaryConfiguration(const char *name)
{
    static QString path;
    QByteArray pattern = QByteArray("/tmp/parlo-") + name + ".XXXXXX";
    const char *dir = mkdtemp(pattern.data());
    if (!dir) {
        std::abort();
    }
    path = QString::fromLocal8Bit(dir);
    std::atexit([] { QDir(path).removeRecursively(); });
    setenv("ENCHANT_CONFIG_DIR", dir, 1);
    setenv("XDG_CONFIG_HOME", dir, 1);
    return path;
}

#endif
