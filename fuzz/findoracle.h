// SPDX-License-Identifier: MIT
#ifndef PARLO_FINDORACLE_H
#define PARLO_FINDORACLE_H

// A second account of what the engine's matcher finds, written the straightforward way on Qt's
// own searches (QString::indexOf / lastIndexOf, QRegularExpression::match / globalMatch), for
// the fuzz targets to compare with. Where the engine deliberately differs from what these give,
// the oracle says it cannot tell (valid() is false) rather than guess.

#include <zufind.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringView>

class FindOracle
{
public:
    FindOracle(const QString &text, const QString &pattern, long options)
        : m_text(text)
        , m_pattern(pattern)
        , m_options(options)
    {
        if (options & ZuFind::RegularExpression) {
            prepareExpression();
        }
    }

    bool valid() const { return m_valid; }

    // The match a search from @p index finds, or -1; as ZuFind::find counts the start.
    int search(int index, int *length) const
    {
        *length = 0;
        if (!(m_options & ZuFind::RegularExpression)) {
            return (m_options & ZuFind::FindBackwards) ? plainBackward(index, length)
                                                       : plainForward(index, length);
        }
        if (!m_expressionValid) {
            return -1;
        }
        return (m_options & ZuFind::FindBackwards) ? expressionBackward(index, length)
                                                   : expressionForward(index, length);
    }

    // The positions a find object reports stepping from @p start (-1: the start, or the end
    // backwards), at most @p steps of them.
    QList<int> steps(int start, int steps) const
    {
        const bool backwards = m_options & ZuFind::FindBackwards;
        QList<int> found;
        int index = start == -1 ? (backwards ? int(m_text.size()) : 0) : start;
        while (found.size() < steps) {
            int length = 0;
            const int pos = search(index, &length);
            if (pos < 0) {
                break;
            }
            found.append(pos);
            if (backwards && pos == 0) {
                break;
            }
            index = pos + (backwards ? -1 : 1);
        }
        return found;
    }

private:
    static bool isWord(char32_t c)
    {
        switch (QChar::category(c)) {
        case QChar::Number_DecimalDigit:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            return true;
        default:
            return QChar::isLetter(c) || c == U'_';
        }
    }

    // The neighbours as whole code points (a lone surrogate reads as U+FFFD, no word either).
    bool isWholeWord(qsizetype pos, qsizetype length) const
    {
        if (!(m_options & ZuFind::WholeWordsOnly)) {
            return true;
        }
        if (pos > 0) {
            const QList<uint> before =
                QStringView(m_text)
                    .mid(std::max<qsizetype>(pos - 2, 0), std::min<qsizetype>(pos, 2))
                    .toUcs4();
            if (isWord(before.constLast())) {
                return false;
            }
        }
        const qsizetype end = pos + length;
        return end >= m_text.size() || !isWord(QStringView(m_text).mid(end, 2).toUcs4().first());
    }

