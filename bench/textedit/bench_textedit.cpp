// SPDX-License-Identifier: MIT
// Times ZuTextEdit's find, replace and spelling paths against the plainest Qt code (or the bare
// spelling service) doing the same work, in one run, and prints one line per case: case,
// library time, baseline time, ratio.
//
// Usage: bench_textedit [--only replace|find|highlight|spelling|check|quit] [megabytes...]
//        (default sizes: 1 10 for replace, 1 for find and highlight, 1 5 for spelling, 1 for
//        check, 5 for quit)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "../benchcommon.h"

#include <zufinddialog.h>
#include <zureplacedialog.h>
#include <zutextedit.h>

#include <quillet/backgroundchecker.h>
#include <quillet/dialog.h>
#include <quillet/highlighter.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// English words with "needle" about every hundred characters and a misspelt word about every
// thousand.
QString generateText(qsizetype size)
{
    static const char *const words[] = {"the",   "quick", "brown",  "fox",   "jumps", "over",
                                        "lazy",  "dog",   "while",  "every", "good",  "story",
                                        "needs", "a",     "simple", "plan",  "and",   "some",
                                        "time",  "to",    "grow",   "into",  "words", "house"};
    const int wordCount = int(sizeof(words) / sizeof(words[0]));
    QString text;
    text.reserve(size + 16);
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    qsizetype sinceNeedle = 0;
    qsizetype sinceTypo = 0;
    while (text.size() < size) {
        if (sinceNeedle >= 94) {
            text += QLatin1String("needle");
            sinceNeedle = 0;
        } else if (sinceTypo >= 1000) {
            text += QLatin1String("mispeled");
            sinceTypo = 0;
        } else {
            const QLatin1String w(words[next() % wordCount]);
            text += w;
            sinceNeedle += w.size() + 1;
            sinceTypo += w.size() + 1;
        }
        text += (next() % 12 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    text.truncate(size);
    return text;
}

QString sizeName(int megabytes)
{
    return QStringLiteral("%1 MB").arg(megabytes);
}

// Presses OK of whatever message box comes up and remembers when the first one did.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                if (m_shownAt < 0) {
                    m_shownAt = m_clock.nsecsElapsed() / 1e6;
                }
                box->accept();
            }
        });
        m_timer.start(0);
    }
    double shownAt() const { return m_shownAt; }

private:
    const QElapsedTimer &m_clock;
    QTimer m_timer;
    double m_shownAt = -1;
};

// The longest time the event loop went without turning while @p done is false.
struct LoopWatch
{
    double longestMs = 0;
    double totalMs = 0;

    void run(const std::function<void()> &start, const std::function<bool()> &done)
    {
        QElapsedTimer clock;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(0);
        // Work the start only schedules shows up from the loop's next turns on: look at done()
        // only after two turns since the start ran.
        int turnsSinceStart = -1;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
            if (turnsSinceStart >= 0) {
                ++turnsSinceStart;
            }
        });
        clock.start();
        sinceTick.start();
        ticker.start();
        QTimer::singleShot(0, [&] {
            start();
            turnsSinceStart = 0;
        });
        while (turnsSinceStart < 2 || !done()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (clock.elapsed() > 600000) {
                break;
            }
        }
        totalMs = clock.nsecsElapsed() / 1e6;
        longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
    }
};

void focus(QWidget *w)
{
    w->show();
    w->activateWindow();
    w->setFocus();
    QCoreApplication::processEvents();
}

// Lays the whole document out, as an edit shown for a while has it, so that both sides of a
// case pay the same relayout for their edits.
void layOut(QTextEdit *edit)
{
    const QTextCursor start = edit->textCursor();
    edit->moveCursor(QTextCursor::End);
    edit->ensureCursorVisible();
    edit->setTextCursor(start);
    edit->ensureCursorVisible();
    QCoreApplication::processEvents();
}

