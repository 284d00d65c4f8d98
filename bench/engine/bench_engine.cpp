// SPDX-License-Identifier: MIT
// Times the find and replace engine against the plainest Qt code that computes the same result,
// in one run, and prints one line per case: case, library time, baseline time, ratio.
//
// Usage: bench_engine [--text FILE] [megabytes...]   (default: 1 10)
//        With --text, the text is FILE (UTF-8) repeated up to each size, and the cases look for
//        "license" instead of "needle": Debian's licence texts and documentation make a corpus.
//        bench_engine --memory plain|backward|regexp-backward [megabytes]   (default: 100)
// The memory mode runs one replace-all and prints how far the resident set grew during it, against
// the size of the text; one case per process, since the peak is the process's.

#include "../benchcommon.h"

#include <zufind.h>
#include <zureplace.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What the cases look for: a word, and expressions that find it.
struct Material
{
    // The plain-word cases search for this literally and ignoring case. The defaults fit
    // generateText(), which plants "needle"; text from another source needs a Material of its own.
    QString word = QStringLiteral("needle");
    QString findPattern = QStringLiteral("ne+dle\\b"); // the expression the find cases use
    QString replacePattern = QStringLiteral("ne+dle"); // and the replace cases
    // Shares its beginning with the planted word, so an attempt at a "needle" gets as far as the
    // last letter before it fails. None of the generated words contains an x, so it cannot match
    // there.
    QString absentPattern = QStringLiteral("ne+dlx");
};

Material corpusMaterial()
{
    // Filled by position, so the order must follow the fields of Material. The class [cs] also
    // finds "licence", so the expression cases can count more matches than the plain word does.
    return {QStringLiteral("license"), QStringLiteral("licen[cs]e\\b"),
            QStringLiteral("licen[cs]e"), QStringLiteral("licen[cs]x")};
}

// @p file repeated up to @p size characters.
QString corpusText(const QString &file, qsizetype size)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString once = QString::fromUtf8(in.readAll());
    // An empty file has to stop here, as its length is the divisor below. The caller sees the same
    // empty result as for a file that cannot be opened.
    if (once.isEmpty()) {
        return QString();
    }
    // The extra copy makes up for the rounding down: 300 characters for a size of 1000 give 3 + 1
    // = 4 copies, 1200 characters, which are then cut to 1000.
    QString text = once.repeated(size / once.size() + 1);
    text.truncate(size);
    return text;
}

