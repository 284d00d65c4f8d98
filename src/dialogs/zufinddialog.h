// SPDX-License-Identifier: MIT
#ifndef ZUFINDDIALOG_H
#define ZUFINDDIALOG_H

#include <parlo6widgets_export.h>

#include <QDialog>
#include <QStringList>

#include <memory>

class ZuFindDialogPrivate;

/**
 * The dialog in which the user enters a search pattern, picks an earlier one from the history
 * and chooses the search options (the bits of ZuFind::SearchOption).
 *
 * The dialog does no searching. When the user presses "Find" it refuses an empty pattern or an
 * invalid regular expression with a message, otherwise records the pattern in the history and
 * emits okClicked(); the caller then reads pattern() and options().
 *
 * @code
 * auto *dialog = new ZuFindDialog(this, ZuFind::CaseSensitive, history, hasSelection);
 * connect(dialog, &ZuFindDialog::okClicked, this, [this, dialog] {
 *     startSearch(dialog->pattern(), dialog->options());
 *     dialog->hide(); // a non-modal dialog stays open after OK
 * });
 * dialog->show();
 * @endcode
 */
class PARLO6WIDGETS_EXPORT ZuFindDialog : public QDialog
{
    Q_OBJECT
public:
    /**
     * @param parent the dialog's parent
     * @param options the initial search options, masked by what is available
     * @param findStrings the pattern history, applied when the dialog is first shown
     * @param hasSelection whether "Selected text" can be used (it starts checked if so)
     * @param replaceDialog shows the replacement part; use ZuReplaceDialog instead
     */
    explicit ZuFindDialog(QWidget *parent = nullptr, long options = 0,
                          const QStringList &findStrings = QStringList(), bool hasSelection = false,
                          bool replaceDialog = false);
    ~ZuFindDialog() override;

    /** An empty list clears the history; otherwise the first entry becomes the edit text. */
    void setFindHistory(const QStringList &history);
    /** The patterns in the history list, most recent first. */
    QStringList findHistory() const;

    /**
     * Whether there is a selection to search in: false disables and unchecks "Selected text"
     * and makes "From cursor" usable again where it is available.
     */
    void setHasSelection(bool hasSelection);
    /** Whether "From cursor" can be used; false disables and unchecks it. */
    void setHasCursor(bool hasCursor);
    /** Whether "Find backwards" can be used; false disables and unchecks it. */
    void setSupportsBackwardsFind(bool supports);
    /** Whether "Case sensitive" can be used; false disables and unchecks it. */
    void setSupportsCaseSensitiveFind(bool supports);
    /** Whether "Whole words only" can be used; false disables and unchecks it. */
    void setSupportsWholeWordsFind(bool supports);
    /** Hides the "Regular expression" box and its editor button when @p supports is false. */
    void setSupportsRegularExpressionFind(bool supports);

    /** Sets the find options; bits whose boxes are not available stay unset. */
    void setOptions(long options);
    /** The find option bits of the checked boxes. */
    long options() const;

    /** The text in the pattern field. */
    QString pattern() const;
    /** Sets and selects the pattern; it also wins over the history at the first show. */
    void setPattern(const QString &pattern);

    /** An empty widget below the pattern field for the caller's own controls. */
    QWidget *findExtension() const;

    /** Applies the constructor's history and any setPattern() text at the first show. */
    void showEvent(QShowEvent *e) override;

Q_SIGNALS:
    /** Any option box changed its checked state. */
    void optionsChanged();
    /** The user pressed "Find" and the pattern was accepted. */
    void okClicked();
    /** The user pressed "Close". */
    void cancelClicked();

protected:
    /** Re-reads every text after a language switch; what the user entered stays. */
    void changeEvent(QEvent *e) override;

    /** For ZuReplaceDialog: takes over its private object @p dd. */
    ZuFindDialog(ZuFindDialogPrivate &dd, QWidget *parent, long options,
                 const QStringList &findStrings, bool hasSelection, bool replaceDialog);

    std::unique_ptr<ZuFindDialogPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuFindDialog)
};

#endif
