// SPDX-License-Identifier: MIT
#include "zumessagebox.h"

#include "zulocalizedstring.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

bool isRichText(const QString &text)
{
    return text.startsWith(QLatin1String("<qt>"));
}

// Without a caption the title names the kind of box; the platform adds the application's name
// to window titles where that is the custom.
QString titleFor(const QString &caption, const QString &fallback)
{
    return caption.isEmpty() ? fallback : caption;
}

void prepare(QMessageBox &box, const QString &text, ZuMessageBox::Options options)
{
    box.setTextFormat(isRichText(text) ? Qt::RichText : Qt::PlainText);
    box.setText(text);
    if (options & ZuMessageBox::AllowLink) {
        box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
}

QPushButton *addItemButton(QMessageBox &box, const ZuGuiItem &item, QMessageBox::ButtonRole role)
{
    auto *button = new QPushButton(&box);
    ZuGuiItem::assign(button, item);
    box.addButton(button, role);
    return button;
}

void showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                const QString &caption, const QString &fallbackTitle, ZuMessageBox::Options options)
{
    QMessageBox box(icon, titleFor(caption, fallbackTitle), QString(), QMessageBox::NoButton,
                    parent);
    prepare(box, text, options);
    QPushButton *ok = addItemButton(box, ZuStandardGuiItem::ok(), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

namespace ZuMessageBox {

void information(QWidget *parent, const QString &text, const QString &caption,
                 const QString & /*dontShowAgainName*/, Options options)
{
    showNotice(parent, QMessageBox::Information, text, caption,
               zuI18nc("@title:window", "Information"), options);
}

int questionTwoActions(QWidget *parent, const QString &text, const QString &caption,
                       const ZuGuiItem &primary, const ZuGuiItem &secondary,
                       const QString & /*dontAskAgainName*/, Options options)
{
    QMessageBox box(QMessageBox::Question, titleFor(caption, zuI18nc("@title:window", "Question")),
                    QString(), QMessageBox::NoButton, parent);
    prepare(box, text, options);
    QPushButton *yes = addItemButton(box, primary, QMessageBox::YesRole);
    QPushButton *no = addItemButton(box, secondary, QMessageBox::NoRole);
    box.setDefaultButton((options & Dangerous) ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    // Closing the window reports the escape button; only an explicit primary choice is yes.
    return box.clickedButton() == yes ? PrimaryAction : SecondaryAction;
}

void error(QWidget *parent, const QString &text, const QString &caption, Options options)
{
    showNotice(parent, QMessageBox::Critical, text, caption, zuI18nc("@title:window", "Error"),
               options);
}

void sorry(QWidget *parent, const QString &text, const QString &caption, Options options)
{
    showNotice(parent, QMessageBox::Warning, text, caption, zuI18nc("@title:window", "Sorry"),
               options);
}

} // namespace ZuMessageBox
