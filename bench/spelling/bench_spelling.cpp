// SPDX-License-Identifier: MIT
// Spelling benchmark: the highlighter against a plain loop over the engine, keystroke cost in a
// large and a small document, how long the event loop is blocked while a large document is
// checked, and the interactive check dialog's walk through a large document. Prints one line
// per case: case, library, baseline, ratio.

#include "../benchcommon.h"

#include <quillet/backgroundchecker.h>
#include <quillet/dialog.h>
#include <quillet/highlighter.h>
#include <quillet/spellcheckdecorator.h>
#include <quillet/speller.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <enchant.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

const char *const functionWords[] = {
    "the",   "of",    "and",    "to",    "a",     "in",     "is",    "that",  "it",     "was",
    "for",   "on",    "are",    "as",    "with",  "his",    "they",  "at",    "be",     "this",
    "from",  "have",  "or",     "by",    "one",   "had",    "not",   "but",   "what",   "all",
    "were",  "when",  "we",     "there", "can",   "an",     "your",  "which", "their",  "said",
    "if",    "do",    "will",   "each",  "about", "how",    "up",    "out",   "them",   "then",
    "she",   "many",  "some",   "so",    "these", "would",  "other", "into",  "has",    "more",
    "her",   "two",   "like",   "him",   "see",   "time",   "could", "no",    "make",   "than",
    "first", "been",  "its",    "who",   "now",   "people", "my",    "made",  "over",   "did",
    "down",  "only",  "way",    "find",  "use",   "may",    "water", "long",  "little", "very",
    "after", "words", "called", "just",  "where", "most",   "know"};

// Vocabulary: the function words, then lower-case entries of the installed en_US word list that
// the engine knows, so that the text's only misspellings are the ones made on purpose.
QStringList vocabulary()
{
    EnchantBroker *broker = enchant_broker_init();
    EnchantDict *dict = enchant_broker_request_dict(broker, "en_US");
    QStringList words;
    for (const char *w : functionWords)
        words.append(QLatin1String(w));
    QFile dic(QStringLiteral("/usr/share/hunspell/en_US.dic"));
    if (dic.open(QIODevice::ReadOnly | QIODevice::Text)) {
        dic.readLine();
        while (!dic.atEnd() && words.size() < 30000) {
            const QString w =
                QString::fromUtf8(dic.readLine()).trimmed().section(QLatin1Char('/'), 0, 0);
            const QByteArray utf8 = w.toUtf8();
            if (w.size() > 2 && w.at(0).isLower() && !w.contains(QLatin1Char('\''))
                && enchant_dict_check(dict, utf8.constData(), utf8.size()) == 0) {
                words.append(w);
            }
        }
    }
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    return words;
}

// About @p size characters of English-like prose: words drawn by Zipf's law, sentences and
// paragraphs of varying length, and (with @p typos) one word in about seventy misspelt.
QString makeText(int size, bool typos = true)
{
    const QStringList words = vocabulary();
    std::mt19937 rng(42);
    std::vector<double> weights(size_t(words.size()));
    for (size_t i = 0; i < weights.size(); ++i)
        weights[i] = 1.0 / std::pow(double(i + 1), 1.05);
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> sentenceLength(6, 22), paragraphLength(2, 7), typo(0, 69);
    QString text;
    text.reserve(size + 1000);
    while (text.size() < size) {
        const int sentences = paragraphLength(rng);
        for (int s = 0; s < sentences; ++s) {
            const int n = sentenceLength(rng);
            for (int i = 0; i < n; ++i) {
                QString w = words.at(pick(rng));
                if (typos && typo(rng) == 0 && w.size() > 3)
                    std::swap(w[1], w[2]);
                if (i == 0)
                    w[0] = w.at(0).toUpper();
                text += w;
                text += i + 1 == n ? QStringLiteral(". ")
                                   : (i % 7 == 6 ? QStringLiteral(", ") : QStringLiteral(" "));
            }
        }
        text.chop(1);
        text += QLatin1Char('\n');
    }
    text.chop(1);
    return text;
}

void waitUntilChecked(const Quillet::Highlighter &h)
{
    QCoreApplication::processEvents();
    while (!h.isCheckingComplete())
        QCoreApplication::processEvents();
}

void print(const char *name, double lib, double base, const char *unit)
{
    std::printf("%-52s library %10.2f %s   baseline %10.2f %s   ratio %.3f\n", name, lib, unit,
                base, unit, base > 0 ? lib / base : 0.0);
    std::fflush(stdout);
}

// Out of line so that a profiler can single it out.
[[gnu::noinline]] double highlightAll(QTextEdit &edit, std::unique_ptr<Quillet::Highlighter> &h)
{
    QElapsedTimer t;
    t.start();
    h.reset(new Quillet::Highlighter(&edit, QColor()));
    h->setCurrentLanguage(QStringLiteral("en_US"));
    waitUntilChecked(*h);
    return double(t.nsecsElapsed()) / 1e6;
}