// Words with "needle" about every hundred characters.
QString generateText(qsizetype size)
{
    static const char *const words[] = {"lorem",       "ipsum",      "dolor",      "sit", "amet",
                                        "consectetur", "adipiscing", "elit",       "sed", "do",
                                        "eiusmod",     "tempor",     "incididunt", "ut",  "labore",
                                        "et",          "magna",      "aliqua"};
    const int wordCount = int(sizeof(words) / sizeof(words[0]));
    QString text;
    // The loop can overshoot by one word and its separator. The longest word has 11 letters, so
    // the text ends at size + 11 at most and the buffer never has to grow.
    text.reserve(size + 16);
    // A fixed seed gives the same text for the same size in every run, so that timings of separate
    // runs are about the same input.
    quint32 state = 12345;
    auto next = [&state] {
        // The unsigned arithmetic wraps at 32 bits by design. The low bits of such a generator
        // repeat after very few steps (the lowest just alternates), so they are shifted out before
        // callers take a remainder.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Counts the words and separators added since the last needle. A word adds at most 12, so the
    // count is between 94 and 105 when the next needle is due; with the needle and its own
    // separator, needles start 101 to 112 characters apart.
    qsizetype sinceNeedle = 0;
    while (text.size() < size) {
        if (sinceNeedle >= 94) {
            text += QLatin1String("needle");
            sinceNeedle = 0;
        } else {
            const QLatin1String w(words[next() % wordCount]);
            text += w;
            sinceNeedle += w.size() + 1;
        }
        // Needles get a separator too, so they stand as whole words and the expressions with \b
        // find them as well. About one separator in twelve ends a line.
        text += (next() % 12 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    // This may cut the last word short. Library and baseline search the same cut text, so their
    // counts still have to agree.
    text.truncate(size);
    return text;
}

// Steps through the text one match per find() call and counts the textFound signals, not the
// return values. It thus measures the cost of stopping and resuming at every match, which
// findAll() does not have.
int stepFind(const QString &text, const QString &pattern, long options)
{
    ZuFind find(pattern, options, nullptr);
    find.closeFindNextDialog();
    int found = 0;
    QObject receiver;
    // The receiver lives in this thread, so the lambda runs inside find() and the count is
    // complete when the loop ends. The receiver is also destroyed before the counter that the
    // lambda refers to.
    QObject::connect(&find, &ZuFind::textFound, &receiver,
                     [&found](const QString &, int, int) { ++found; });
    find.setData(text, -1);
    while (find.find() == ZuFind::Match) { }
    return found;
}

// Runs each baseline once and sets several library cases against it. Both sides count their
// matches, and a difference is printed as MISMATCH, so that a fast but wrong search does not pass
// for a good result.
void benchFind(const QString &text, const QString &label, const Material &material)
{
    const QString word = material.word;
    int a = 0, b = 0;
    const double lib = timeIt(3, [&] { a = stepFind(text, word, 0); });
    const double base = timeIt(3, [&] {
        // timeIt() calls this three times; without the reset the count would be three times too
        // high and show up as a mismatch.
        b = 0;
        // Going on at pos + 1 would also count overlapping matches, but neither "needle" nor
        // "license" can overlap itself, so this counts separate ones.
        for (qsizetype pos = text.indexOf(word, 0, Qt::CaseInsensitive); pos != -1;
             pos = text.indexOf(word, pos + 1, Qt::CaseInsensitive)) {
            ++b;
        }
    });
    report(QStringLiteral("find plain word, %1").arg(label), lib, base,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));
    const double libAll = timeIt(3, [&] { a = int(ZuFind::findAll(text, word, 0).size()); });
    report(QStringLiteral("find all, plain word, %1").arg(label), libAll, base,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));

    const QString pattern = material.findPattern;
    // Built outside the timed calls, whereas the library is handed the pattern as a string in each
    // call. Case is ignored here as in the plain-word baseline.
    const QRegularExpression re(pattern,
                                QRegularExpression::UseUnicodePropertiesOption
                                    | QRegularExpression::CaseInsensitiveOption);
    auto global = [&] {
        int n = 0;
        auto it = re.globalMatch(text);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    };
    // Overwrites the count of the plain-word baseline, so the plain cases have to be reported
    // before this point.
    const double baseRe = timeIt(3, [&] { b = global(); });
    const double libRe = timeIt(3, [&] { a = stepFind(text, pattern, ZuFind::RegularExpression); });
    report(QStringLiteral("find regexp forward, %1").arg(label), libRe, baseRe,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));
    const double libAllRe = timeIt(
        3, [&] { a = int(ZuFind::findAll(text, pattern, ZuFind::RegularExpression).size()); });
    report(QStringLiteral("find all, regexp, %1").arg(label), libAllRe, baseRe,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));
    // QRegularExpression has no backward search, so the forward baseline serves here too; for
    // these patterns the number of matches is the same from either end.
    const double libBack = timeIt(
        3, [&] { a = stepFind(text, pattern, ZuFind::RegularExpression | ZuFind::FindBackwards); });
    report(QStringLiteral("find regexp backward, %1").arg(label), libBack, baseRe,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));
}

// Copies the gap before each match, then the replacement, in one pass over the unchanged text.
// With "a needle b" and "pins", the match at 2 adds "a " and "pins", the search goes on at 8, and
// the tail " b" completes "a pins b".
QString rebuild(const QString &text, const QString &word, const QString &by)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype pos = text.indexOf(word, 0, Qt::CaseInsensitive); pos != -1;
         pos = text.indexOf(word, from, Qt::CaseInsensitive)) {
        // A view spares a temporary string for each gap.
        out += QStringView(text).mid(from, pos - from);
        out += by;
        from = pos + word.size();
    }
    out += QStringView(text).mid(from);
    return out;
}

// Works like rebuild(), but takes the end of each match from the match itself, since an expression
// such as "licen[cs]e" or "ne+dle" need not match the same text, or the same length, each time.
QString rebuildRegExp(const QString &text, const QRegularExpression &re, const QString &by)
{
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        out += by;
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// What an application holding the text as a QString does with the edit list: one pass.
QString applyEdits(const QString &text, const QList<ZuReplaceEdit> &edits)
{
    // The edits must be in ascending order, must not overlap, and must give positions in the
    // original text. Otherwise the gap length below would be negative, which mid() takes as "up to
    // the end".
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const ZuReplaceEdit &edit : edits) {
        out += QStringView(text).mid(from, edit.position - from);
        out += edit.replacement;
        from = edit.position + edit.length;
    }
    out += QStringView(text).mid(from);
    return out;
}

