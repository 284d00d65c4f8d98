// SPDX-License-Identifier: MIT
#include <zustandardaction.h>
#include <zustandardshortcut.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using ShortcutList = QList<QKeySequence>;
using Accessor = ShortcutList (*)();
// Tests the shortcut lists of ZuStandardShortcut and the QActions that ZuStandardAction builds
// from them. The metatype declarations let function pointers and enum values travel through
// QTest's data columns, so one test body can run over a table of rows. The lists are state shared
// by the test functions: some change them through setShortcut(), and cleanup() puts every list
// named in editingOrder back afterwards. The icon checks depend on the small theme that
// initTestCase() writes to disk before the first test.
Q_DECLARE_METATYPE(Accessor)
Q_DECLARE_METATYPE(ZuStandardShortcut::StandardShortcut)
Q_DECLARE_METATYPE(ZuStandardAction::StandardAction)

namespace {
// The editing lists in the order a text edit tests them.
const QList<ZuStandardShortcut::StandardShortcut> editingOrder = {
    ZuStandardShortcut::Copy,
    ZuStandardShortcut::Paste,
    ZuStandardShortcut::Cut,
    ZuStandardShortcut::Undo,
    ZuStandardShortcut::Redo,
    ZuStandardShortcut::DeleteWordBack,
    ZuStandardShortcut::DeleteWordForward,
    ZuStandardShortcut::BackwardWord,
    ZuStandardShortcut::ForwardWord,
    ZuStandardShortcut::Next,
    ZuStandardShortcut::Prior,
    ZuStandardShortcut::Begin,
    ZuStandardShortcut::End,
    ZuStandardShortcut::BeginningOfLine,
    ZuStandardShortcut::EndOfLine,
    ZuStandardShortcut::PasteSelection,
    ZuStandardShortcut::Find,
    ZuStandardShortcut::FindNext,
    ZuStandardShortcut::FindPrev,
    ZuStandardShortcut::Replace};
} // namespace

// QTest runs the private slots in the order they are declared here. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row. initTestCase() runs once
// at the start, while cleanup() runs after each test function and after each row.
class TestZuStandardShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void defaults_data();
    void defaults();
    void noKeyInTwoLists();
    void applicationChangesAList();
    void actions_data();
    void actions();
    void actionUsesChangedShortcut();
    void actionReceiverAndUnknownKind();

private:
    // Held as a member so that the directory outlives the test functions. QTemporaryDir deletes
    // its files on destruction, and theme icons are looked up there when the actions ask for them.
    QTemporaryDir m_themeDir;
};

void TestZuStandardShortcut::initTestCase()
{
    // A small icon theme of our own, so the actions' theme icons can really be found.
    QVERIFY(m_themeDir.isValid());
    // The directory name has to equal the name given to setThemeName() below, because Qt looks for
    // a theme as a subdirectory of each search path.
    const QString theme = m_themeDir.path() + QStringLiteral("/parlotest");
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/16x16/actions")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // The smallest index that describes one directory. The entry in Directories, the section title
    // and the path made by mkpath() must agree, or the icons in that directory are not found.
    index.write("[Icon Theme]\nName=parlotest\nDirectories=16x16/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n");
    // Closing flushes the buffered text, so the index is complete on disk before the icon loader
    // reads it.
    index.close();
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved. The colour itself is
    // not tested.
    image.fill(Qt::red);
    // These are the five icon names that actions_data() expects. A new row there with another icon
    // needs its name here too, or its icon check fails.
    for (const char *name :
         {"edit-find", "go-down-search", "go-up-search", "edit-find-replace", "edit-clear"}) {
        QVERIFY(image.save(theme + QStringLiteral("/16x16/actions/") + QLatin1String(name)
                           + QStringLiteral(".png")));
    }
    // This replaces the search paths instead of adding to them, so a theme installed on the
    // machine is not found through them and cannot stand in for a missing icon.
    QIcon::setThemeSearchPaths({m_themeDir.path()});
    QIcon::setThemeName(QStringLiteral("parlotest"));
}

void TestZuStandardShortcut::cleanup()
{
    // QTest calls this after a failed test too, where a failing QCOMPARE has already left the
    // function early. Tests can therefore change a list without restoring it, as
    // actionUsesChangedShortcut() does with FindPrev. A test that changes an id missing from
    // editingOrder would have to reset it itself.
    for (auto id : editingOrder) {
        ZuStandardShortcut::resetShortcut(id);
    }
}

