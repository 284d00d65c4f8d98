// SPDX-License-Identifier: MIT
#ifndef ZUSELECTACTION_H
#define ZUSELECTACTION_H

#include <parlo6platform_export.h>

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidgetAction>

#include <memory>

class QMenu;
class ZuSelectActionPrivate;

/**
 * An action that holds a list of exclusive items, one of which may be current.
 *
 * In a menu it shows as a sub-menu of checkable entries; in a tool bar as a combo box, editable
 * where setEditable() asks for it. Every combo box made for a tool bar stays in step with the
 * action: its items, its current item and its enabled state; it is deleted with its tool bar.
 *
 * When the user picks an item (in the menu or in a combo box), the item becomes current and
 * indexTriggered() and textTriggered() are emitted. Text typed into an editable combo box that
 * matches no item is passed on with textTriggered() alone. Changing the current item from code
 * (setCurrentItem(), setCurrentAction()) emits neither.
 */
class PARLO6PLATFORM_EXPORT ZuSelectAction : public QWidgetAction
{
    Q_OBJECT
    /**
     * The index of the current item, -1 when none is. No notify signal: indexTriggered() reports
     * the user's choices only.
     */
    Q_PROPERTY(int currentItem READ currentItem WRITE setCurrentItem)
    /** The texts of the items, in order. */
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    /** Whether tool-bar combo boxes accept typed text. */
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)
public:
    /** An action without text, owned by @p parent. */
    explicit ZuSelectAction(QObject *parent = nullptr);
    /** An action showing @p text (with an accelerator marker), owned by @p parent. */
    ZuSelectAction(const QString &text, QObject *parent);
    /** An action showing @p icon and @p text, owned by @p parent. */
    ZuSelectAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuSelectAction() override;

    /** Replaces the items; none is current afterwards. */
    void setItems(const QStringList &items);
    /** The texts of the items, in order. */
    QStringList items() const;
    /** The entries of the sub-menu, one per item, in order. */
    QList<QAction *> actions() const;
    /** The entry of item @p index, owned by the action; null when out of range. */
    QAction *action(int index) const;
    /** The sub-menu shown in menus; owned by the action. */
    QMenu *menu() const;

    /** Makes item @p index current; an index out of range leaves no item current. */
    void setCurrentItem(int index);
    /** Makes the first item whose text equals @p text current; false when there is none. */
    bool setCurrentAction(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    /** The index of the current item, -1 when none is. */
    int currentItem() const;
    /** The text of the current item, empty when none is. */
    QString currentText() const;
    /** The entry of the current item; null when none is current. */
    QAction *currentAction() const;

    /** Whether tool-bar combo boxes accept typed text (off by default). */
    void setEditable(bool editable);
    /** Whether tool-bar combo boxes accept typed text. */
    bool isEditable() const;

Q_SIGNALS:
    /** The user picked the item at @p index. */
    void indexTriggered(int index);
    /** The user picked the item with @p text, or typed @p text into an editable combo box. */
    void textTriggered(const QString &text);

protected:
    /** For the library's derived actions: takes over their private object @p dd. */
    ZuSelectAction(ZuSelectActionPrivate &dd, const QIcon &icon, const QString &text,
                   QObject *parent);
    /** Makes the combo box shown in a tool bar (@p parent), kept in step with the action. */
    QWidget *createWidget(QWidget *parent) override;
    /** Passes a changed tool tip on to the combo boxes. */
    bool event(QEvent *event) override;

    std::unique_ptr<ZuSelectActionPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuSelectAction)
};

#endif
