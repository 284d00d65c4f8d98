// SPDX-License-Identifier: MIT
#ifndef ZULINKDIALOG_H
#define ZULINKDIALOG_H

#include <QDialog>

#include <memory>

class ZuLinkDialogPrivate;

/**
 * The modal "Manage Link" dialog: the visible text and the target of a hyperlink. OK stays
 * disabled while the text is blank; an empty target is allowed (it removes the link).
 */
class ZuLinkDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ZuLinkDialog(QWidget *parent = nullptr);
    ~ZuLinkDialog() override;

    /** Fills the text field; a text that is not blank moves the focus to the target field. */
    void setLinkText(const QString &text);
    void setLinkUrl(const QString &url);
    /** The text field with surrounding white space trimmed. */
    QString linkText() const;
    /** The target field exactly as typed. */
    QString linkUrl() const;

protected:
    void changeEvent(QEvent *event) override;

private Q_SLOTS:
    void slotTextChanged(const QString &text);

private:
    std::unique_ptr<ZuLinkDialogPrivate> const d_ptr;
    Q_DECLARE_PRIVATE(ZuLinkDialog)
};

#endif