// Replaces everything in one replace() call. With @p watched a receiver reads every step
// the way a document mirror would (the inserted span) and @p result gets the final text.
int replaceAll(const QString &text, const QString &pattern, const QString &by, long options,
               bool watched, QString *result)
{
    ZuReplace run(pattern, by, options, nullptr);
    QObject receiver;
    qsizetype length = 0;
    QString last;
    if (watched) {
        // Keeps the length and a copy of the inserted span rather than the whole string, which
        // would hold a reference to the shared text between steps.
        QObject::connect(&run, &ZuReplace::textReplaced, &receiver,
                         [&length, &last](const QString &now, int at, int replaced, int) {
                             length = now.size();
                             last = now.mid(at, replaced);
                         });
    }
    run.setData(text, -1);
    run.replace();
    // What is handed back is the length at the last signal followed by the last inserted span: a
    // final length of 20 and "pins" give "20pins". benchReplace() builds the same form to compare
    // with.
    if (result) {
        *result = QString::number(length) + last;
    }
    return run.numReplacements();
}

void benchWholeWords(const QString &text, const QString &label, const Material &material)
{
    const QString word = material.word;
    // The baseline spells out with \b on both sides what the library is asked for with
    // WholeWordsOnly. The plain word is used, not the find expression, so both sides get the same
    // core.
    const QRegularExpression re(QStringLiteral("\\b") + word + QStringLiteral("\\b"),
                                QRegularExpression::UseUnicodePropertiesOption
                                    | QRegularExpression::CaseInsensitiveOption);
    int a = 0, b = 0;
    const double base = timeIt(3, [&] {
        b = 0;
        // Calling next() in the loop header moves on to the following match; the match itself is
        // not needed for counting.
        for (auto it = re.globalMatch(text); it.hasNext(); it.next()) {
            ++b;
        }
    });
    const double lib = timeIt(
        3, [&] { a = stepFind(text, word, ZuFind::RegularExpression | ZuFind::WholeWordsOnly); });
    report(QStringLiteral("find regexp whole words, %1").arg(label), lib, base,
           QStringLiteral("%1 matches%2")
               .arg(a)
               .arg(a == b ? QString() : QStringLiteral(" MISMATCH")));
}

// One search through the whole text for an expression that never matches: the bounded search
// tries the start positions in pieces, where QRegularExpression makes one call.
void benchAbsent(const QString &text, const QString &label, const Material &material)
{
    const QString pattern = material.absentPattern;
    const QRegularExpression re(pattern,
                                QRegularExpression::UseUnicodePropertiesOption
                                    | QRegularExpression::CaseInsensitiveOption);
    int length = 0;
    int pos = 0;
    qsizetype basePos = 0;
    // capturedStart(0) is -1 when nothing matches, so the comparison below expects -1 from the
    // library as well. Should a corpus contain a match after all, both must report the same
    // position.
    const double base = timeIt(3, [&] { basePos = re.match(text).capturedStart(0); });
    const double lib = timeIt(3, [&] {
        pos = ZuFind::find(text, pattern, 0, ZuFind::RegularExpression, &length, nullptr);
    });
    report(QStringLiteral("find regexp absent, %1").arg(label), lib, base,
           pos == basePos ? QString() : QStringLiteral("MISMATCH"));
}

// An expression that backtracks without end: the library stops and says so, the baseline runs
// the same search to its end (kept short enough to end at all).
void benchRunaway()
{
    // A run of 22 letters can be split among the nested repeats in 2^21 = 2097152 ways, and all of
    // them fail at the "b". A line has 24 characters, so the only possible match is the closing
    // "aa" at 100 * 24 = 2400.
    constexpr int Lines = 100; // the baseline needs seconds already
    const QString text = (QString(22, QLatin1Char('a')) + QStringLiteral("b\n")).repeated(Lines)
        + QStringLiteral("aa");
    const QString pattern = QStringLiteral("(a+)+$");
    int length = 0;
    int pos = 0;
    // Run once, like the baseline below, which is far too slow to repeat.
    const double lib = timeIt(1, [&] {
        pos = ZuFind::find(text, pattern, 0, ZuFind::RegularExpression, &length, nullptr);
    });
    // With MultilineOption $ also matches before a newline, but a "b" always stands between the
    // letters and the newline, so this adds no earlier match.
    const QRegularExpression re(pattern,
                                QRegularExpression::UseUnicodePropertiesOption
                                    | QRegularExpression::MultilineOption
                                    | QRegularExpression::CaseInsensitiveOption);
    qsizetype basePos = 0;
    const double base = timeIt(1, [&] { basePos = re.match(text).capturedStart(0); });
    report(QStringLiteral("find runaway expression, %1 lines").arg(Lines), lib, base,
           QStringLiteral("library %1, baseline %2")
               .arg(pos == -1 ? QStringLiteral("stopped") : QString::number(pos))
               .arg(basePos));
}

