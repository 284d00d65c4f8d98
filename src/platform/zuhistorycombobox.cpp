// SPDX-License-Identifier: MIT
#include "zuhistorycombobox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringListModel>

// Keeps the rows of a combo box as a history, most recent first, and feeds a separate word list to
// its completer. Changes of the rows run inside keepingEditText, which silences the line edit and
// puts its text back; the word list is updated afterwards. The two lists can differ: an entry
// pushed out by maxCount() is still offered as a completion, whereas removeFromHistory and
// clearHistory take entries out of both.
class ZuHistoryComboBoxPrivate
{
public:
    explicit ZuHistoryComboBoxPrivate(ZuHistoryComboBox *q)
        : q_ptr(q)
    { }

    void init();
    void addCompletionWord(const QString &word);
    // Runs a change of the list without touching the text in the edit field.
    template<typename F> void keepingEditText(F change);

    ZuHistoryComboBox *const q_ptr;
    QStringListModel *completionModel = nullptr;
    QCompleter *completer = nullptr;
    Q_DECLARE_PUBLIC(ZuHistoryComboBox)
};

void ZuHistoryComboBoxPrivate::init()
{
    Q_Q(ZuHistoryComboBox);
    q->setEditable(true);
    q->setInsertPolicy(QComboBox::NoInsert);
    // The model and the completer are children of the combo box, which deletes them; the pointers
    // here do not own them.
    completionModel = new QStringListModel(q);
    completer = new QCompleter(completionModel, q);
    // A pop-up rather than inline completion: inline completion would change the edit text
    // (and so editTextChanged) while the user is still typing.
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    q->setCompleter(completer);
}

void ZuHistoryComboBoxPrivate::addCompletionWord(const QString &word)
{
    QStringList words = completionModel->stringList();
    if (!words.contains(word)) {
        words.append(word);
        completionModel->setStringList(words);
    }
}

template<typename F> void ZuHistoryComboBoxPrivate::keepingEditText(F change)
{
    Q_Q(ZuHistoryComboBox);
    QLineEdit *edit = q->lineEdit();
    // A combo box that was made non-editable has no line edit, and so no text to keep.
    if (!edit) {
        change();
        return;
    }
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    {
        // Moving rows makes QComboBox copy the current item into the edit field; the net
        // change is none, so the owner should not hear of it.
        const QSignalBlocker blocker(edit);
        change();
        if (edit->text() != text) {
            // setText moves the cursor to the end, so the saved position is set after it.
            edit->setText(text);
            edit->setCursorPosition(cursor);
        }
    }
}

ZuHistoryComboBox::ZuHistoryComboBox(QWidget *parent)
    : QComboBox(parent)
    , d_ptr(std::make_unique<ZuHistoryComboBoxPrivate>(this))
{
    Q_D(ZuHistoryComboBox);
    d->init();
}

ZuHistoryComboBox::~ZuHistoryComboBox() = default;

void ZuHistoryComboBox::addToHistory(const QString &item)
{
    Q_D(ZuHistoryComboBox);
    // A list that may hold nothing has no place for the entry, and then the completion words stay
    // unchanged too.
    if (item.isEmpty() || maxCount() <= 0) {
        return;
    }
    d->keepingEditText([this, &item] {
        // Goes from the bottom up, so that a removal does not shift the rows still to be visited.
        // Removing the old copy before inserting also keeps a full list from losing its last row
        // when an entry only moves up: with maxCount() 3, adding B to A, B, C gives B, A, C.
        for (int i = count() - 1; i >= 0; --i) {
            if (itemText(i) == item) {
                removeItem(i);
            }
        }
        insertItem(0, item);
        while (count() > maxCount()) {
            removeItem(count() - 1);
        }
    });
    d->addCompletionWord(item);
}

bool ZuHistoryComboBox::removeFromHistory(const QString &item)
{
    Q_D(ZuHistoryComboBox);
    bool removed = false;
    d->keepingEditText([this, &item, &removed] {
        for (int i = count() - 1; i >= 0; --i) {
            if (itemText(i) == item) {
                removeItem(i);
                removed = true;
            }
        }
    });
    QStringList words = d->completionModel->stringList();
    // A word can outlive its row, so it is looked for even when no row matched; the return value
    // speaks of the rows alone.
    if (words.removeAll(item) > 0) {
        d->completionModel->setStringList(words);
    }
    return removed;
}

QStringList ZuHistoryComboBox::historyItems() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i) {
        items.append(itemText(i));
    }
    return items;
}

void ZuHistoryComboBox::setHistoryItems(const QStringList &items, bool setCompletionList)
{
    Q_D(ZuHistoryComboBox);
    QStringList unique;
    for (const QString &item : items) {
        // The limit counts entries kept, not entries read: with maxCount() 2, the input A, A, B
        // gives A, B.
        if (unique.size() >= maxCount()) {
            break;
        }
        if (!item.isEmpty() && !unique.contains(item)) {
            unique.append(item);
        }
    }
    d->keepingEditText([this, &unique] {
        clear();
        addItems(unique);
    });
    if (setCompletionList) {
        d->completionModel->setStringList(unique);
    }
}

void ZuHistoryComboBox::clearHistory()
{
    Q_D(ZuHistoryComboBox);
    d->keepingEditText([this] { clear(); });
    d->completionModel->setStringList(QStringList());
}