// Each row ties together the accessor function, the id, the matching Qt standard key and the
// single sequence expected where the platform binds nothing to that key.
void TestZuStandardShortcut::defaults_data()
{
    using S = ZuStandardShortcut::StandardShortcut;
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<S>("id");
    // The standard key travels as a plain int, and defaults() casts it back before asking Qt for
    // the bindings.
    QTest::addColumn<int>("standardKey");
    QTest::addColumn<QKeySequence>("fallback");
    // Going through one lambda keeps the streamed values in the order of the columns above, which
    // QTest checks by type at run time. It also lets the compiler check the arguments of every
    // row.
    const auto row = [](const char *name, Accessor a, S id, QKeySequence::StandardKey key,
                        const QKeySequence &fallback) {
        QTest::newRow(name) << a << id << int(key) << fallback;
    };
    namespace Z = ZuStandardShortcut;
    using K = QKeySequence;
    row("copy", Z::copy, Z::Copy, K::Copy, K(QStringLiteral("Ctrl+C")));
    row("paste", Z::paste, Z::Paste, K::Paste, K(QStringLiteral("Ctrl+V")));
    row("cut", Z::cut, Z::Cut, K::Cut, K(QStringLiteral("Ctrl+X")));
    row("undo", Z::undo, Z::Undo, K::Undo, K(QStringLiteral("Ctrl+Z")));
    row("redo", Z::redo, Z::Redo, K::Redo, K(QStringLiteral("Ctrl+Shift+Z")));
    row("deleteWordBack", Z::deleteWordBack, Z::DeleteWordBack, K::DeleteStartOfWord,
        K(QStringLiteral("Ctrl+Backspace")));
    row("deleteWordForward", Z::deleteWordForward, Z::DeleteWordForward, K::DeleteEndOfWord,
        K(QStringLiteral("Ctrl+Del")));
    row("backwardWord", Z::backwardWord, Z::BackwardWord, K::MoveToPreviousWord,
        K(QStringLiteral("Ctrl+Left")));
    row("forwardWord", Z::forwardWord, Z::ForwardWord, K::MoveToNextWord,
        K(QStringLiteral("Ctrl+Right")));
    row("next", Z::next, Z::Next, K::MoveToNextPage, K(QStringLiteral("PgDown")));
    row("prior", Z::prior, Z::Prior, K::MoveToPreviousPage, K(QStringLiteral("PgUp")));
    row("begin", Z::begin, Z::Begin, K::MoveToStartOfDocument, K(QStringLiteral("Ctrl+Home")));
    row("end", Z::end, Z::End, K::MoveToEndOfDocument, K(QStringLiteral("Ctrl+End")));
    row("beginningOfLine", Z::beginningOfLine, Z::BeginningOfLine, K::MoveToStartOfLine,
        K(QStringLiteral("Home")));
    row("endOfLine", Z::endOfLine, Z::EndOfLine, K::MoveToEndOfLine, K(QStringLiteral("End")));
    // There is no Qt standard key for this one, so the row passes UnknownKey and relies on the
    // fallback. Its sequence may already belong to Paste on some platforms, which defaults()
    // allows for.
    row("pasteSelection", Z::pasteSelection, Z::PasteSelection, K::UnknownKey,
        K(QStringLiteral("Ctrl+Shift+Ins")));
    row("find", Z::find, Z::Find, K::Find, K(QStringLiteral("Ctrl+F")));
    row("findNext", Z::findNext, Z::FindNext, K::FindNext, K(QStringLiteral("F3")));
    row("findPrev", Z::findPrev, Z::FindPrev, K::FindPrevious, K(QStringLiteral("Shift+F3")));
    row("replace", Z::replace, Z::Replace, K::Replace, K(QStringLiteral("Ctrl+R")));
}

void TestZuStandardShortcut::defaults()
{
    QFETCH(Accessor, accessor);
    QFETCH(ZuStandardShortcut::StandardShortcut, id);
    QFETCH(int, standardKey);
    QFETCH(QKeySequence, fallback);
    const ShortcutList current = accessor();
    // The named accessor, the lookup by id and the default must agree while nothing has been
    // changed. A list left over from an earlier test would show up in the next comparison.
    QCOMPARE(current, ZuStandardShortcut::shortcut(id));
    QCOMPARE(current, ZuStandardShortcut::defaultShortcut(id));
    const ShortcutList platform =
        QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standardKey));
    // Platform bindings are taken as a whole and in their order. The fallback counts only when the
    // platform has none, and is then the sole entry: with no binding for Find, the list is exactly
    // Ctrl+F.
    if (!platform.isEmpty()) {
        QCOMPARE(current, platform);
    } else if (id != ZuStandardShortcut::PasteSelection
               || !ZuStandardShortcut::paste().contains(fallback)) {
        // PasteSelection skips this check when Paste already contains Ctrl+Shift+Ins, because the
        // same key in both lists would break the rule tested in noKeyInTwoLists().
        QCOMPARE(current, ShortcutList {fallback});
    }
    for (const QKeySequence &k : current) {
        QCOMPARE(k.count(), 1); // a text edit matches single key combinations only
    }
}