// Times the ways to replace everything against rebuild() or rebuildRegExp() with the same
// replacement. Most cases report the number of replacements; the edit list and receiver cases also
// check the outcome against the plain baseline.
void benchReplace(const QString &text, const QString &label, bool withWatched,
                  const Material &material)
{
    const QString word = material.word;
    const QString pattern = material.replacePattern;
    const QString by = QStringLiteral("pins");
    int n = 0;
    QString expected;
    const double base = timeIt(3, [&] { expected = rebuild(text, word, by); });
    // The expression baselines below overwrite the expected text, and on a corpus theirs can
    // differ, since they replace "licence" too. The plain result is kept for the checks at the
    // end.
    const QString plainExpected = expected;
    const double lib = timeIt(3, [&] { n = replaceAll(text, word, by, 0, false, nullptr); });
    report(QStringLiteral("replace-all plain, %1").arg(label), lib, base,
           QStringLiteral("%1 replacements").arg(n));

    // Matches do not overlap, so replacing from the end gives the same text and the forward
    // baseline still applies.
    const double libBack =
        timeIt(3, [&] { n = replaceAll(text, word, by, ZuFind::FindBackwards, false, nullptr); });
    report(QStringLiteral("replace-all plain backward, %1").arg(label), libBack, base,
           QStringLiteral("%1 replacements").arg(n));

    const QRegularExpression re(pattern,
                                QRegularExpression::UseUnicodePropertiesOption
                                    | QRegularExpression::CaseInsensitiveOption);
    const double baseRe = timeIt(3, [&] { expected = rebuildRegExp(text, re, by); });
    const double libRe = timeIt(
        3, [&] { n = replaceAll(text, pattern, by, ZuFind::RegularExpression, false, nullptr); });
    report(QStringLiteral("replace-all regexp, %1").arg(label), libRe, baseRe,
           QStringLiteral("%1 replacements").arg(n));

    // The pattern is not put in a group, so it must have no alternation at its top level: in
    // \ba|b\b each \b would belong to one branch only.
    const QRegularExpression wordRe(QStringLiteral("\\b") + pattern + QStringLiteral("\\b"),
                                    QRegularExpression::UseUnicodePropertiesOption
                                        | QRegularExpression::CaseInsensitiveOption);
    const double baseWords = timeIt(3, [&] { expected = rebuildRegExp(text, wordRe, by); });
    const double libWords = timeIt(3, [&] {
        n = replaceAll(text, pattern, by, ZuFind::RegularExpression | ZuFind::WholeWordsOnly, false,
                       nullptr);
    });
    report(QStringLiteral("replace-all regexp whole words, %1").arg(label), libWords, baseWords,
           QStringLiteral("%1 replacements").arg(n));

    // Back to the plain result, because the edit list and receiver cases search for the plain
    // word.
    expected = plainExpected;
    {
        const double libReBack = timeIt(3, [&] {
            n = replaceAll(text, pattern, by, ZuFind::RegularExpression | ZuFind::FindBackwards,
                           false, nullptr);
        });
        report(QStringLiteral("replace-all regexp backward, %1").arg(label), libReBack, baseRe,
               QStringLiteral("%1 replacements").arg(n));
    }
    {
        QString applied;
        // Computing the edits and applying them are timed together, since rebuild() also includes
        // both finding and building.
        const double libEdits = timeIt(
            3, [&] { applied = applyEdits(text, ZuReplace::replaceAllEdits(text, word, by, 0)); });
        report(QStringLiteral("replace-all plain, edit list, %1").arg(label), libEdits, base,
               applied == expected ? QString() : QStringLiteral("MISMATCH"));
    }
    if (withWatched) {
        QString last;
        // A single run, as the receiver reads the text at every step. The run goes forward, so the
        // last span it sees is the replacement and the last length is that of the finished text.
        const double libW = timeIt(1, [&] { n = replaceAll(text, word, by, 0, true, &last); });
        report(QStringLiteral("replace-all plain, receiver, %1").arg(label), libW, base,
               QStringLiteral("%1 replacements%2")
                   .arg(n)
                   .arg(last == QString::number(expected.size()) + by
                            ? QString()
                            : QStringLiteral(" MISMATCH")));
    }
}

