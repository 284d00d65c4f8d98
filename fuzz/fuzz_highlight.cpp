// SPDX-License-Identifier: MIT
// The word finder and the highlighter's slicing on arbitrary text: a document, short or with one
// long block, edited at random while rechecks (language, ignored words, rehighlight, on and off)
// and half-done slices come in between. When the highlighter is done, every mark lies inside its
// block's text, covers a whole word, and the speller rejects that word; and the marks are exactly
// those a highlighter made afresh for the same text puts.

#include "fuzzcommon.h"
#include "fuzzenv.h"

#include <quillet/highlighter.h>
#include <quillet/speller.h>

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <memory>

namespace {

// Longer than the piece in which the highlighter checks long blocks.
constexpr int longBlockChars = 9000;
// However slow the sanitizers make it, a check ends within this.
constexpr qint64 checkTimeoutMs = 8000;

// Words right and wrong in both languages, addresses, acronyms, words with digits, combining
// marks and joiners on their own and inside words, letters outside the BMP.
const char16_t *const tokens[] = {u"the",
                                  u"teh",
                                  u"house",
                                  u"hsoue",
                                  u"Haus",
                                  u"Hasu",
                                  u"don't",
                                  u"isn\u2019t",
                                  u"NASA",
                                  u"x86",
                                  u"http://wrnog.c",
                                  u"a@wrnog.de",
                                  u"www.qq",
                                  u"wrnog",
                                  u"stra\u00dfe",
                                  u"caf\u00e9",
                                  u"cafe\u0301",
                                  u"\u0301",
                                  u"\u200d",
                                  u"\u200b",
                                  u"\U0001D400bc",
                                  u"I",
                                  u"A",
                                  u"zz-top"};
const char16_t separators[] = {u' ',      u' ',      u'\n', u',',  u'.',      u'\t',
                               u'\u00a0', u'\u2028', u'-',  u'\'', u'\u3000', u'_'};

QString fuzzWords(FuzzedDataProvider &fdp, int maxPieces)
{
    constexpr size_t tokenCount = sizeof(tokens) / sizeof(tokens[0]);
    constexpr size_t separatorCount = sizeof(separators) / sizeof(separators[0]);
    const int pieces = fdp.ConsumeIntegralInRange<int>(0, maxPieces);
    QString s;
    for (int i = 0; i < pieces && fdp.remaining_bytes() > 0; ++i) {
        const uint8_t b = fdp.ConsumeIntegral<uint8_t>();
        if (b < 160) {
            s += QString::fromUtf16(tokens[b % tokenCount]);
        } else {
            s += QChar(separators[b % separatorCount]);
        }
    }
    return s;
}

// A long block: the text repeated into one paragraph.
QString longBlock(const QString &text)
{
    QString piece = text;
    piece.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (piece.isEmpty()) {
        piece = QStringLiteral("teh house ");
    }
    QString out;
    while (out.size() < longBlockChars) {
        out += piece;
        out += QLatin1Char(' ');
    }
    return out;
}

bool waitUntilChecked(const Quillet::Highlighter &h)
{
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::processEvents();
    while (!h.isCheckingComplete() && timer.elapsed() < checkTimeoutMs) {
        QCoreApplication::processEvents();
    }
    return h.isCheckingComplete();
}

struct Mark
{
    int block;
    int start;
    int length;
    bool operator==(const Mark &o) const
    {
        return block == o.block && start == o.start && length == o.length;
    }
};

// The marks @p h shows on @p doc; with no highlighter, the spell-check underlines set as formats
// of the document, of which there must be none either way.
QList<Mark> marksOf(const QTextDocument *doc, const Quillet::Highlighter *h = nullptr)
{
    QList<Mark> out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto formats = h ? h->misspelledRanges(b) : b.layout()->formats();
        for (const QTextLayout::FormatRange &r : formats) {
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline) {
                out.append(Mark {b.blockNumber(), r.start, r.length});
            }
        }
    }
    return out;
}

bool isWordBoundary(const QString &text, int position)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