// Replace-all without prompting through the editor's dialog against one QTextCursor pass.
void replaceAll(int megabytes, bool spelling)
{
    const QString text = generateText(qsizetype(megabytes) << 20);
    const QString pattern = QStringLiteral("needle");
    const QString replacement = QStringLiteral("pin");

    ZuTextEdit edit;
    edit.setPlainText(text);
    edit.setCheckSpellingEnabled(spelling);
    focus(&edit);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    layOut(&edit);
    edit.replace();
    auto *dialog = edit.findChild<ZuReplaceDialog *>();
    dialog->setPattern(pattern);
    const auto combos = dialog->findChildren<QComboBox *>();
    for (QComboBox *combo : combos) {
        if (combo->isEditable()) {
            combo->setEditText(replacement);
            if (dialog->replacement() == replacement) {
                break;
            }
        }
    }
    dialog->setPattern(pattern);
    dialog->setOptions(0);
    QElapsedTimer clock;
    BoxAnswerer answerer(clock);
    clock.start();
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    const double library =
        answerer.shownAt() >= 0 ? answerer.shownAt() : clock.nsecsElapsed() / 1e6;
    const int replaced = int(text.count(pattern));
    const bool same = edit.toPlainText() == QString(text).replace(pattern, replacement);

    QTextEdit plain;
    plain.setPlainText(text);
    focus(&plain);
    layOut(&plain);
    clock.restart();
    {
        QTextDocument *doc = plain.document();
        const QString current = doc->toPlainText();
        QTextCursor c(doc);
        c.beginEditBlock();
        qsizetype shift = 0;
        for (qsizetype at = current.indexOf(pattern); at >= 0;
             at = current.indexOf(pattern, at + pattern.size())) {
            const int pos = int(at + shift);
            c.setPosition(pos);
            c.setPosition(pos + int(pattern.size()), QTextCursor::KeepAnchor);
            c.insertText(replacement);
            shift += replacement.size() - pattern.size();
        }
        c.endEditBlock();
    }
    const double baseline = clock.nsecsElapsed() / 1e6;
    report(QStringLiteral("replace all, spell checking %1, %2")
               .arg(spelling ? QStringLiteral("on") : QStringLiteral("off"), sizeName(megabytes)),
           library, baseline,
           QStringLiteral("%1 replacements%2")
               .arg(replaced)
               .arg(same ? QString() : QStringLiteral(", WRONG TEXT")));
}

// Find next through every match against a loop of QTextDocument::find that shows each match
// the same way (selection set and made visible).
void findNext(int megabytes)
{
    const QString text = generateText(qsizetype(megabytes) << 20);
    const QString pattern = QStringLiteral("needle");
    const int matches = int(text.count(pattern));

    ZuTextEdit edit;
    edit.setPlainText(text);
    focus(&edit);
    QElapsedTimer clock;
    BoxAnswerer answerer(clock);
    edit.moveCursor(QTextCursor::Start);
    QMetaObject::invokeMethod(&edit, "slotFind");
    auto *dialog = edit.findChild<ZuFindDialog *>();
    dialog->setPattern(pattern);
    dialog->setOptions(0);
    clock.start();
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    int steps = 1;
    while (answerer.shownAt() < 0 && steps <= matches + 1) {
        QMetaObject::invokeMethod(&edit, "slotFindNext");
        ++steps;
    }
    const double library = clock.nsecsElapsed() / 1e6;

    QTextEdit plain;
    plain.setPlainText(text);
    focus(&plain);
    clock.restart();
    int found = 0;
    QTextCursor c(plain.document());
    for (;;) {
        c = plain.document()->find(pattern, c);
        if (c.isNull()) {
            break;
        }
        plain.setTextCursor(c);
        plain.ensureCursorVisible();
        ++found;
    }
    const double baseline = clock.nsecsElapsed() / 1e6;
    report(QStringLiteral("find next through every match, %1").arg(sizeName(megabytes)), library,
           baseline,
           QStringLiteral("%1 matches, %2 found by the baseline").arg(matches).arg(found));
}

