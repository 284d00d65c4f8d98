// SPDX-License-Identifier: MIT
#ifndef ZUHISTORYCOMBOBOX_H
#define ZUHISTORYCOMBOBOX_H

#include <parlo6platform_export.h>

#include <QComboBox>
#include <QStringList>

#include <memory>

class ZuHistoryComboBoxPrivate;

/**
 * An editable combo box whose list is a history: the most recent entry first, no duplicates,
 * at most maxCount() entries.
 *
 * The list changes only through addToHistory(), setHistoryItems(), removeFromHistory() and
 * clearHistory(); pressing Return does not add the typed text by itself, so the owner decides
 * what counts as accepted. The text in the edit field is left alone by all of them.
 *
 * The completer of the edit field offers the completion list: the items given to
 * setHistoryItems() with @c setCompletionList true, plus every entry added since.
 */
class PARLO6PLATFORM_EXPORT ZuHistoryComboBox : public QComboBox
{
    Q_OBJECT
public:
    /** An editable box with an empty history, inserting nothing by itself. */
    explicit ZuHistoryComboBox(QWidget *parent = nullptr);
    ~ZuHistoryComboBox() override;

    /**
     * Puts @p item at the top of the history; an entry already there moves up instead of being
     * repeated. Entries beyond maxCount() are dropped from the bottom. An empty item is ignored.
     */
    void addToHistory(const QString &item);

    /** Removes every entry equal to @p item; returns whether there was one. */
    bool removeFromHistory(const QString &item);

    /** The entries, most recent first. */
    QStringList historyItems() const;

    /**
     * Replaces the history by @p items (most recent first; empty strings and repeats are left
     * out, the list is cut to maxCount()). With @p setCompletionList the completion list becomes
     * @p items as well.
     */
    void setHistoryItems(const QStringList &items, bool setCompletionList = false);

    /** Empties the history and the completion list; the edit field keeps its text. */
    void clearHistory();

protected:
    std::unique_ptr<ZuHistoryComboBoxPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuHistoryComboBox)
};

#endif
