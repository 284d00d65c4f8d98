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

// Heap-allocated because the parent may be deleted while the box runs its own event loop; a
// stack box would then be deleted twice. Returns the box, guarded, once exec() has returned.
QMessageBox *createBox(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                       const QString &text, ZuMessageBox::Options options)
{
    auto *box = new QMessageBox(icon, title, QString(), QMessageBox::NoButton, parent);
    box->setTextFormat(isRichText(text) ? Qt::RichText : Qt::PlainText);
    box->setText(text);
    if (options & ZuMessageBox::AllowLink) {
        box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    }
    return box;
}

QPushButton *addItemButton(QMessageBox *box, const ZuGuiItem &item, QMessageBox::ButtonRole role)
{
    auto *button = new QPushButton(box);
    ZuGuiItem::assign(button, item);
    box->addButton(button, role);
    return button;
}

// Runs the box and tells whether @p primary closed it: not when the box was closed otherwise
// or died with its parent during exec().
bool runBox(QMessageBox *box, const QAbstractButton *primary = nullptr)
{
    QPointer<QMessageBox> guard(box);
    box->exec();
    if (!guard) {
        return false;
    }
    const bool chosen = primary && guard->clickedButton() == primary;
    delete guard.data();
    return chosen;
}

void showNotice(QWidget *parent, QMessageBox::Icon icon, const QString &text,
                const QString &caption, const QString &fallbackTitle, ZuMessageBox::Options options)
{
    QMessageBox *box = createBox(parent, icon, titleFor(caption, fallbackTitle), text, options);
    QPushButton *ok = addItemButton(box, ZuStandardGuiItem::ok(), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    runBox(box);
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
    QMessageBox *box =
        createBox(parent, QMessageBox::Question,
                  titleFor(caption, zuI18nc("@title:window", "Question")), text, options);
    QPushButton *yes = addItemButton(box, primary, QMessageBox::YesRole);
    QPushButton *no = addItemButton(box, secondary, QMessageBox::NoRole);
    box->setDefaultButton((options & Dangerous) ? no : yes);
    box->setEscapeButton(no);
    // Closing the window, or the parent going away, reports the secondary choice; only an
    // explicit primary choice is yes.
    return runBox(box, yes) ? PrimaryAction : SecondaryAction;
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