// Every match of a find run shown: how long the event loop waits at most while the matches
// are counted and painted, against the same run without highlighting; then scrolling a page
// with the matches painted against scrolling it without.
void highlightAll(int megabytes)
{
    const QString text = generateText(qsizetype(megabytes) << 20);
    const QString pattern = QStringLiteral("needle");
    const int matches = int(text.count(pattern));

    LoopWatch watches[2];
    double scrollMs[2] = {0, 0};
    int counted = 0;
    for (int highlight : {1, 0}) {
        ZuTextEdit edit;
        edit.resize(800, 600);
        edit.setPlainText(text);
        edit.setHighlightAllMatches(highlight);
        focus(&edit);
        layOut(&edit);
        edit.moveCursor(QTextCursor::Start);
        bool complete = !highlight;
        QObject::connect(&edit, &ZuTextEdit::matchCountChanged, &edit,
                         [&](int, int total, bool done) {
                             complete = done && total > 0;
                             counted = total;
                         });
        QMetaObject::invokeMethod(&edit, "slotFind");
        auto *dialog = edit.findChild<ZuFindDialog *>();
        dialog->setPattern(pattern);
        dialog->setOptions(0);
        watches[highlight == 0].run(
            [dialog] {
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            },
            [&complete] { return complete; });
        // A page down at a time through the first hundred pages, each painted at once.
        QScrollBar *bar = edit.verticalScrollBar();
        scrollMs[highlight == 0] = timeIt(3, [&] {
            bar->setValue(0);
            for (int page = 0; page < 100; ++page) {
                bar->setValue(bar->value() + bar->pageStep());
                edit.viewport()->repaint();
            }
        });
    }
    report(QStringLiteral("every match shown, longest block, %1").arg(sizeName(megabytes)),
           watches[0].longestMs, watches[1].longestMs,
           QStringLiteral("%1 matches (%2 counted) in %3 ms; target at most 16 ms")
               .arg(matches)
               .arg(counted)
               .arg(watches[0].totalMs, 0, 'f', 0));
    report(QStringLiteral("every match shown, 100 pages scrolled, %1").arg(sizeName(megabytes)),
           scrollMs[0], scrollMs[1], QStringLiteral("target ratio at most 2"));
}

// How long @p edit takes to take @p text in place of what it holds.
double timeLoad(QTextEdit *edit, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    edit->setPlainText(text);
    const double ms = clock.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    return ms;
}

// Background checking switched on, through read-only and back, against a bare highlighter on a
// plain QTextEdit: time until every block is marked, and the longest the event loop waited.
void spellingSwitch(int megabytes)
{
    const QString text = generateText(qsizetype(megabytes) << 20);

    ZuTextEdit edit;
    edit.setPlainText(text);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    focus(&edit);
    auto complete = [&edit] {
        return edit.highlighter() && edit.highlighter()->isCheckingComplete();
    };
    LoopWatch on;
    on.run([&edit] { edit.setCheckSpellingEnabled(true); }, complete);
    LoopWatch readOnly;
    readOnly.run(
        [&edit] {
            edit.setReadOnly(true);
            edit.setReadOnly(false);
        },
        complete);
    LoopWatch off;
    bool switchedOff = false;
    off.run(
        [&edit, &switchedOff] {
            edit.setCheckSpellingEnabled(false);
            switchedOff = true;
        },
        [&switchedOff] { return switchedOff; });
    // The editor keeps its highlighter with the document while it takes the marks away.
    auto unmarked = [&edit] {
        const auto *kept = edit.document()->findChild<Quillet::Highlighter *>(
            QString(), Qt::FindDirectChildrenOnly);
        return !kept || kept->isCheckingComplete();
    };
    LoopWatch offUnmarked;
    offUnmarked.run([] {}, unmarked);
    LoopWatch onAgain;
    onAgain.run([&edit] { edit.setCheckSpellingEnabled(true); }, complete);

    QTextEdit plain;
    plain.setPlainText(text);
    focus(&plain);
    Quillet::Highlighter *bare = nullptr;
    LoopWatch baseline;
    baseline.run(
        [&plain, &bare] {
            bare = new Quillet::Highlighter(&plain, QColor());
            bare->setCurrentLanguage(QStringLiteral("en_US"));
        },
        [&bare] { return bare && bare->isCheckingComplete(); });
    LoopWatch baselineOff;
    bool deleted = false;
    baselineOff.run(
        [&bare, &deleted] {
            delete bare;
            deleted = true;
        },
        [&deleted] { return deleted; });

    // A load while checking is off: the kept highlighter still sees every new block.
    plain.hide();
    edit.setCheckSpellingEnabled(false);
    LoopWatch offAgain;
    offAgain.run([] {}, unmarked);
    const QString other = generateText((qsizetype(megabytes) << 20) + 1000);
    const double loadKept = timeLoad(&edit, other);
    edit.hide();
    ZuTextEdit never;
    never.setPlainText(text);
    focus(&never);
    const double loadNever = timeLoad(&never, other);

    const QString size = sizeName(megabytes);
    report(QStringLiteral("spelling on, all marked, %1").arg(size), on.totalMs, baseline.totalMs,
           QStringLiteral("longest block %1 ms (bare %2 ms)")
               .arg(on.longestMs, 0, 'f', 1)
               .arg(baseline.longestMs, 0, 'f', 1));
    report(QStringLiteral("read-only and back, all marked, %1").arg(size), readOnly.totalMs,
           baseline.totalMs,
           QStringLiteral("longest block %1 ms").arg(readOnly.longestMs, 0, 'f', 1));
    report(QStringLiteral("spelling off, %1").arg(size), off.totalMs, baselineOff.totalMs,
           QStringLiteral("longest block %1 ms (bare %2 ms)")
               .arg(off.longestMs, 0, 'f', 1)
               .arg(baselineOff.longestMs, 0, 'f', 1));
    report(QStringLiteral("spelling off, all unmarked, %1").arg(size),
           off.totalMs + offUnmarked.totalMs, baselineOff.totalMs,
           QStringLiteral("longest block %1 ms").arg(offUnmarked.longestMs, 0, 'f', 1));
    report(QStringLiteral("setPlainText, spelling off, %1").arg(size), loadKept, loadNever,
           QStringLiteral("baseline: an editor that never checked"));
    report(QStringLiteral("spelling on again, all marked, %1").arg(size), onAgain.totalMs,
           baseline.totalMs,
           QStringLiteral("longest block %1 ms").arg(onAgain.longestMs, 0, 'f', 1));
}

