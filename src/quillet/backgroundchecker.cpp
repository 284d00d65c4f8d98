// SPDX-License-Identifier: MIT
#include <quillet/backgroundchecker.h>
#include <quillet/speller.h>

#include "wordfinder_p.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

namespace Quillet {

class BackgroundCheckerPrivate
{
    Q_DECLARE_PUBLIC(BackgroundChecker)
public:
    BackgroundCheckerPrivate(BackgroundChecker *q, const QString &language)
        : q_ptr(q)
        , speller(language)
    { }

    enum class Step { Found, End, Paused };

    void reset();
    Step findNext(const QElapsedTimer &slice);
    bool nextParagraph();
    int pieceEnd(int start, int limit) const;
    void walk();
    int correctedPosition(int originalPosition) const
    {
        return originalPosition - copiedUpTo + int(corrected.size());
    }

    BackgroundChecker *const q_ptr;
    Speller speller;

    // The buffer is the corrected prefix followed by the original from copiedUpTo on.
    QString original;
    QString corrected;
    int copiedUpTo = 0;

    // The paragraph being walked, in original positions.
    int paraStart = 0;
    int paraEnd = -1;
    int correctedParaStart = 0;
    QList<WordRange> words;
    int wordIndex = 0;

    int currentStart = -1; // original position of the current misspelling
    QString currentWord;