// Times a highlighter from its creation until every block is marked. With @p laidOut the edit has
// finished laying out the text before (so Qt's own deferred work after a load is not counted);
// without, the highlighter starts right after the load and its marks force that layout early.
double fullHighlight(const QString &text, bool laidOut)
{
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(text);
    if (laidOut) {
        QTextDocument *doc = edit.document();
        doc->documentLayout()->blockBoundingRect(doc->lastBlock());
    }
    QCoreApplication::processEvents();
    // The highlighter goes after the clock has stopped.
    std::unique_ptr<Quillet::Highlighter> h;
    return highlightAll(edit, h);
}

// Asks the engine about every word once, as a checker without cache would.
double engineLoop(const QString &text)
{
    EnchantBroker *broker = enchant_broker_init();
    EnchantDict *dict = enchant_broker_request_dict(broker, "en_US");
    QElapsedTimer t;
    t.start();
    long misspelt = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &p : paragraphs) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, p);
        int prev = 0;
        for (int pos = int(finder.toNextBoundary()); pos >= 0; pos = int(finder.toNextBoundary())) {
            if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
                const QByteArray w = QStringView(p).mid(prev, pos - prev).toUtf8();
                misspelt += enchant_dict_check(dict, w.constData(), w.size()) != 0;
            }
            prev = pos;
        }
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    std::printf("  (baseline found %ld misspelt words)\n", misspelt);
    return ms;
}

// What no cache can save: the engine asked once about each distinct word (the words found
// as in engineLoop; the engine's time only).
void engineDistinctWords(const QString &text)
{
    EnchantBroker *broker = enchant_broker_init();
    EnchantDict *dict = enchant_broker_request_dict(broker, "en_US");
    QSet<QString> seen;
    qint64 ns = 0;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &p : paragraphs) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, p);
        int prev = 0;
        for (int pos = int(finder.toNextBoundary()); pos >= 0; pos = int(finder.toNextBoundary())) {
            if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem) {
                const QString w = p.mid(prev, pos - prev);
                if (!seen.contains(w)) {
                    seen.insert(w);
                    const QByteArray utf8 = w.toUtf8();
                    QElapsedTimer t;
                    t.start();
                    enchant_dict_check(dict, utf8.constData(), utf8.size());
                    ns += t.nsecsElapsed();
                }
            }
            prev = pos;
        }
    }
    enchant_broker_free_dict(broker, dict);
    enchant_broker_free(broker);
    std::printf("  (the engine once per distinct word: %lld words, %.0f ms)\n",
                qlonglong(seen.size()), double(ns) / 1e6);
}

// A highlighter that adds up the time spent rechecking blocks.
class TimedHighlighter : public Quillet::Highlighter
{
public:
    using Quillet::Highlighter::Highlighter;
    qint64 spentNs = 0;

protected:
    void highlightBlock(const QString &text) override
    {
        QElapsedTimer t;
        t.start();
        Quillet::Highlighter::highlightBlock(text);
        spentNs += t.nsecsElapsed();
    }
};

int keyCount = 400;

struct KeyResult
{
    double keystroke = 0; // median, whole key press
    double recheck = 0; // median, the highlighter's part of it
};

// Presses @p count keys (alternately a letter and Backspace) and returns the time of each, until
// the highlighter (if any) has rechecked. Kept out of line so that a profiler can single it out.
[[gnu::noinline]] std::vector<double> typeKeys(QTextEdit &edit, TimedHighlighter *h, int count,
                                               std::vector<double> *rechecks)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const bool letter = i % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, letter ? Qt::Key_X : Qt::Key_Backspace,
                          Qt::NoModifier, letter ? QStringLiteral("x") : QString());
        QElapsedTimer t;
        if (h)
            h->spentNs = 0;
        t.start();
        QApplication::sendEvent(&edit, &press);
        QApplication::sendEvent(&edit, &release);
        if (h)
            waitUntilChecked(*h);
        else
            QCoreApplication::processEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (h)
            rechecks->push_back(double(h->spentNs) / 1e6);
    }
    return times;
}

enum class Checking { On, Off, NoHighlighter };

// Median time of one key press in paragraph @p blockNumber, until the highlighter has rechecked.
// Off: a highlighter is attached but inactive; NoHighlighter: a plain QTextEdit.
KeyResult keystroke(const QString &text, int blockNumber, Checking check = Checking::On)
{
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(text);
    std::unique_ptr<TimedHighlighter> h;
    if (check != Checking::NoHighlighter) {
        h.reset(new TimedHighlighter(&edit, QColor()));
        h->setCurrentLanguage(QStringLiteral("en_US"));
        h->setActive(check == Checking::On);
        waitUntilChecked(*h);
    }
    // Laid out to the end in every case, so that no case pays for the rest of the layout.
    edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
    QTextCursor c(edit.document()->findBlockByNumber(blockNumber));
    c.movePosition(QTextCursor::NextWord);
    c.movePosition(QTextCursor::NextWord);
    c.movePosition(QTextCursor::Right);
    edit.setTextCursor(c);
    edit.ensureCursorVisible();
    QCoreApplication::processEvents();
    std::vector<double> rechecks;
    std::vector<double> times = typeKeys(edit, h.get(), keyCount, &rechecks);
    std::sort(times.begin(), times.end());
    std::sort(rechecks.begin(), rechecks.end());
    return KeyResult {times[times.size() / 2],
                      rechecks.empty() ? 0.0 : rechecks[rechecks.size() / 2]};
}