// Remembers for each sequence the id it was last seen under, and fails when a later list brings
// the same sequence under another id.
void TestZuStandardShortcut::noKeyInTwoLists()
{
    // A sequence in two lists would make the later list unreachable in a text edit.
    QHash<QKeySequence, int> owner;
    for (auto id : editingOrder) {
        for (const QKeySequence &k : ZuStandardShortcut::shortcut(id)) {
            // A sequence repeated inside one list is accepted, because the stored id is then the
            // same. If Ctrl+C stood under both Copy and Cut, the lookup during Cut would return
            // Copy and the check would fail with the key's name.
            QVERIFY2(!owner.contains(k) || owner.value(k) == id,
                     qPrintable(k.toString() + QStringLiteral(" is bound twice")));
            owner.insert(k, id);
        }
    }
    // Guards against an empty success: if the lists held nothing, the loop above would compare
    // nothing and still pass.
    QVERIFY(!ZuStandardShortcut::copy().isEmpty());
}

// Walks one list through its life: default, replaced, emptied and reset, then tries an id that has
// no list.
void TestZuStandardShortcut::applicationChangesAList()
{
    const QKeySequence custom(QStringLiteral("Ctrl+K"));
    // Taken before the change, to show later that setting Find leaves the neighbouring FindNext
    // list alone.
    const ShortcutList nextBefore = ZuStandardShortcut::findNext();
    const ShortcutList defaultFind = ZuStandardShortcut::find();
    QCOMPARE(ZuStandardShortcut::shortcutForKey(defaultFind.first()), ZuStandardShortcut::Find);

    ZuStandardShortcut::setShortcut(ZuStandardShortcut::Find, {custom});
    QCOMPARE(ZuStandardShortcut::find(), ShortcutList {custom});
    QCOMPARE(ZuStandardShortcut::shortcutForKey(custom), ZuStandardShortcut::Find);
    // Replacing a list also drops its old keys from the reverse lookup. Where the default is
    // Ctrl+F, that key gives Find before the change and AccelNone after it, while Ctrl+K now gives
    // Find.
    QCOMPARE(ZuStandardShortcut::shortcutForKey(defaultFind.first()),
             ZuStandardShortcut::AccelNone);
    // The default stays readable while another list is in force, which is what a reset goes back
    // to.
    QCOMPARE(ZuStandardShortcut::defaultShortcut(ZuStandardShortcut::Find), defaultFind);
    QCOMPARE(ZuStandardShortcut::findNext(), nextBefore);

    // An empty list is a value of its own and means no key at all. It does not bring the default
    // back; that takes resetShortcut().
    ZuStandardShortcut::setShortcut(ZuStandardShortcut::Find, {});
    QVERIFY(ZuStandardShortcut::find().isEmpty());

    ZuStandardShortcut::resetShortcut(ZuStandardShortcut::Find);
    QCOMPARE(ZuStandardShortcut::find(), defaultFind);

    // Ids outside the table are ignored, not stored.
    ZuStandardShortcut::setShortcut(ZuStandardShortcut::AccelNone, {custom});
    QVERIFY(ZuStandardShortcut::shortcut(ZuStandardShortcut::AccelNone).isEmpty());
    // The count enumerator is not a shortcut either, so reading it gives an empty list just like
    // AccelNone.
    QVERIFY(ZuStandardShortcut::shortcut(ZuStandardShortcut::StandardShortcutCount).isEmpty());
}

