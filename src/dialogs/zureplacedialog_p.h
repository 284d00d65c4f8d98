// SPDX-License-Identifier: MIT
#ifndef ZUREPLACEDIALOG_P_H
#define ZUREPLACEDIALOG_P_H

#include "zufinddialog_p.h"
#include "zureplacedialog.h"

class ZuReplaceDialogPrivate : public ZuFindDialogPrivate
{
public:
    explicit ZuReplaceDialogPrivate(ZuReplaceDialog *q)
        : ZuFindDialogPrivate(q)
    { }

    QWidget *ensureReplaceExtension();

    QStringList replaceStrings;
    QWidget *replaceExtension = nullptr;
    // The replace part's own first-show flag; the find part keeps its own.
    bool initialShowDone = false;
    Q_DECLARE_PUBLIC(ZuReplaceDialog)
};

#endif
