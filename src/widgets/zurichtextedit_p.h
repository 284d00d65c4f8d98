// SPDX-License-Identifier: MIT
#ifndef ZURICHTEXTEDIT_P_H
#define ZURICHTEXTEDIT_P_H

#include "zurichtextedit.h"
#include "zutextedit_p.h"

#include <memory>

// Holds the state behind the rich text edit, its mode and its list helper, and declares the steps
// that the public slots and the key handling share.
class ListNesting;
class QKeyEvent;
class QTextCharFormat;

class ZuRichTextEditPrivate : public ZuTextEditPrivate
{
public:
    explicit ZuRichTextEditPrivate(ZuRichTextEdit *q);
    ~ZuRichTextEditPrivate() override;

    void init();
    void enterRichMode();
    // Into the selection, else the word around the cursor, and into the typing format.
    void mergeCharFormat(const QTextCharFormat &format);
    void applyCharFormat(const QTextCharFormat &format);
    void align(Qt::Alignment alignment);
    void setDirection(Qt::LayoutDirection direction);
    // With the edit's own heading styles, in one layout of the document.
    void loadHtml(const QString &html);
    bool mergeHeadingsOnDelete(const QKeyEvent *event);
    void passKeyOn(QKeyEvent *event);

    // Changes in enterRichMode() and switchToPlainText(), together with the edit's acceptRichText
    // setting and the textModeChanged() signal.
    ZuRichTextEdit::Mode mode = ZuRichTextEdit::Plain;
    const std::unique_ptr<ListNesting> listNesting;

    Q_DECLARE_PUBLIC(ZuRichTextEdit)
};

#endif