// The interactive check: time until the first misspelling is shown, and the longest the event
// loop waits while the dialog looks for the next ones; against the bare service's dialog.
void interactiveCheck(int megabytes)
{
    // Misspelt words only near the end, so that looking for the next one walks far.
    QString text = generateText(qsizetype(megabytes) << 20);
    text.replace(QLatin1String("mispeled"), QLatin1String("misspelled"));
    // At word boundaries: a cut word would be the first misspelling.
    text.truncate(text.lastIndexOf(QLatin1Char(' ')));
    const qsizetype firstTypo = text.indexOf(QLatin1Char(' '), text.size() / 2);
    text.insert(firstTypo, QLatin1String(" wrng "));
    text.append(QLatin1String(" speling"));

    auto findDialog = [] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto *d = qobject_cast<Quillet::Dialog *>(w); d && d->isVisible()) {
                return d;
            }
        }
        return static_cast<Quillet::Dialog *>(nullptr);
    };
    auto ignore = [](Quillet::Dialog *d) {
        d->findChild<QPushButton *>(QStringLiteral("ignoreButton"))->click();
    };

    ZuTextEdit edit;
    edit.setPlainText(text);
    edit.setSpellCheckingLanguage(QStringLiteral("en_US"));
    focus(&edit);
    // Showing a word far down lays the text out up to it; a document open for a while has that
    // done already.
    layOut(&edit);
    LoopWatch first;
    first.run([&edit] { edit.checkSpelling(); },
              [&edit] { return edit.textCursor().selectedText() == QLatin1String("wrng"); });
    LoopWatch next;
    next.run([&] { ignore(findDialog()); },
             [&edit] { return edit.textCursor().selectedText() == QLatin1String("speling"); });
    if (Quillet::Dialog *d = findDialog()) {
        d->reject();
    }

    auto *checker = new Quillet::BackgroundChecker();
    checker->changeLanguage(QStringLiteral("en_US"));
    auto *bare = new Quillet::Dialog(checker, nullptr);
    checker->setParent(bare);
    bare->setAttribute(Qt::WA_DeleteOnClose);
    QString shown;
    QObject::connect(bare, &Quillet::Dialog::misspelling,
                     [&shown](const QString &word, int) { shown = word; });
    LoopWatch bareFirst;
    bareFirst.run(
        [bare, &text] {
            bare->setBuffer(text);
            bare->show();
        },
        [&shown] { return shown == QLatin1String("wrng"); });
    LoopWatch bareNext;
    bareNext.run([&] { ignore(bare); }, [&shown] { return shown == QLatin1String("speling"); });
    bare->reject();

    const QString size = sizeName(megabytes);
    report(QStringLiteral("check spelling, first word shown, %1").arg(size), first.totalMs,
           bareFirst.totalMs,
           QStringLiteral("longest block %1 ms (bare %2 ms)")
               .arg(first.longestMs, 0, 'f', 1)
               .arg(bareFirst.longestMs, 0, 'f', 1));
    report(QStringLiteral("check spelling, next word shown, %1").arg(size), next.totalMs,
           bareNext.totalMs,
           QStringLiteral("longest block %1 ms (bare %2 ms)")
               .arg(next.longestMs, 0, 'f', 1)
               .arg(bareNext.longestMs, 0, 'f', 1));
}