    bool inWalk = false;
    bool continueRequested = false;
    bool stopped = false;
    // Goes on with a walk that used up its slice, on the next turn of the event loop.
    QTimer resume;
};

namespace {
// The longest a walk keeps the event loop waiting: well under the 50 ms at which a user feels
// the window stall, and long enough that going back to the loop in between costs little.
constexpr int sliceBudgetMs = 20;

// Finding the words of a paragraph is done in one go: a 1 MB paragraph takes about 40 ms. In
// pieces of this size it takes well under a millisecond, far within a slice.
constexpr int maxPieceLength = 16384;

bool isParagraphSeparator(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}
} // namespace

void BackgroundCheckerPrivate::reset()
{
    corrected.clear();
    copiedUpTo = 0;
    paraStart = 0;
    paraEnd = -1;
    correctedParaStart = 0;
    words.clear();
    wordIndex = 0;
    currentStart = -1;
    currentWord.clear();
    stopped = false;
    resume.stop();
}

// Moves on to the next paragraph, or to the next piece of a long one.
bool BackgroundCheckerPrivate::nextParagraph()
{
    const int n = int(original.size());
    if (paraEnd >= n) {
        return false;
    }
    // A piece of a paragraph ends before a word, a paragraph at its separator.
    paraStart = paraEnd < 0 ? 0 : paraEnd + (isParagraphSeparator(original.at(paraEnd)) ? 1 : 0);
    const int limit = qMin(n, paraStart + maxPieceLength);
    paraEnd = paraStart;
    while (paraEnd < limit && !isParagraphSeparator(original.at(paraEnd))) {
        ++paraEnd;
    }
    if (paraEnd == limit && limit < n && !isParagraphSeparator(original.at(limit))) {
        paraEnd = pieceEnd(paraStart, limit);
    }
    correctedParaStart = correctedPosition(paraStart);
    words = findWords(original.mid(paraStart, paraEnd - paraStart));
    wordIndex = 0;
    return true;
}

// Cuts a long paragraph after its last space before @p limit, so that no word is split (a run
// without spaces that long is no word; it is cut where it is).
int BackgroundCheckerPrivate::pieceEnd(int start, int limit) const
{
    int cut = limit;
    while (cut > start && !original.at(cut - 1).isSpace()) {
        --cut;
    }
    return cut > start ? cut : limit;
}

BackgroundCheckerPrivate::Step BackgroundCheckerPrivate::findNext(const QElapsedTimer &slice)
{
    currentStart = -1;
    currentWord.clear();
    if (!speller.isValid()) {
        return Step::End;
    }
    for (;;) {
        while (wordIndex < words.size()) {
            if (slice.hasExpired(sliceBudgetMs)) {
                return Step::Paused;
            }
            const WordRange w = words.at(wordIndex++);
            const QString word = original.mid(paraStart + w.start, w.length);
            if (speller.isMisspelled(word)) {
                currentStart = paraStart + w.start;
                currentWord = word;
                return Step::Found;
            }
        }
        if (slice.hasExpired(sliceBudgetMs)) {
            return Step::Paused;
        }
        if (!nextParagraph()) {
            return Step::End;
        }
    }
}

// Walks to the next misspelling within one slice of time; what is left goes on from the event
// loop, so a long stretch of good words never freezes the window.
void BackgroundCheckerPrivate::walk()
{
    Q_Q(BackgroundChecker);
    if (inWalk) {
        // Called from a receiver: go on when it returns.
        continueRequested = true;
        return;
    }
    resume.stop();
    const QPointer<BackgroundChecker> guard(q);
    inWalk = true;
    QElapsedTimer slice;
    slice.start();
    do {
        continueRequested = false;
        if (stopped) {
            break;
        }
        const Step step = findNext(slice);
        if (step == Step::Paused) {
            resume.start();
            break;
        }
        if (step == Step::Found) {
            Q_EMIT q->misspelling(currentWord, correctedPosition(currentStart));
        } else {
            Q_EMIT q->done();
            break;
        }
        if (!guard) {
            return;
        }
    } while (continueRequested);
    if (guard) {
        inWalk = false;
    }
}

BackgroundChecker::BackgroundChecker(QObject *parent)
    : BackgroundChecker(QString(), parent)
{ }

BackgroundChecker::BackgroundChecker(const QString &language, QObject *parent)
    : QObject(parent)
    , d_ptr(new BackgroundCheckerPrivate(this, language))
{
    Q_D(BackgroundChecker);
    d->resume.setSingleShot(true);
    d->resume.setInterval(0);
    connect(&d->resume, &QTimer::timeout, this, [d] { d->walk(); });
}

BackgroundChecker::~BackgroundChecker() = default;

void BackgroundChecker::setText(const QString &text)
{
    Q_D(BackgroundChecker);
    d->original = text;
    d->reset();
}

QString BackgroundChecker::text() const
{
    Q_D(const BackgroundChecker);
    return d->corrected + QStringView(d->original).mid(d->copiedUpTo);
}

void BackgroundChecker::changeLanguage(const QString &language)
{
    Q_D(BackgroundChecker);
    d->speller.setLanguage(language);
}

QString BackgroundChecker::language() const
{
    Q_D(const BackgroundChecker);
    return d->speller.language();
}

bool BackgroundChecker::isValid() const
{
    Q_D(const BackgroundChecker);
    return d->speller.isValid();
}

Speller &BackgroundChecker::speller()
{
    Q_D(BackgroundChecker);
    return d->speller;
}

void BackgroundChecker::start()
{
    Q_D(BackgroundChecker);
    const QString text = this->text();
    d->original = text;
    d->reset();
    d->walk();
}

void BackgroundChecker::continueChecking()
{
    Q_D(BackgroundChecker);
    d->stopped = false;
    d->walk();
}

void BackgroundChecker::recheckCurrent()
{
    Q_D(BackgroundChecker);
    if (d->currentStart >= 0 && d->wordIndex > 0) {
        --d->wordIndex;
    }
    d->stopped = false;
    d->walk();
}

void BackgroundChecker::stop()
{
    Q_D(BackgroundChecker);
    d->stopped = true;
    d->resume.stop();
}

QString BackgroundChecker::currentWord() const
{
    Q_D(const BackgroundChecker);
    return d->currentWord;
}

int BackgroundChecker::currentPosition() const
{
    Q_D(const BackgroundChecker);
    return d->currentStart < 0 ? -1 : d->correctedPosition(d->currentStart);
}

QString BackgroundChecker::currentContext(int *wordOffset) const
{
    Q_D(const BackgroundChecker);
    if (d->currentStart < 0) {
        if (wordOffset) {
            *wordOffset = -1;
        }
        return QString();
    }
    // The paragraph as corrected so far.
    QString para;
    if (d->copiedUpTo > d->paraStart) {
        para = d->corrected.mid(d->correctedParaStart)
            + QStringView(d->original).mid(d->copiedUpTo, d->paraEnd - d->copiedUpTo);
    } else {
        para = d->original.mid(d->paraStart, d->paraEnd - d->paraStart);
    }
    int offset = d->correctedPosition(d->currentStart) - d->correctedParaStart;
    // The sentence that holds the word.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, para);
    finder.setPosition(offset);
    int begin = finder.isAtBoundary() ? offset : int(finder.toPreviousBoundary());
    finder.setPosition(offset + int(d->currentWord.size()));
    int end = finder.isAtBoundary() ? int(finder.position()) : int(finder.toNextBoundary());
    if (begin < 0) {
        begin = 0;
    }
    if (end < 0) {
        end = int(para.size());
    }
    // A very long sentence is cut around the word.
    constexpr int around = 120;
    begin = qMax(begin, offset - around);
    end = qMin(end, offset + int(d->currentWord.size()) + around);
    if (wordOffset) {
        *wordOffset = offset - begin;
    }
    return para.mid(begin, end - begin);
}

void BackgroundChecker::replace(const QString &newWord)
{
    Q_D(BackgroundChecker);
    if (d->currentStart < 0) {
        return;
    }
    d->corrected += QStringView(d->original).mid(d->copiedUpTo, d->currentStart - d->copiedUpTo);
    d->corrected += newWord;
    d->copiedUpTo = d->currentStart + int(d->currentWord.size());
    d->currentStart = -1;
    d->currentWord.clear();
}

bool BackgroundChecker::checkWord(const QString &word) const
{
    Q_D(const BackgroundChecker);
    return d->speller.isCorrect(word);
}

QStringList BackgroundChecker::suggest(const QString &word) const
{
    Q_D(const BackgroundChecker);
    return d->speller.suggest(word);
}

bool BackgroundChecker::addWordToPersonal(const QString &word)
{
    Q_D(BackgroundChecker);
    return d->speller.addToPersonal(word);
}

bool BackgroundChecker::ignoreWord(const QString &word)
{
    Q_D(BackgroundChecker);
    return d->speller.addToSession(word);
}

} // namespace Quillet
