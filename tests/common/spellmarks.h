// SPDX-License-Identifier: MIT
#ifndef PARLO_TESTS_SPELLMARKS_H
#define PARLO_TESTS_SPELLMARKS_H

#include <quillet/highlighter.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

// The spelling marks shown on @p doc: those of the highlighters attached to it, wherever they
// live (an edit, a decorator, the document itself), and none set as formats of the document.
inline QList<const Quillet::Highlighter *> highlightersOf(const QTextDocument *doc)
{
    QList<const Quillet::Highlighter *> out;
    QList<const QObject *> owners {doc};
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget *w : widgets) {
        owners.append(w);
    }
    for (const QObject *owner : std::as_const(owners)) {
        const auto found = owner->findChildren<Quillet::Highlighter *>();
        for (const Quillet::Highlighter *h : found) {
            if (h->document() == doc && !out.contains(h)) {
                out.append(h);
            }
        }
    }
    return out;
}

// The spelling marks of @p block, by every highlighter in @p highlighters.
inline QList<QTextLayout::FormatRange>
spellMarks(const QList<const Quillet::Highlighter *> &highlighters, const QTextBlock &block)
{
    QList<QTextLayout::FormatRange> out;
    for (const Quillet::Highlighter *h : highlighters) {
        out += h->misspelledRanges(block);
    }
    return out;
}

// Spell-check underlines set as formats of the document's layouts: none, whatever marks.
inline int spellFormatsInLayouts(const QTextDocument *doc)
{
    int n = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const auto formats = b.layout()->formats();
        for (const QTextLayout::FormatRange &r : formats) {
            n += r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
        }
    }
    return n;
}

#endif
