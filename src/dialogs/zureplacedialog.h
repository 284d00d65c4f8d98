// SPDX-License-Identifier: MIT
#ifndef ZUREPLACEDIALOG_H
#define ZUREPLACEDIALOG_H

#include "zufinddialog.h"

class ZuReplaceDialogPrivate;

/**
 * The find dialog with a replacement field: besides the pattern and the find options the user
 * enters a replacement (with its own history) and chooses "Prompt on replace" and "Use
 * placeholders" (back-references such as \1 in the replacement).
 *
 * options() and setOptions() hide the find dialog's versions and add the two replace bits;
 * they are not virtual, so hold the dialog as a ZuReplaceDialog to reach them. The window title
 * is left to the caller.
 */
class PARLO6WIDGETS_EXPORT ZuReplaceDialog : public ZuFindDialog
{
    Q_OBJECT
public:
    /**
     * @param parent the dialog's parent
     * @param options the initial find options, masked by what is available
     * @param findStrings the pattern history, applied when the dialog is first shown
     * @param replaceStrings the replacement history, applied when the dialog is first shown
     * @param hasSelection whether "Selected text" can be used (it starts checked if so)
     *
     * "Prompt on replace" starts checked and "Use placeholders" unchecked whatever @p options
     * holds; call setOptions() afterwards for other states.
     */
    explicit ZuReplaceDialog(QWidget *parent = nullptr, long options = 0,
                             const QStringList &findStrings = QStringList(),
                             const QStringList &replaceStrings = QStringList(),
                             bool hasSelection = true);
    ~ZuReplaceDialog() override;

    /** The find option bits plus PromptOnReplace and UsePlaceholders. */
    long options() const;
    /** Sets the find options (masked by availability) and the two replace options. */
    void setOptions(long options);

    /** The text in the replacement field. */
    QString replacement() const;

    /** An empty list clears the history; the edit text is left alone. */
    void setReplacementHistory(const QStringList &history);
    /** The history, led by an empty string while the replacement field is empty. */
    QStringList replacementHistory() const;

    /** An empty widget below "Use placeholders" for the caller's own controls. */
    QWidget *replaceExtension() const;

    /** Applies the constructor's replacement history at the first show. */
    void showEvent(QShowEvent *e) override;

private:
    Q_DECLARE_PRIVATE_D(ZuFindDialog::d_ptr, ZuReplaceDialog)
};

#endif