struct LoadResult
{
    double load = 0;
    double maxGap = 0;
    double total = 0;
};

// Loads the text into a shown edit (with a highlighter attached when @p check) and measures the
// longest stretch between two turns of the event loop until the check is done.
LoadResult loadWithChecking(const QString &text, bool check)
{
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    QCoreApplication::processEvents();
    std::unique_ptr<Quillet::Highlighter> h;
    if (check) {
        h.reset(new Quillet::Highlighter(&edit, QColor()));
        h->setCurrentLanguage(QStringLiteral("en_US"));
        waitUntilChecked(*h);
    }
    LoadResult r;
    QElapsedTimer total;
    total.start();
    edit.setPlainText(text);
    r.load = double(total.nsecsElapsed()) / 1e6;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.maxGap = std::max(r.maxGap, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    tick.start();
    QElapsedTimer settle;
    settle.start();
    // Without checking, run the loop for a while to see Qt's own work after a load.
    while (check ? !h->isCheckingComplete() : settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    r.maxGap = std::max(r.maxGap, double(gap.nsecsElapsed()) / 1e6);
    r.total = double(total.nsecsElapsed()) / 1e6;
    if (check) {
        // Every block was checked in the end.
        int marked = 0;
        for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
            marked += int(b.layout()->formats().size());
        std::printf("  (%d misspelt words marked)\n", marked);
    }
    return r;
}

struct CheckResult
{
    double firstShown = 0; // from creating the dialog to its first misspelling
    double maxGap = 0; // longest stretch between two turns of the event loop
    double total = 0; // until the check is done
    int misspellings = 0;
};

// Runs the interactive check over @p text as a user would: each misspelling is answered with
// Ignore once the event loop has shown it. A 1 ms timer measures how long the loop is blocked.
CheckResult interactiveCheck(const QString &text)
{
    CheckResult r;
    QElapsedTimer clock;
    clock.start();
    auto *checker = new Quillet::BackgroundChecker(nullptr);
    checker->changeLanguage(QStringLiteral("en_US"));
    auto *dialog = new Quillet::Dialog(checker, nullptr);
    checker->setParent(dialog);
    auto *ignore = dialog->findChild<QPushButton *>(QStringLiteral("ignoreButton"));
    bool done = false;
    QObject::connect(dialog, &Quillet::Dialog::misspelling, dialog, [&] {
        if (r.misspellings++ == 0)
            r.firstShown = double(clock.nsecsElapsed()) / 1e6;
        QTimer::singleShot(0, ignore, [ignore] { ignore->click(); });
    });
    QObject::connect(dialog, &Quillet::Dialog::spellCheckDone, dialog, [&] { done = true; });
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.maxGap = std::max(r.maxGap, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    tick.start();
    dialog->setBuffer(text);
    dialog->show();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    r.maxGap = std::max(r.maxGap, double(gap.nsecsElapsed()) / 1e6);
    r.total = double(clock.nsecsElapsed()) / 1e6;
    delete dialog;
    return r;
}

// The same walk without dialog or slices: every word through a Speller, in one loop.
double spellerLoop(const QString &text)
{
    QElapsedTimer t;
    t.start();
    Quillet::Speller speller(QStringLiteral("en_US"));
    int misspelt = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int prev = 0;
    for (int pos = int(finder.toNextBoundary()); pos >= 0; pos = int(finder.toNextBoundary())) {
        if (finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem)
            misspelt += speller.isMisspelled(text.mid(prev, pos - prev));
        prev = pos;
    }
    std::printf("  (plain Speller loop found %d misspelt words)\n", misspelt);
    return double(t.nsecsElapsed()) / 1e6;
}

void checkCases(const QString &big)
{
    const CheckResult typos = interactiveCheck(big);
    std::printf("  (%d misspellings shown and ignored)\n", typos.misspellings);
    print("interactive check 1 MB: first misspelling vs 100 ms", typos.firstShown, 100.0, "ms");
    print("interactive check 1 MB: longest block vs 50 ms", typos.maxGap, 50.0, "ms");
    print("interactive check 1 MB: whole walk vs Speller loop", typos.total, spellerLoop(big),
          "ms");
    // One misspelling at each end: the walk to the second crosses the whole document.
    const QString clean =
        QStringLiteral("Teh ") + makeText(1 << 20, false) + QStringLiteral(" endd");
    const CheckResult sparse = interactiveCheck(clean);
    std::printf("  (%d misspellings in the clean text)\n", sparse.misspellings);
    print("interactive check 1 MB clean: first misspelling vs 100 ms", sparse.firstShown, 100.0,
          "ms");
    print("interactive check 1 MB clean: longest block vs 50 ms", sparse.maxGap, 50.0, "ms");
    print("interactive check 1 MB clean: whole walk vs Speller loop", sparse.total,
          spellerLoop(clean), "ms");
    // The same in a single paragraph.
    QString line = clean;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const CheckResult oneLine = interactiveCheck(line);
    print("interactive check 1 MB one line: longest block vs 50 ms", oneLine.maxGap, 50.0, "ms");
    print("interactive check 1 MB one line: whole walk vs Speller loop", oneLine.total,
          spellerLoop(line), "ms");
}

struct PathResult
{
    double maxBlock = 0; // longest stretch without a turn of the event loop, the call included
    double total = 0; // from the call until the highlighter has nothing left to do
    double call = 0; // the call itself
};

// Runs @p action, then the event loop until @p finished, with a 1 ms timer measuring how long
// the loop is kept from turning. A short settling time afterwards catches deferred work.
PathResult measurePath(const std::function<void()> &action, const std::function<bool()> &finished)
{
    PathResult r;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.maxBlock = std::max(r.maxBlock, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    QElapsedTimer total;
    total.start();
    gap.start();
    action();
    r.call = double(total.nsecsElapsed()) / 1e6;
    tick.start();
    while (!finished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    r.total = double(total.nsecsElapsed()) / 1e6;
    // Qt's own deferred work after the change, e.g. a lazy relayout.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    r.maxBlock = std::max(r.maxBlock, double(gap.nsecsElapsed()) / 1e6);
    return r;
}

// Qt's own share of attaching and detaching: a highlighter that marks nothing.
class EmptyHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &) override { }
};

// Words put into every paragraph, so that ignoring or adding one touches every block; each size
// has its own, since an added word stays in the personal dictionary.
QString ignoredWord(const char *size)
{
    return QStringLiteral("Wrdlbrmpfd") + QLatin1Char(size[0] == '1' ? 'a' : 'b');
}

QString addedWord(const char *size)
{
    return QStringLiteral("Xqzzlefrob") + QLatin1Char(size[0] == '1' ? 'a' : 'b');
}

QString withRepeatedTypos(const QString &text, const char *size)
{
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    const QString typos = QLatin1Char(' ') + ignoredWord(size) + QLatin1Char(' ') + addedWord(size);
    for (QString &p : paragraphs) {
        p += typos + QLatin1Char('.');
    }
    return paragraphs.join(QLatin1Char('\n'));
}

int markCount(const QTextDocument *doc)
{
    int marked = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        marked += int(b.layout()->formats().size());
    }
    return marked;
}

// A shown edit holding @p text, laid out to the end, with a highlighter that has marked it all.
struct CheckedEdit
{
    explicit CheckedEdit(const QString &text)
    {
        edit.resize(800, 600);
        edit.show();
        edit.setPlainText(text);
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
        QTextCursor middle(edit.document()->findBlockByNumber(edit.document()->blockCount() / 2));
        edit.setTextCursor(middle);
        edit.ensureCursorVisible();
        QCoreApplication::processEvents();
        attach();
        waitUntilChecked(*h);
    }
    void attach()
    {
        h.reset(new Quillet::Highlighter(&edit, QColor()));
        h->setCurrentLanguage(QStringLiteral("en_US"));
    }
    QTextEdit edit;
    std::unique_ptr<Quillet::Highlighter> h;
};

void printPath(const QString &name, const PathResult &r, const QTextDocument *doc,
               double baselineBlock = 50.0, const char *baseline = "50 ms")
{
    const int marks = markCount(doc);
    std::printf("  (%s: %d marks at the end; the call itself %.1f ms)\n", qPrintable(name), marks,
                r.call);
    print(qPrintable(name + QStringLiteral(": longest block vs ") + QLatin1String(baseline)),
          r.maxBlock, baselineBlock, "ms");
    print(qPrintable(name + QStringLiteral(": until all marked vs 50 ms")), r.total, 50.0, "ms");
}

// Every path that rechecks or unmarks the whole document, on a shown edit.
void pathCases(const QString &text, const char *size)
{
    const QString label = QLatin1String(size) + QLatin1Char(' ');
    QTextEdit plain;
    plain.resize(800, 600);
    plain.show();
    plain.setPlainText(text);
    plain.document()->documentLayout()->blockBoundingRect(plain.document()->lastBlock());
    QCoreApplication::processEvents();
    std::unique_ptr<EmptyHighlighter> empty;
    const PathResult emptyAttach =
        measurePath([&] { empty.reset(new EmptyHighlighter(static_cast<QObject *>(&plain))); },
                    [] { return true; });
    const PathResult emptyDetach = measurePath([&] { empty.reset(); }, [] { return true; });
    {
        QTextEdit edit;
        edit.resize(800, 600);
        edit.show();
        edit.setPlainText(text);
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
        QCoreApplication::processEvents();
        std::unique_ptr<Quillet::Highlighter> h;
        const PathResult r = measurePath(
            [&] {
                h.reset(new Quillet::Highlighter(&edit, QColor()));
                h->setCurrentLanguage(QStringLiteral("en_US"));
            },
            [&] { return h->isCheckingComplete(); });
        printPath(label + QStringLiteral("attach"), r, edit.document(), emptyAttach.maxBlock,
                  "empty QSyntaxHighlighter");
    }
    {
        CheckedEdit c(text);
        const PathResult r = measurePath([&] { c.h.reset(); }, [] { return true; });
        printPath(label + QStringLiteral("detach"), r, c.edit.document(), emptyDetach.maxBlock,
                  "empty QSyntaxHighlighter");
    }
    CheckedEdit c(text);
    auto complete = [&] { return c.h->isCheckingComplete(); };
    const std::pair<const char *, std::function<void()>> paths[] = {
        {"setCurrentLanguage de_DE", [&] { c.h->setCurrentLanguage(QStringLiteral("de_DE")); }},
        {"setCurrentLanguage en_US", [&] { c.h->setCurrentLanguage(QStringLiteral("en_US")); }},
        {"ignoreWord", [&] { c.h->ignoreWord(ignoredWord(size)); }},
        {"addWordToDictionary", [&] { c.h->addWordToDictionary(addedWord(size)); }},
        {"rehighlight", [&] { c.h->rehighlight(); }},
        {"setActive(false)", [&] { c.h->setActive(false); }},
        {"setActive(true)", [&] { c.h->setActive(true); }},
    };
    for (const auto &path : paths) {
        const PathResult r = measurePath(path.second, complete);
        printPath(label + QLatin1String(path.first), r, c.edit.document());
    }
}

// One paragraph of @p size characters: keystrokes in its middle with and without highlighter.
void longLineCases(const QString &text, const char *size)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int keys = keyCount;
    keyCount = 6;
    const int middle = 0;
    auto keystrokeAt = [&](Checking check) { return keystroke(line, middle, check).keystroke; };
    const double checked = keystrokeAt(Checking::On);
    const double plain = keystrokeAt(Checking::NoHighlighter);
    print(qPrintable(QLatin1String(size)
                     + QStringLiteral(" in one line: keystroke, checked vs plain")),
          checked, plain, "ms");
    keyCount = keys;
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(line);
    QCoreApplication::processEvents();
    std::unique_ptr<Quillet::Highlighter> h;
    const PathResult r = measurePath(
        [&] {
            h.reset(new Quillet::Highlighter(&edit, QColor()));
            h->setCurrentLanguage(QStringLiteral("en_US"));
        },
        [&] { return h->isCheckingComplete(); });
    printPath(QLatin1String(size) + QStringLiteral(" in one line: attach"), r, edit.document());
}

// Real English: the system's licence texts, one after the other and again, up to about @p size
// characters, cut at a line's end.
QString realText(int size)
{
    QString corpus;
    const QFileInfoList files =
        QDir(QStringLiteral("/usr/share/common-licenses")).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &fi : files) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly)) {
            corpus += QString::fromUtf8(f.readAll());
        }
    }
    if (corpus.isEmpty()) {
        return makeText(size);
    }
    QString text;
    text.reserve(size + corpus.size());
    while (text.size() < size) {
        text += corpus;
    }
    text.truncate(int(text.lastIndexOf(QLatin1Char('\n'), size)));
    return text;
}

