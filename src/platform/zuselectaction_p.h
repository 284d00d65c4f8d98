// SPDX-License-Identifier: MIT
#ifndef ZUSELECTACTION_P_H
#define ZUSELECTACTION_P_H

#include "zuselectaction.h"

#include <QHash>
#include <QPointer>

class QActionGroup;
class QComboBox;

class ZuSelectActionPrivate
{
public:
    explicit ZuSelectActionPrivate(ZuSelectAction *q);
    virtual ~ZuSelectActionPrivate();

    void init(const QIcon &icon, const QString &text);
    void clearItems();
    int indexOf(const QString &text, Qt::CaseSensitivity cs) const;
    void setChecked(int index);
    void userPicked(int index);
    void userTyped(QComboBox *combo);
    void connectEditor(QComboBox *combo);
    QList<QComboBox *> comboBoxes() const;
    void fillComboBox(QComboBox *combo) const;
    void showCurrentIn(QComboBox *combo) const;
    void showCurrentInComboBoxes() const;

    // The user typed text that matches no item: by default it is passed on as it is.
    virtual void acceptTypedText(const QString &text);
    // Lets a derived action dress each entry (font preview) before it is shown anywhere.
    virtual void decorateItem(QAction *item, const QString &text);

    ZuSelectAction *const q_ptr;
    QMenu *menu = nullptr;
    QActionGroup *group = nullptr;
    QList<QAction *> itemActions;
    QStringList texts;
    // Texts (exact and case-folded) to their first index, for look-ups on every cursor move.
    QHash<QString, int> indexByText;
    QHash<QString, int> indexByFoldedText;
    int current = -1;
    bool editable = false;
    // Text shown in editable combo boxes while no item is current (a typed or unknown value).
    QString freeText;
    Q_DECLARE_PUBLIC(ZuSelectAction)
};

#endif