// Run in a process of its own: an editor holding @p megabytes, checked when @p check, is shown;
// then the process says so and quits, its widgets going as an application's do.
int quitChild(bool check, int megabytes)
{
    const QString text = generateText(qsizetype(megabytes) << 20);
    std::unique_ptr<QTextEdit> edit(check ? new ZuTextEdit : new QTextEdit);
    edit->setPlainText(text);
    focus(edit.get());
    if (auto *zu = qobject_cast<ZuTextEdit *>(edit.get())) {
        zu->setSpellCheckingLanguage(QStringLiteral("en_US"));
        zu->setCheckSpellingEnabled(true);
        while (!zu->highlighter() || !zu->highlighter()->isCheckingComplete()) {
            QCoreApplication::processEvents();
        }
    }
    layOut(edit.get());
    std::printf("quitting\n");
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return 0;
}

// From the moment the application starts quitting until its process has ended.
void quitCase(const QString &program, int megabytes)
{
    auto measure = [&](const char *mode) {
        QProcess child;
        child.start(
            program,
            {QStringLiteral("--quit-child"), QLatin1String(mode), QString::number(megabytes)});
        QElapsedTimer clock;
        while (child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(10);
            if (!clock.isValid() && child.readAllStandardOutput().contains("quitting")) {
                clock.start();
            }
        }
        return clock.isValid() ? clock.nsecsElapsed() / 1e6 : -1.0;
    };
    double checked = 1e300;
    double bare = 1e300;
    for (int i = 0; i < 3; ++i) {
        checked = std::min(checked, measure("checked"));
        bare = std::min(bare, measure("bare"));
    }
    report(QStringLiteral("quit with %1 open").arg(sizeName(megabytes)), checked, bare,
           QStringLiteral("baseline: QTextEdit (target <= 1.2, <= 200 ms)"));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--quit-child") == 0) {
        return quitChild(qstrcmp(argv[2], "checked") == 0, QByteArray(argv[3]).toInt());
    }
    // Optional: "--only replace|find|highlight|spelling|check|quit", then sizes in megabytes.
    QString only;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--only") && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else {
            sizes << arg.toInt();
        }
    }
    const bool chosen = !sizes.isEmpty();
    auto wanted = [&only](const char *name) {
        return only.isEmpty() || only == QLatin1String(name);
    };
    for (int mb : chosen ? sizes : QList<int> {1, 10}) {
        if (wanted("replace")) {
            replaceAll(mb, true);
            replaceAll(mb, false);
        }
    }
    for (int mb : chosen ? sizes : QList<int> {1}) {
        if (wanted("find")) {
            findNext(mb);
        }
    }
    for (int mb : chosen ? sizes : QList<int> {1}) {
        if (wanted("highlight")) {
            highlightAll(mb);
        }
    }
    for (int mb : chosen ? sizes : QList<int> {1, 5}) {
        if (wanted("spelling")) {
            spellingSwitch(mb);
        }
    }
    for (int mb : chosen ? sizes : QList<int> {1}) {
        if (wanted("check")) {
            interactiveCheck(mb);
        }
    }
    for (int mb : chosen ? sizes : QList<int> {5}) {
        if (wanted("quit")) {
            quitCase(QCoreApplication::applicationFilePath(), mb);
        }
    }
    return 0;
}
