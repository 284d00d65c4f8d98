// SPDX-License-Identifier: MIT
#include "zureplacedialog.h"
#include "zureplacedialog_p.h"

#include <zuhistorycombobox.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QShowEvent>

// Extends the find dialog with a replacement text, its history and two more options. One private
// object serves both layers: the constructor hands it to the base class, which builds the
// replacement widgets too. The replacement history is stored at construction and loaded by
// showEvent(), while the option methods call their base versions and then handle the two extra
// boxes.
QWidget *ZuReplaceDialogPrivate::ensureReplaceExtension()
{
    if (!replaceExtension) {
        replaceExtension = new QWidget(replaceGroup);
        replaceLayout->addWidget(replaceExtension, 3, 0, 1, 2);
    }
    return replaceExtension;
}

ZuReplaceDialog::ZuReplaceDialog(QWidget *parent, long options, const QStringList &findStrings,
                                 const QStringList &replaceStrings, bool hasSelection)
    : ZuFindDialog(*new ZuReplaceDialogPrivate(this), parent, options, findStrings, hasSelection,
                   true)
{
    Q_D(ZuReplaceDialog);
    d->replaceStrings = replaceStrings;
}

ZuReplaceDialog::~ZuReplaceDialog() = default;

void ZuReplaceDialog::showEvent(QShowEvent *e)
{
    Q_D(ZuReplaceDialog);
    if (!d->initialShowDone) {
        d->initialShowDone = true;
        if (!d->replaceStrings.isEmpty()) {
            setReplacementHistory(d->replaceStrings);
            d->replaceCombo->lineEdit()->setText(d->replaceStrings.first());
        }
    }
    ZuFindDialog::showEvent(e);
}

// The base method is not virtual, so a call through a ZuFindDialog pointer or reference leaves out
// the two bits added here.
long ZuReplaceDialog::options() const
{
    Q_D(const ZuReplaceDialog);
    long options = ZuFindDialog::options();
    if (d->promptOnReplaceCheck->isChecked()) {
        options |= ZuFind::PromptOnReplace;
    }
    if (d->placeholdersCheck->isChecked()) {
        options |= ZuFind::UsePlaceholders;
    }
    return options;
}

void ZuReplaceDialog::setOptions(long options)
{
    Q_D(ZuReplaceDialog);
    ZuFindDialog::setOptions(options);
    // Always available, so not masked.
    d->promptOnReplaceCheck->setChecked(options & ZuFind::PromptOnReplace);
    d->placeholdersCheck->setChecked(options & ZuFind::UsePlaceholders);
}

QString ZuReplaceDialog::replacement() const
{
    Q_D(const ZuReplaceDialog);
    return d->replaceCombo->currentText();
}

// Does not write the edit text itself, unlike setFindHistory(); showEvent() sets it separately.
void ZuReplaceDialog::setReplacementHistory(const QStringList &history)
{
    Q_D(ZuReplaceDialog);
    if (history.isEmpty()) {
        d->replaceCombo->clearHistory();
    } else {
        d->replaceCombo->setHistoryItems(history, true);
    }
}

// With "a" and "b" stored and the field blank, the result is "", "a", "b"; the combo itself is not
// changed.
QStringList ZuReplaceDialog::replacementHistory() const
{
    Q_D(const ZuReplaceDialog);
    QStringList history = d->replaceCombo->historyItems();
    // An empty replacement counts as the most recent one.
    if (d->replaceCombo->lineEdit()->text().isEmpty()) {
        history.prepend(QString());
    }
    return history;
}

// Owned by the replacement group, so the caller may fill it but must not delete it.
QWidget *ZuReplaceDialog::replaceExtension() const
{
    return const_cast<ZuReplaceDialogPrivate *>(d_func())->ensureReplaceExtension();
}
