// SPDX-License-Identifier: MIT
#ifndef PARLO_TESTS_LISTFIXTURE_H
#define PARLO_TESTS_LISTFIXTURE_H

#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

// Documents written as one token per block: "p" a plain paragraph, "a1" an item of list a at
// indent 1, "b2" an item of list b at indent 2; a trailing "e" leaves the block empty. Lists are
// named by order of first appearance, so equal descriptions mean equal grouping.
namespace ListFixture {

inline void build(QTextDocument *document, const QString &description,
                  QTextListFormat::Style style = QTextListFormat::ListDecimal)
{
    document->clear();
    QTextCursor cursor(document);
    QHash<QChar, QTextList *> lists;
    const QStringList tokens = description.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (i > 0) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        if (!token.endsWith(QLatin1Char('e'))) {
            cursor.insertText(QStringLiteral("item%1").arg(i));
        }
        if (token.startsWith(QLatin1Char('p'))) {
            continue;
        }
        const QChar name = token.at(0);
        if (QTextList *list = lists.value(name)) {
            list->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(style);
            format.setIndent(token.mid(1, 1).toInt());
            lists.insert(name, cursor.createList(format));
        }
    }
}

inline QString describe(const QTextDocument *document)
{
    QStringList tokens;
    QHash<const QTextList *, QChar> names;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextList *list = block.textList();
        if (!list) {
            tokens << QStringLiteral("p");
            continue;
        }
        if (!names.contains(list)) {
            names.insert(list, QChar(char16_t(u'a' + names.size())));
        }
        tokens << names.value(list) + QString::number(list->format().indent());
    }
    return tokens.join(QLatin1Char(' '));
}

// Where lists are well formed: consecutive items of one depth (only deeper items between) share a
// list, and items parted by a shallower item or a plain paragraph do not. Empty when sound, else
// the first fault.
inline QString wellFormedFault(const QTextDocument *document)
{
    // The list last seen at each depth in the current run of list blocks.
    QList<const QTextList *> openAtDepth;
    QHash<const QTextList *, bool> closed;
    int number = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++number) {
        const QTextList *list = block.textList();
        if (!list) {
            for (const QTextList *open : std::as_const(openAtDepth)) {
                closed.insert(open, true);
            }
            openAtDepth.clear();
            continue;
        }
        const int depth = list->format().indent();
        if (depth < 1) {
            return QStringLiteral("block %1: list with indent %2").arg(number).arg(depth);
        }
        while (openAtDepth.size() > depth) {
            closed.insert(openAtDepth.takeLast(), true);
        }
        while (openAtDepth.size() < depth) {
            openAtDepth.append(nullptr);
        }
        const QTextList *open = openAtDepth.at(depth - 1);
        if (open && open != list) {
            return QStringLiteral("block %1: same-depth items in two lists").arg(number);
        }
        if (!open && closed.value(list)) {
            return QStringLiteral("block %1: list continues across a break").arg(number);
        }
        openAtDepth[depth - 1] = list;
    }
    return QString();
}

} // namespace ListFixture

#endif