// The resident set now, and its peak so far, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident set in pages: 5000 pages of 4096 bytes are
    // 20480000 bytes.
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

qint64 peakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in units of 1024 bytes. The value covers the whole life of the process
    // and never falls.
    return qint64(usage.ru_maxrss) * 1024;
}

int benchMemory(const QString &mode, int mb)
{
    long options = 0;
    QString pattern = QStringLiteral("needle");
    if (mode == QLatin1String("backward")) {
        options = ZuFind::FindBackwards;
    } else if (mode == QLatin1String("regexp-backward")) {
        options = ZuFind::FindBackwards | ZuFind::RegularExpression;
        pattern = QStringLiteral("ne+dle");
    } else if (mode != QLatin1String("plain")) {
        std::fprintf(stderr, "unknown memory case: %s\n", qPrintable(mode));
        return 2;
    }
    // generateText() reserves its buffer up front. If the string grew by reallocation instead, the
    // peak could be raised before the measurement even starts.
    QString text = generateText(qsizetype(mb) * 1000 * 1000);
    // A QChar takes two bytes, so the default of 100 million characters is shown as 200.00 MB of
    // text.
    const double textMb = text.size() * sizeof(QChar) / 1e6;
    // Taken once the text exists, so that the growth is what the replacing needs on top of it.
    const qint64 before = residentBytes();
    int n = 0;
    QElapsedTimer timer;
    timer.start();
    {
        ZuReplace run(pattern, QStringLiteral("pins"), options, nullptr);
        run.setData(text, -1);
        text.clear(); // the run holds the only copy, as an editor's would after handing it over
        run.replace();
        n = run.numReplacements();
    }
    // Read after the block has ended, so the time includes destroying the run; the number of
    // replacements was copied out before that.
    const double ms = timer.nsecsElapsed() / 1e6;
    const double grownMb = (peakResidentBytes() - before) / 1e6;
    std::printf("%-44s library %10.2f MB  text %10.2f MB  ratio %6.2f  %d replacements, %.0f ms\n",
                qPrintable(QStringLiteral("replace-all %1 peak growth, %2 MB").arg(mode).arg(mb)),
                grownMb, textMb, grownMb / textMb, n, ms);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--memory") == 0) {
        return benchMemory(QString::fromLocal8Bit(argv[2]),
                           argc >= 4 ? QString::fromLocal8Bit(argv[3]).toInt() : 100);
    }
    QString corpus;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        // The file name is consumed along with the option, so it is not read as a size. The bound
        // check keeps the increment within the arguments.
        if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            corpus = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        sizes.append(QString::fromLocal8Bit(argv[i]).toInt());
    }
    if (sizes.isEmpty()) {
        sizes = {1, 10};
    }
    // Has to go with the source of the text chosen below: "needle" is planted in generated text,
    // while a corpus is searched for "license".
    const Material material = corpus.isEmpty() ? Material() : corpusMaterial();
    for (int mb : sizes) {
        // A megabyte here is a million characters. The cast comes first so that the product is not
        // computed in int, which 3000 * 1000 * 1000 would overflow.
        const qsizetype size = qsizetype(mb) * 1000 * 1000;
        const QString text = corpus.isEmpty() ? generateText(size) : corpusText(corpus, size);
        // Besides an unreadable or empty file, a size of 0 ends here too, and toInt() gives 0 for
        // an argument that is not a number.
        if (text.isEmpty()) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(corpus));
            return 2;
        }
        const QString label =
            QStringLiteral("%1 MB%2").arg(mb).arg(corpus.isEmpty() ? "" : " corpus");
        benchFind(text, label, material);
        benchWholeWords(text, label, material);
        benchAbsent(text, label, material);
        // The receiver case is left out above 4 MB; with the default sizes it runs for 1 and not
        // for 10.
        benchReplace(text, label, mb <= 4, material);
    }
    // Builds its own text, so it runs once, whatever the sizes and the corpus.
    benchRunaway();
    return 0;
}
