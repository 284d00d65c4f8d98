// SPDX-License-Identifier: MIT
#include "testmain.h"

#include <QString>

namespace {

QtMessageHandler testLogHandler = nullptr;

// Qt's complaint about a cursor put outside its document: the code used a position of another
// or an older text.
bool isPositionOutOfRange(const QString &message)
{
    return message.startsWith(QLatin1String("QTextCursor::setPosition: Position"))
        && message.contains(QLatin1String("out of range"));
}

void failOnPositionOutOfRange(QtMsgType type, const QMessageLogContext &context,
                              const QString &message)
{
    testLogHandler(type, context, message);
    if (type == QtWarningMsg && isPositionOutOfRange(message)) {
        QTest::qFail("Qt warned of a position outside the document (the warning above)",
                     context.file ? context.file : __FILE__, context.line);
    }
}

} // namespace

int ParloTest::exec(QObject *testObject, int argc, char **argv)
{
    // QTest::qExec() in its three steps, so that this handler goes on top of the test log's.
    QTest::qInit(testObject, argc, argv);
    testLogHandler = qInstallMessageHandler(failOnPositionOutOfRange);
    const int failures = QTest::qRun();
    qInstallMessageHandler(testLogHandler);
    QTest::qCleanup();
    return failures;
}