void checkMark(const QTextDocument *doc, const Mark &m, const Quillet::Speller &speller)
{
    const QString text = doc->findBlockByNumber(m.block).text();
    FUZZ_CHECK(m.start >= 0 && m.length > 0 && m.start + m.length <= text.size());
    FUZZ_CHECK(isWordBoundary(text, m.start) && isWordBoundary(text, m.start + m.length));
    const QString word = text.mid(m.start, m.length);
    for (const QChar c : word) {
        FUZZ_CHECK(!c.isSpace());
    }
    FUZZ_CHECK(speller.isMisspelled(word));
}

QString documentText(const QTextDocument *doc)
{
    QStringList blocks;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        blocks.append(b.text());
    }
    return blocks.join(QLatin1Char('\n'));
}

void edit(FuzzedDataProvider &fdp, QTextEdit &edit, Quillet::Highlighter &h, QString &language,
          bool &active)
{
    QTextDocument *doc = edit.document();
    const int length = doc->characterCount() - 1;
    QTextCursor c(doc);
    switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
    case 0:
        c.setPosition(fdp.ConsumeIntegralInRange<int>(0, length));
        c.insertText(fuzzWords(fdp, 6));
        break;
    case 1: {
        const int from = fdp.ConsumeIntegralInRange<int>(0, length);
        c.setPosition(from);
        c.setPosition(qMin(length, from + fdp.ConsumeIntegralInRange<int>(0, 40)),
                      QTextCursor::KeepAnchor);
        c.removeSelectedText();
        break;
    }
    case 2:
        // Whatever the slices manage in one turn of the event loop.
        QCoreApplication::processEvents();
        break;
    case 3:
        h.ignoreWord(QString::fromUtf16(tokens[fdp.ConsumeIntegralInRange<size_t>(0, 5)]));
        break;
    case 4:
        language =
            language == QLatin1String("en_US") ? QStringLiteral("de_DE") : QStringLiteral("en_US");
        h.setCurrentLanguage(language);
        break;
    case 5:
        h.rehighlight();
        break;
    default:
        active = !active;
        h.setActive(active);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Ignored words stay in memory; the configuration goes nowhere near the user's.
    useTemporaryConfiguration("fuzz-highlight");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication("fuzz_highlight");

    FuzzedDataProvider fdp(data, size);
    QString language = fdp.ConsumeBool() ? QStringLiteral("de_DE") : QStringLiteral("en_US");
    const bool shown = fdp.ConsumeBool();
    const bool oneLongBlock = fdp.ConsumeBool();
    QString text = fuzzWords(fdp, 120);
    if (oneLongBlock) {
        text = longBlock(text);
    }

    QTextEdit edited;
    edited.resize(300, 200);
    if (shown) {
        edited.show();
    }
    edited.setPlainText(text);
    auto h = std::make_unique<Quillet::Highlighter>(&edited, QColor());
    h->setCurrentLanguage(language);
    bool active = true;
    const int steps = fdp.ConsumeIntegralInRange<int>(0, 10);
    for (int i = 0; i < steps && fdp.remaining_bytes() > 0; ++i) {
        edit(fdp, edited, *h, language, active);
    }
    FUZZ_CHECK(waitUntilChecked(*h));

    FUZZ_CHECK(marksOf(edited.document()).isEmpty());
    const QList<Mark> marks = marksOf(edited.document(), h.get());
    if (!active) {
        FUZZ_CHECK(marks.isEmpty());
    }
    const Quillet::Speller speller(language);
    for (const Mark &m : marks) {
        checkMark(edited.document(), m, speller);
    }

    QTextEdit fresh;
    fresh.setPlainText(documentText(edited.document()));
    FUZZ_CHECK(fresh.document()->blockCount() == edited.document()->blockCount());
    Quillet::Highlighter freshHighlighter(&fresh, QColor());
    freshHighlighter.setCurrentLanguage(language);
    freshHighlighter.setActive(active);
    FUZZ_CHECK(waitUntilChecked(freshHighlighter));
    FUZZ_CHECK(marksOf(fresh.document(), &freshHighlighter) == marks);

    // Detaching takes every mark and result with it.
    h.reset();
    FUZZ_CHECK(marksOf(edited.document()).isEmpty());
    for (QTextBlock b = edited.document()->begin(); b.isValid(); b = b.next()) {
        FUZZ_CHECK(!b.userData());
    }
    return 0;
}