// Counts the paints of a widget and notes when the first one ended, which is when the user sees
// it: later work of the same turn of the event loop does not count.
struct PaintCounter : QObject
{
    const QElapsedTimer *clock = nullptr;
    double firstDoneMs = -1;
    int paints = 0;
    bool delivering = false;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || delivering) {
            return false;
        }
        delivering = true;
        QCoreApplication::sendEvent(watched, event);
        delivering = false;
        if (paints++ == 0 && clock) {
            firstDoneMs = double(clock->nsecsElapsed()) / 1e6;
        }
        return true;
    }
};

struct OpenResult
{
    double firstPaint = 0; // from setPlainText until the first paint of the view is over
    double allMarked = 0; // from setPlainText until every block is checked
    double longest = 0; // longest stretch without a turn of the event loop after the first paint
};

// A plain file opened in a shown edit, with checking on (a highlighter attached before) or not.
OpenResult openFile(const QString &text, bool check)
{
    OpenResult r;
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    QCoreApplication::processEvents();
    std::unique_ptr<Quillet::Highlighter> h;
    if (check) {
        h.reset(new Quillet::Highlighter(&edit, QColor()));
        h->setCurrentLanguage(QStringLiteral("en_US"));
        waitUntilChecked(*h);
    }
    PaintCounter counter;
    edit.viewport()->installEventFilter(&counter);
    QElapsedTimer clock;
    counter.clock = &clock;
    clock.start();
    edit.setPlainText(text);
    edit.viewport()->update();
    while (counter.paints == 0) {
        QCoreApplication::processEvents();
    }
    r.firstPaint = counter.firstDoneMs;
    QElapsedTimer gap;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.longest = std::max(r.longest, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
    });
    gap.start();
    tick.start();
    // Without checking, until the edit has laid out the whole text: its own work after a load.
    const QTextBlock last = edit.document()->lastBlock();
    while (h ? !h->isCheckingComplete() : last.layout()->lineCount() == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    r.longest = std::max(r.longest, double(gap.nsecsElapsed()) / 1e6);
    r.allMarked = double(clock.nsecsElapsed()) / 1e6;
    if (!h) {
        return r;
    }
    int marks = 0;
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
        marks += int(h->misspelledRanges(b).size());
    }
    std::printf("  (%d misspelt words marked)\n", marks);
    return r;
}

