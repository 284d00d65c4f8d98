// SPDX-License-Identifier: MIT
#ifndef ZUHISTORYCOMBOBOX_P_H
#define ZUHISTORYCOMBOBOX_P_H

#include "zuhistorycombobox.h"

class QCompleter;
class QStringListModel;

class ZuHistoryComboBoxPrivate
{
    Q_DECLARE_PUBLIC(ZuHistoryComboBox)
public:
    explicit ZuHistoryComboBoxPrivate(ZuHistoryComboBox *qq);
    virtual ~ZuHistoryComboBoxPrivate();

    void init();
    void addCompletionWord(const QString &word);
    // Runs a change of the list without touching the text in the edit field.
    template<typename F> void keepingEditText(F change);

    ZuHistoryComboBox *const q_ptr;
    QStringListModel *completionModel = nullptr;
    QCompleter *completer = nullptr;
};

#endif
