// SPDX-License-Identifier: MIT
#ifndef PARLO_TESTMAIN_H
#define PARLO_TESTMAIN_H

// Included ahead of every test source (parlo_add_test): QTEST_MAIN and QTEST_GUILESS_MAIN then
// run the test through ParloTest::exec(), which fails a test that makes Qt warn of a text
// position outside its document.

#include <QTest>

namespace ParloTest {
/** QTest::qExec(), with a warning of a position outside a document failing the test. */
int exec(QObject *testObject, int argc, char **argv);
} // namespace ParloTest

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                         \
        __VA_ARGS__                                                                                \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return ParloTest::exec(&tc, argc, argv);                                                   \
    }

#endif