    Qt::CaseSensitivity cs() const
    {
        return (m_options & ZuFind::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    }

    int plainForward(int from, int *length) const
    {
        if (from > m_text.size()) {
            return -1;
        }
        for (;;) {
            const qsizetype pos = m_text.indexOf(m_pattern, from, cs());
            if (pos < 0) {
                return -1;
            }
            if (isWholeWord(pos, m_pattern.size())) {
                *length = int(m_pattern.size());
                return int(pos);
            }
            from = int(pos) + 1;
        }
    }

    int plainBackward(int from, int *length) const
    {
        for (;;) {
            from = std::min(from, int(std::max<qsizetype>(m_text.size() - m_pattern.size(), 0)));
            if (from < 0) {
                return -1;
            }
            const qsizetype pos = m_text.lastIndexOf(m_pattern, from, cs());
            if (pos < 0) {
                return -1;
            }
            if (isWholeWord(pos, m_pattern.size())) {
                *length = int(m_pattern.size());
                return int(pos);
            }
            from = int(pos) - 1;
        }
    }

    void prepareExpression()
    {
        const bool anchored = m_pattern.startsWith(u'^') || m_pattern.endsWith(u'$');
        const bool wholeWords = !anchored && (m_options & ZuFind::WholeWordsOnly);
        QRegularExpression::PatternOptions po = QRegularExpression::UseUnicodePropertiesOption;
        if (anchored) {
            po |= QRegularExpression::MultilineOption;
        }
        if (!(m_options & ZuFind::CaseSensitive)) {
            po |= QRegularExpression::CaseInsensitiveOption;
        }
        // Every line end counts; PCRE2's \b counts other characters than the engine's word
        // characters (combining marks, numbers that are no decimal digits): texts with them
        // are not judged when whole words are asked for.
        const QString source = QStringLiteral("(*ANY)")
            + (wholeWords ? QStringLiteral("\\b(?:") + m_pattern + QStringLiteral("\\E)\\b")
                          : m_pattern);
        m_expression = QRegularExpression(source, po);
        m_expressionValid = m_expression.isValid() && QRegularExpression(m_pattern, po).isValid();
        // Lone surrogates stand as U+FFFD, which keeps every position.
        m_subject = m_text;
        for (qsizetype i = 0; i < m_subject.size(); ++i) {
            const QChar c = m_subject.at(i);
            if (c.isHighSurrogate() && i + 1 < m_subject.size()
                && m_subject.at(i + 1).isLowSurrogate()) {
                ++i;
            } else if (c.isSurrogate()) {
                m_subject[i] = QChar(QChar::ReplacementCharacter);
            }
        }
        if (wholeWords) {
            for (const QChar c : std::as_const(m_subject)) {
                const QChar::Category cat = c.category();
                if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining
                    || cat == QChar::Mark_Enclosing || cat == QChar::Number_Other
                    || cat == QChar::Number_Letter) {
                    m_valid = false;
                }
            }
        }
        // Qt reads an attempt that ran into PCRE2's limits as "no match"; the engine says the
        // expression is too complex. Where that can happen, there is nothing to compare.
        if (m_expressionValid && attemptMeetsLimits(source, po)) {
            m_valid = false;
        }
        if (m_expressionValid) {
            QRegularExpressionMatchIterator it = m_expression.globalMatch(m_subject);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                m_global.append({m.capturedStart(0), m.capturedLength(0)});
            }
        }
    }

    // Whether an attempt at any start, plain or as the retry after an empty match, ends in an
    // error under the limits QRegularExpression runs with (PCRE2's defaults, a 512 KiB JIT
    // stack).
    bool attemptMeetsLimits(const QString &source, QRegularExpression::PatternOptions po) const
    {
        uint32_t flags = PCRE2_UTF | PCRE2_UCP;
        if (po & QRegularExpression::MultilineOption) {
            flags |= PCRE2_MULTILINE;
        }
        if (po & QRegularExpression::CaseInsensitiveOption) {
            flags |= PCRE2_CASELESS;
        }
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        pcre2_code *code =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.utf16()), PCRE2_SIZE(source.size()),
                          flags, &error, &errorOffset, nullptr);
        if (!code) {
            return false;
        }
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        pcre2_match_data *data = pcre2_match_data_create_from_pattern(code, nullptr);
        pcre2_match_context *context = pcre2_match_context_create(nullptr);
        pcre2_jit_stack *stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
        pcre2_jit_stack_assign(context, nullptr, stack);
        bool met = false;
        const auto subject = reinterpret_cast<PCRE2_SPTR>(m_subject.utf16());
        for (qsizetype p = 0; p <= m_subject.size() && !met; ++p) {
            for (const uint32_t retry : {uint32_t(0), uint32_t(PCRE2_NOTEMPTY_ATSTART)}) {
                const int rc = pcre2_match(code, subject, PCRE2_SIZE(m_subject.size()),
                                           PCRE2_SIZE(p), PCRE2_ANCHORED | retry, data, context);
                met =
                    met || (rc < 0 && rc != PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_BADUTFOFFSET);
            }
        }
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
        pcre2_code_free(code);
        return met;
    }

    int expressionForward(int from, int *length) const
    {
        // Never from inside a surrogate pair: from after it.
        if (from > 0 && from < m_subject.size() && m_subject.at(from).isLowSurrogate()
            && m_subject.at(from - 1).isHighSurrogate()) {
            ++from;
        }
        const QRegularExpressionMatch m = m_expression.match(m_subject, from);
        if (!m.hasMatch()) {
            return -1;
        }
        *length = int(m.capturedLength(0));
        return int(m.capturedStart(0));
    }

    // As QString::lastIndexOf: the last match of a global match that starts at or before from.
    int expressionBackward(int from, int *length) const
    {
        const qsizetype end = from < 0 ? m_subject.size() + from + 1 : qsizetype(from) + 1;
        int found = -1;
        for (const auto &[start, len] : m_global) {
            if (start >= end) {
                break;
            }
            found = int(start);
            *length = int(len);
        }
        return found;
    }

    const QString m_text;
    const QString m_pattern;
    const long m_options;
    bool m_valid = true;
    bool m_expressionValid = false;
    QRegularExpression m_expression;
    QString m_subject;
    QList<std::pair<qsizetype, qsizetype>> m_global;
};

#endif