// The background checker's walk through the same text, every misspelling passed over.
double checkerWalk(const QString &text)
{
    Quillet::BackgroundChecker checker(QStringLiteral("en_US"));
    bool done = false;
    int found = 0;
    QObject::connect(&checker, &Quillet::BackgroundChecker::misspelling, &checker, [&] {
        ++found;
        QMetaObject::invokeMethod(
            &checker, [&checker] { checker.continueChecking(); }, Qt::QueuedConnection);
    });
    QObject::connect(&checker, &Quillet::BackgroundChecker::done, &checker, [&] { done = true; });
    QElapsedTimer clock;
    clock.start();
    checker.setText(text);
    checker.start();
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("  (the background checker found %d misspellings)\n", found);
    return double(clock.nsecsElapsed()) / 1e6;
}

void openCases(int megabytes)
{
    const QString text = realText(megabytes << 20);
    const QString size = QStringLiteral("%1 MB").arg(megabytes);
    const OpenResult plain = openFile(text, false);
    const OpenResult checked = openFile(text, true);
    const double walk = checkerWalk(text);
    report(QStringLiteral("open, first paint, checking on, %1").arg(size), checked.firstPaint,
           plain.firstPaint, QStringLiteral("baseline: QTextEdit (target <= 1.2)"));
    report(QStringLiteral("open, all marked, %1").arg(size), checked.allMarked,
           walk + plain.firstPaint,
           QStringLiteral("baseline: checker walk + plain open (target <= 3)"));
    report(QStringLiteral("open, longest block while marking, %1").arg(size), checked.longest,
           plain.longest,
           QStringLiteral("baseline: QTextEdit laying the text out (target <= 50 ms)"));
}

