// SPDX-License-Identifier: MIT
#include "zulinkdialog.h"

#include <zulocalizedstring.h>

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Lays out a two-field form with OK and Cancel; the private object holds plain pointers to the
// widgets, which Qt's parent-child tree owns. A caller fills the fields through the setters and
// reads the result back through the getters. Each change of the link text, typed or set by code,
// reaches slotTextChanged(), which decides whether OK can be pressed. Title and labels get their
// words from retranslate(), at construction and again on a language change.
class ZuLinkDialogPrivate
{
public:
    void retranslate(ZuLinkDialog *dialog);

    QLabel *textLabel = nullptr;
    QLineEdit *textLineEdit = nullptr;
    QLabel *urlLabel = nullptr;
    QLineEdit *urlLineEdit = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};

// Uses both labels unchecked, so they must exist before the first call. The contents of the two
// fields are left alone.
void ZuLinkDialogPrivate::retranslate(ZuLinkDialog *dialog)
{
    dialog->setWindowTitle(zuI18n("Manage Link"));
    textLabel->setText(zuI18n("Link Text:"));
    urlLabel->setText(zuI18n("Link URL:"));
}

ZuLinkDialog::ZuLinkDialog(QWidget *parent)
    : QDialog(parent)
    , d_ptr(std::make_unique<ZuLinkDialogPrivate>())
{
    Q_D(ZuLinkDialog);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Plain labels: neither an accelerator nor a buddy.
    d->textLabel = new QLabel(this);
    d->textLabel->setTextFormat(Qt::PlainText);
    d->textLineEdit = new QLineEdit(this);
    d->textLineEdit->setClearButtonEnabled(true);
    d->urlLabel = new QLabel(this);
    d->urlLabel->setTextFormat(Qt::PlainText);
    d->urlLineEdit = new QLineEdit(this);
    d->urlLineEdit->setClearButtonEnabled(true);
    grid->addWidget(d->textLabel, 0, 0);
    grid->addWidget(d->textLineEdit, 0, 1);
    grid->addWidget(d->urlLabel, 1, 0);
    grid->addWidget(d->urlLineEdit, 1, 1);
    layout->addLayout(grid);

    d->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(d->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(d->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(d->buttonBox);

    d->retranslate(this);
    d->textLineEdit->setFocus(Qt::OtherFocusReason);
    // An empty field has emitted no textChanged yet, so OK needs its starting state set by hand.
    d->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(d->textLineEdit, &QLineEdit::textChanged, this, &ZuLinkDialog::slotTextChanged);
}

ZuLinkDialog::~ZuLinkDialog() = default;

void ZuLinkDialog::setLinkText(const QString &text)
{
    Q_D(ZuLinkDialog);
    // A text that differs from the current one emits textChanged, so this also updates OK.
    d->textLineEdit->setText(text);
    if (!text.trimmed().isEmpty()) {
        d->urlLineEdit->setFocus(Qt::OtherFocusReason);
    }
}

void ZuLinkDialog::setLinkUrl(const QString &url)
{
    Q_D(ZuLinkDialog);
    d->urlLineEdit->setText(url);
}

QString ZuLinkDialog::linkText() const
{
    Q_D(const ZuLinkDialog);
    return d->textLineEdit->text().trimmed();
}

QString ZuLinkDialog::linkUrl() const
{
    Q_D(const ZuLinkDialog);
    return d->urlLineEdit->text();
}

void ZuLinkDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        Q_D(ZuLinkDialog);
        d->retranslate(this);
    }
    QDialog::changeEvent(event);
}

void ZuLinkDialog::slotTextChanged(const QString &text)
{
    Q_D(ZuLinkDialog);
    // Trims as linkText() does: " a " enables OK and "  " disables it, so pressing OK means
    // linkText() is not empty.
    d->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
}
