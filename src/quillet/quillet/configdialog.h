// SPDX-License-Identifier: MIT
#ifndef QUILLET_CONFIGDIALOG_H
#define QUILLET_CONFIGDIALOG_H

#include <parlo6quillet_export.h>

#include <QDialog>

#include <memory>

namespace Quillet {

class ConfigDialogPrivate;

/**
 * The spelling configuration: default language, whether automatic spell checking starts
 * switched on, the words ignored everywhere and the personal dictionary of the chosen language.
 * Everything is saved to the settings store (and the personal dictionary) when accepted;
 * rejecting changes nothing.
 */
class PARLO6QUILLET_EXPORT ConfigDialog : public QDialog
{
    Q_OBJECT
public:
    /** A dialog showing the stored settings and the personal dictionary of their language. */
    explicit ConfigDialog(QWidget *parent = nullptr);
    ~ConfigDialog() override;

    /** Selects @p language when a dictionary for it is available. */
    void setLanguage(const QString &language);
    /** The selected language code. */
    QString language() const;

public Q_SLOTS:
    /** Saves everything and closes the dialog. */
    void accept() override;

protected:
    /** Re-reads the texts after a language switch; unsaved edits stay. */
    void changeEvent(QEvent *event) override;

    std::unique_ptr<ConfigDialogPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ConfigDialog)
};

} // namespace Quillet

#endif