// Resident memory of this process in kilobytes.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return 0;
    }
    // A file of /proc has no size: read it whole rather than up to its end.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return 0;
}

// Run in a process of its own: loads @p megabytes into a shown edit, checks it with @p check,
// and prints the resident memory.
int memoryChild(bool check, int megabytes)
{
    const QString text = realText(megabytes << 20);
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    std::unique_ptr<Quillet::Highlighter> h;
    if (check) {
        h.reset(new Quillet::Highlighter(&edit, QColor()));
        h->setCurrentLanguage(QStringLiteral("en_US"));
    }
    edit.setPlainText(text);
    edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
    if (h) {
        waitUntilChecked(*h);
    }
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) {
        QCoreApplication::processEvents();
    }
    std::printf("%ld\n", residentKb());
    return 0;
}

void memoryCases(const QString &program, int megabytes)
{
    auto measure = [&](const char *mode) {
        QProcess child;
        child.start(
            program,
            {QStringLiteral("memory-child"), QLatin1String(mode), QString::number(megabytes)});
        child.waitForFinished(600000);
        return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble() / 1024;
    };
    const double checked = measure("checked");
    const double bare = measure("bare");
    std::printf(
        "%-46s library %10.1f MB  baseline %10.1f MB  ratio %6.2f  %s\n",
        qPrintable(QStringLiteral("memory after loading and checking %1 MB").arg(megabytes)),
        checked, bare, checked / bare, "baseline: bare QTextEdit (target <= 1.2)");
    std::fflush(stdout);
}

// One key press at the end of the text, median of many, checked against a bare QTextEdit.
void keyAtEndCases(const QString &text, const QString &name, bool rich)
{
    auto at = [&](Checking check) {
        QTextEdit edit;
        edit.resize(800, 600);
        edit.show();
        if (rich) {
            edit.setHtml(text);
        } else {
            edit.setPlainText(text);
        }
        std::unique_ptr<TimedHighlighter> h;
        if (check == Checking::On) {
            h.reset(new TimedHighlighter(&edit, QColor()));
            h->setCurrentLanguage(QStringLiteral("en_US"));
            waitUntilChecked(*h);
        }
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
        edit.moveCursor(QTextCursor::End);
        edit.ensureCursorVisible();
        QCoreApplication::processEvents();
        std::vector<double> rechecks;
        std::vector<double> times = typeKeys(edit, h.get(), keyCount, &rechecks);
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double checked = at(Checking::On);
    const double plain = at(Checking::NoHighlighter);
    report(QStringLiteral("keystroke at the end, %1").arg(name), checked, plain,
           QStringLiteral("baseline: QTextEdit (target <= %1)").arg(rich ? 1.3 : 1.5));
}

// @p megabytes of rich text: paragraphs with bold, italic and coloured words, and headings.
QString richText(int megabytes)
{
    const QStringList lines = realText(megabytes << 20).split(QLatin1Char('\n'));
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i).toHtmlEscaped();
        const int space = int(line.indexOf(QLatin1Char(' ')));
        if (space > 0) {
            line =
                QStringLiteral("<b>") + line.left(space) + QStringLiteral("</b>") + line.mid(space);
        }
        if (i % 40 == 0) {
            html += QStringLiteral("<h2>") + line + QStringLiteral("</h2>");
        } else if (i % 7 == 0) {
            html += QStringLiteral("<p><i>") + line
                + QStringLiteral("</i> <span style=\"color:#a03\">red</span></p>");
        } else {
            html += QStringLiteral("<p>") + line + QStringLiteral("</p>");
        }
    }
    return html + QStringLiteral("</body></html>");
}