void TestZuStandardShortcut::actions_data()
{
    QTest::addColumn<ZuStandardAction::StandardAction>("kind");
    // The integer value of each enumerator is pinned, so inserting or reordering entries in the
    // enum makes actions() fail.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconName");
    QTest::addColumn<ZuStandardShortcut::StandardShortcut>("shortcut");
    using A = ZuStandardAction::StandardAction;
    namespace S = ZuStandardShortcut;
    // The literals end up as QString, because QTest's stream operator converts const char * and so
    // matches the QString columns.
    QTest::newRow("find") << A::Find << 19 << "edit_find"
                          << "&Find..."
                          << "edit-find" << S::Find;
    QTest::newRow("find next") << A::FindNext << 20 << "edit_find_next"
                               << "Find &Next"
                               << "go-down-search" << S::FindNext;
    QTest::newRow("find previous") << A::FindPrev << 21 << "edit_find_prev"
                                   << "Find Pre&vious"
                                   << "go-up-search" << S::FindPrev;
    QTest::newRow("replace") << A::Replace << 22 << "edit_replace"
                             << "R&eplace..."
                             << "edit-find-replace" << S::Replace;
    // Clear has no standard shortcut. AccelNone stands for that, and actions() expects an empty
    // list in this row alone.
    QTest::newRow("clear") << A::Clear << 60 << "edit_clear"
                           << "C&lear"
                           << "edit-clear" << S::AccelNone;
}

void TestZuStandardShortcut::actions()
{
    QFETCH(ZuStandardAction::StandardAction, kind);
    QFETCH(int, number);
    QFETCH(QString, objectName);
    QFETCH(QString, text);
    QFETCH(QString, iconName);
    QFETCH(ZuStandardShortcut::StandardShortcut, shortcut);
    QCOMPARE(int(kind), number);

    QMenu menu;
    // The menu is the parent, so it owns the action and deletes it when the test function returns.
    QAction *action = ZuStandardAction::create(kind, &menu);
    QVERIFY(action);
    QCOMPARE(action->parent(), &menu);
    QCOMPARE(action->objectName(), objectName);
    QCOMPARE(ZuStandardAction::name(kind), objectName);
    QCOMPARE(action->text(), text);
    // This can hold because initTestCase() has put an image for each expected name into the test
    // theme. The name is compared separately below.
    QVERIFY(!action->icon().isNull());
    QCOMPARE(action->icon().name(), iconName);
    // This covers the Clear row as well, since looking up AccelNone yields an empty list.
    QCOMPARE(action->shortcuts(), ZuStandardShortcut::shortcut(shortcut));
    // The comparison above would also pass if both sides were wrongly empty. Here a row with a
    // real shortcut id must have at least one key, and the AccelNone row must have none.
    QCOMPARE(action->shortcuts().isEmpty(), shortcut == ZuStandardShortcut::AccelNone);
}

void TestZuStandardShortcut::actionUsesChangedShortcut()
{
    const QKeySequence custom(QStringLiteral("Alt+F7"));
    // The change has to come before the action is made, as the test looks at the list the action
    // gets on creation. It says nothing about actions that already exist.
    ZuStandardShortcut::setShortcut(ZuStandardShortcut::FindPrev, {custom});
    QObject owner;
    QAction *action = ZuStandardAction::findPrev(&owner);
    QCOMPARE(action->shortcuts(), ShortcutList {custom});
    // The object name makes the action findable from its parent, so callers need not keep the
    // pointer.
    QCOMPARE(owner.findChild<QAction *>(QStringLiteral("edit_find_prev")), action);
}

void TestZuStandardShortcut::actionReceiverAndUnknownKind()
{
    QObject owner;
    int triggered = 0;
    QObject receiver;
    // The receiver and the parent are different objects here: the receiver is the context of the
    // connection, and owner holds the action as its child.
    QAction *action = ZuStandardAction::create(
        ZuStandardAction::Clear, &receiver, [&triggered] { ++triggered; }, &owner);
    // The connection stays within one thread, so the lambda has run by the time trigger() returns
    // and the counter can be read at once.
    action->trigger();
    QCOMPARE(triggered, 1);
    QVERIFY(!ZuStandardAction::create(ZuStandardAction::ActionNone, &owner));
    // 23 comes right after the value of Replace, 22, and is no known kind. An unknown value gives
    // a null pointer, so callers with a computed kind must test the result.
    QVERIFY(!ZuStandardAction::create(static_cast<ZuStandardAction::StandardAction>(23), &owner));
    QVERIFY(ZuStandardAction::name(ZuStandardAction::ActionNone).isEmpty());
    // The one child is the Clear action from above, so the two refused calls have left nothing
    // behind in the parent.
    QCOMPARE(owner.findChildren<QAction *>().size(), 1);
}

QTEST_MAIN(TestZuStandardShortcut)
#include "tst_zustandardshortcut.moc"
