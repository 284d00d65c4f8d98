// SPDX-License-Identifier: MIT
#include "zufontsizeaction.h"
#include "zuselectaction_p.h"

#include <algorithm>

namespace {
// Past three digits a "size" is a typing slip, not a wish.
constexpr int MinimumSize = 1;
constexpr int MaximumSize = 999;

// Must stay in ascending order, because indexOfSize searches the list with lower_bound.
QList<int> usualSizes()
{
    return {6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72};
}
} // namespace

// Keeps the sizes as numbers beside the texts shown by the action. Entry i of sizes is the text of
// item i, so an index from the action is valid in both; showSizes has to run after each change of
// sizes to keep it so.
class ZuFontSizeActionPrivate : public ZuSelectActionPrivate
{
public:
    explicit ZuFontSizeActionPrivate(ZuFontSizeAction *q)
        : ZuSelectActionPrivate(q)
    { }

    void acceptTypedText(const QString &text) override;
    void showSizes();
    // Adds @p size to the list if needed; returns its index.
    int indexOfSize(int size);

    QList<int> sizes = usualSizes();
    Q_DECLARE_PUBLIC(ZuFontSizeAction)
};

void ZuFontSizeActionPrivate::acceptTypedText(const QString &text)
{
    bool ok = false;
    // The whole text has to be a number: " 12 " gives 12, while "12pt", "12.5" and an empty text
    // leave ok false.
    const int size = text.trimmed().toInt(&ok);
    if (!ok || size < MinimumSize || size > MaximumSize) {
        // Not a size: show the current one again instead of the typing.
        showCurrentInComboBoxes();
        return;
    }
    userPicked(indexOfSize(size));
}

void ZuFontSizeActionPrivate::showSizes()
{
    Q_Q(ZuFontSizeAction);
    QStringList texts;
    texts.reserve(sizes.size());
    for (int size : std::as_const(sizes)) {
        texts.append(QString::number(size));
    }
    q->setItems(texts);
}

int ZuFontSizeActionPrivate::indexOfSize(int size)
{
    // For a new size 15 the search stops at 16, so 15 goes in at index 9 of the initial list,
    // between 14 and 16. A size above the largest, such as 100, is appended at index 23.
    const auto it = std::lower_bound(sizes.begin(), sizes.end(), size);
    // Taken before the insertion, which invalidates the iterator.
    const int index = int(it - sizes.begin());
    if (it == sizes.end() || *it != size) {
        sizes.insert(index, size);
        showSizes();
    }
    return index;
}

ZuFontSizeAction::ZuFontSizeAction(QObject *parent)
    : ZuFontSizeAction(QIcon(), QString(), parent)
{ }

ZuFontSizeAction::ZuFontSizeAction(const QString &text, QObject *parent)
    : ZuFontSizeAction(QIcon(), text, parent)
{ }

ZuFontSizeAction::ZuFontSizeAction(const QIcon &icon, const QString &text, QObject *parent)
    : ZuSelectAction(*new ZuFontSizeActionPrivate(this), icon, text, parent)
{
    Q_D(ZuFontSizeAction);
    setEditable(true);
    d->showSizes();
    // The index is turned back into a number through sizes; value() gives 0 for an index outside
    // the list.
    connect(this, &ZuSelectAction::indexTriggered, this,
            [d, this](int index) { Q_EMIT fontSizeChanged(d->sizes.value(index)); });
}

ZuFontSizeAction::~ZuFontSizeAction() = default;

void ZuFontSizeAction::setFontSize(int size)
{
    Q_D(ZuFontSizeAction);
    if (size < MinimumSize || size > MaximumSize) {
        setCurrentItem(-1);
        return;
    }
    setCurrentItem(d->indexOfSize(size));
}

int ZuFontSizeAction::fontSize() const
{
    // An empty text does not convert, which gives the 0 for no current size.
    return currentText().toInt();
}