// Whole-document edits on a checked edit against a bare QTextEdit, each until the event loop is
// idle and the highlighter done.
void wholeDocumentCases(int megabytes)
{
    const QString text = realText(megabytes << 20);
    const QString size = QStringLiteral("%1 MB").arg(megabytes);
    struct Side
    {
        QTextEdit edit;
        std::unique_ptr<Quillet::Highlighter> h;
        double run(const std::function<void(QTextEdit &)> &f)
        {
            QElapsedTimer clock;
            clock.start();
            f(edit);
            QCoreApplication::processEvents();
            if (h) {
                waitUntilChecked(*h);
            }
            return double(clock.nsecsElapsed()) / 1e6;
        }
    };
    auto make = [&](Side &side, bool check) {
        side.edit.resize(800, 600);
        side.edit.show();
        side.edit.setPlainText(text);
        side.edit.document()->documentLayout()->blockBoundingRect(
            side.edit.document()->lastBlock());
        if (check) {
            side.h.reset(new Quillet::Highlighter(&side.edit, QColor()));
            side.h->setCurrentLanguage(QStringLiteral("en_US"));
            waitUntilChecked(*side.h);
        }
        QCoreApplication::processEvents();
    };
    const auto bold = [](QTextEdit &e) {
        QTextCursor c(e.document());
        c.select(QTextCursor::Document);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        c.mergeCharFormat(f);
    };
    const auto replaceAll = [](QTextEdit &e) {
        QTextDocument *doc = e.document();
        const QString current = doc->toPlainText();
        const QString pattern = QStringLiteral("the");
        QTextCursor c(doc);
        c.beginEditBlock();
        qsizetype shift = 0;
        for (qsizetype at = current.indexOf(pattern); at >= 0;
             at = current.indexOf(pattern, at + pattern.size())) {
            c.setPosition(int(at + shift));
            c.setPosition(int(at + shift + pattern.size()), QTextCursor::KeepAnchor);
            c.insertText(QStringLiteral("teh"));
        }
        c.endEditBlock();
    };
    const auto undo = [](QTextEdit &e) { e.document()->undo(); };
    double lib[2] = {0, 0};
    double base[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        Side checked;
        make(checked, true);
        Side plain;
        make(plain, false);
        if (i == 0) {
            lib[i] = checked.run(bold);
            base[i] = plain.run(bold);
        } else {
            checked.run(replaceAll);
            plain.run(replaceAll);
            lib[i] = checked.run(undo);
            base[i] = plain.run(undo);
        }
    }
    report(QStringLiteral("bold on select-all, %1").arg(size), lib[0], base[0],
           QStringLiteral("baseline: QTextEdit (target <= 1.2)"));
    report(QStringLiteral("undo of a replace-all, %1").arg(size), lib[1], base[1],
           QStringLiteral("baseline: QTextEdit (target <= 1.2)"));
}

// Deleting a decorator from a checked plain QTextEdit.
void decoratorCase(int megabytes)
{
    const QString text = realText(megabytes << 20);
    QTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(text);
    edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
    auto *decorator = new Quillet::SpellCheckDecorator(&edit);
    decorator->highlighter()->setCurrentLanguage(QStringLiteral("en_US"));
    waitUntilChecked(*decorator->highlighter());
    const PathResult r = measurePath([&] { delete decorator; }, [] { return true; });
    report(QStringLiteral("decorator deleted, %1 MB").arg(megabytes), r.maxBlock, 50,
           QStringLiteral("longest block; baseline: 50 ms"));
}

} // namespace

int main(int argc, char **argv)
{
    // The personal dictionary the "add" case writes to is a throw-away one.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "memory-child") == 0) {
        return memoryChild(qstrcmp(argv[2], "checked") == 0, QByteArray(argv[3]).toInt());
    }
    const QString big = makeText(1 << 20);
    QString small = big.left(10 * 1024);
    small.truncate(int(small.lastIndexOf(QLatin1Char('\n'))));
    std::printf("text: %lld characters, %d paragraphs; small text %lld characters\n",
                qlonglong(big.size()), int(big.count(QLatin1Char('\n'))) + 1,
                qlonglong(small.size()));

    // Optional arguments choose the groups of cases: open, memory, end, whole, decorator, full,
    // keystroke, check, paths, longline, load, lines;
    // "profile-big" and "profile-small" only type keys (for a profiler), without printing
    // anything; with "plain" into an edit without highlighter, with "off" with an inactive one.
    const QStringList args = app.arguments().mid(1);
    auto wanted = [&args](const char *group) {
        return args.isEmpty() || args.contains(QLatin1String(group));
    };
    const int paragraph = int(small.count(QLatin1Char('\n'))) / 2;
    if (args.contains(QLatin1String("profile-full"))) {
        fullHighlight(big, !args.contains(QLatin1String("fresh")));
        return 0;
    }
    if (args.contains(QLatin1String("profile-big"))
        || args.contains(QLatin1String("profile-small"))) {
        keyCount = 100;
        keystroke(args.contains(QLatin1String("profile-big")) ? big : small, paragraph,
                  args.contains(QLatin1String("plain"))     ? Checking::NoHighlighter
                      : args.contains(QLatin1String("off")) ? Checking::Off
                                                            : Checking::On);
        return 0;
    }

    // The cases of large documents, at 1, 5 and 10 MB of real text.
    const QList<int> sizes {1, 5, 10};
    if (wanted("open")) {
        for (int mb : sizes) {
            openCases(mb);
        }
    }
    if (wanted("memory")) {
        memoryCases(QCoreApplication::applicationFilePath(), 10);
    }
    if (wanted("end")) {
        for (int mb : sizes) {
            keyAtEndCases(realText(mb << 20), QStringLiteral("%1 MB").arg(mb), false);
        }
        keyAtEndCases(richText(1), QStringLiteral("1 MB rich"), true);
    }
    if (wanted("whole")) {
        wholeDocumentCases(5);
    }
    if (wanted("decorator")) {
        decoratorCase(1);
        decoratorCase(5);
    }

    if (wanted("full")) {
        // Each case starts with a cold cache: the cache goes with the last user of the language.
        const double lib = fullHighlight(big, true);
        const double base = engineLoop(big);
        print("full highlighting, 1 MB laid out (target <= 0.5)", lib, base, "ms");
        print("full highlighting, 1 MB right after load", fullHighlight(big, false), base, "ms");
        engineDistinctWords(big);
        // What the edit's own layout of the text costs, which marks made right after the load
        // have to wait for.
        QTextEdit edit;
        edit.resize(800, 600);
        edit.show();
        edit.setPlainText(big);
        QElapsedTimer t;
        t.start();
        edit.document()->documentLayout()->blockBoundingRect(edit.document()->lastBlock());
        std::printf("  (laying out the 1 MB text takes the edit %.0f ms by itself)\n",
                    double(t.nsecsElapsed()) / 1e6);
    }

    if (wanted("keystroke")) {
        // The same paragraph in both documents (the small one is the start of the large one).
        const KeyResult keyBig = keystroke(big, paragraph);
        const KeyResult keySmall = keystroke(small, paragraph);
        const KeyResult plainBig = keystroke(big, paragraph, Checking::NoHighlighter);
        const KeyResult plainSmall = keystroke(small, paragraph, Checking::NoHighlighter);
        print("one keystroke, 1 MB vs 10 KB (target <= 1.5)", keyBig.keystroke, keySmall.keystroke,
              "ms");
        print("  plain QTextEdit without highlighter, 1 MB vs 10 KB", plainBig.keystroke,
              plainSmall.keystroke, "ms");
        print("  highlighter's extra cost (checked - plain), 1 MB vs 10 KB",
              keyBig.keystroke - plainBig.keystroke, keySmall.keystroke - plainSmall.keystroke,
              "ms");
        print("  of it inside highlightBlock, 1 MB vs 10 KB", keyBig.recheck, keySmall.recheck,
              "ms");
        // Not a baseline: a layout change made while the edit was still laying out the loaded
        // text (here the inactive highlighter's rehighlight) leaves the edit's own per-keystroke
        // walk over the later blocks cheaper for good; a plain QTextEdit shows the same after
        // any such change.
        print("  highlighter attached but inactive, 1 MB vs 10 KB",
              keystroke(big, paragraph, Checking::Off).keystroke,
              keystroke(small, paragraph, Checking::Off).keystroke, "ms");
    }

    if (wanted("check"))
        checkCases(big);

    if (wanted("paths")) {
        pathCases(withRepeatedTypos(big, "1 MB"), "1 MB");
        pathCases(withRepeatedTypos(makeText(5 << 20), "5 MB"), "5 MB");
    }
    if (wanted("longline")) {
        longLineCases(big, "1 MB");
        longLineCases(makeText(5 << 20), "5 MB");
    }

    if (!wanted("load") && !wanted("lines"))
        return 0;
    if (wanted("load")) {
        const LoadResult plain = loadWithChecking(big, false);
        const LoadResult checked = loadWithChecking(big, true);
        print("setPlainText 1 MB, checking on vs off", checked.load, plain.load, "ms");
        print("longest event-loop block after load vs 50 ms target", checked.maxGap, 50.0, "ms");
        print("longest event-loop block after load, on vs off", checked.maxGap, plain.maxGap, "ms");
        std::printf("  (all marked %.0f ms after the load began)\n", checked.total);
    }
    if (!wanted("lines"))
        return 0;
    // The same text in lines of about forty characters: ten times as many blocks.
    QString lines = big;
    for (int i = 40; i < lines.size(); i += 40) {
        const int space = int(lines.indexOf(QLatin1Char(' '), i));
        if (space < 0)
            break;
        lines[space] = QLatin1Char('\n');
        i = space;
    }
    const LoadResult plainLines = loadWithChecking(lines, false);
    const LoadResult checkedLines = loadWithChecking(lines, true);
    print("setPlainText 1 MB short lines, checking on vs off", checkedLines.load, plainLines.load,
          "ms");
    print("longest block after load, short lines, on vs off", checkedLines.maxGap,
          plainLines.maxGap, "ms");
    std::printf("  (%d lines, all marked %.0f ms after the load began)\n",
                int(lines.count(QLatin1Char('\n'))) + 1, checkedLines.total);
    return 0;
}
