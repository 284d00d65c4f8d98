// SPDX-License-Identifier: MIT
#ifndef ZUTOGGLEACTION_H
#define ZUTOGGLEACTION_H

#include <parlo6platform_export.h>

#include <QAction>
#include <QIcon>
#include <QString>

#include <memory>

class ZuGuiItem;
class ZuToggleActionPrivate;

/**
 * A checkable action: triggered(bool) carries the new checked state and toggled(bool) fires on
 * every change of it, also from setChecked().
 *
 * With setCheckedState() the action shows another text (and, where given, icon and tool tip)
 * while it is checked, such as "Hide Ruler" for a "Show Ruler" action; unchecking brings the
 * action's own texts back. Change the action's own texts while it is unchecked.
 */
class PARLO6PLATFORM_EXPORT ZuToggleAction : public QAction
{
    Q_OBJECT
public:
    /** An action without text, owned by @p parent. */
    explicit ZuToggleAction(QObject *parent = nullptr);
    /** An action showing @p text (with an accelerator marker), owned by @p parent. */
    ZuToggleAction(const QString &text, QObject *parent);
    /** An action showing @p icon and @p text, owned by @p parent. */
    ZuToggleAction(const QIcon &icon, const QString &text, QObject *parent);
    ~ZuToggleAction() override;

    /**
     * What the action shows while checked: the item's text, and its icon and tool tip where the
     * item has them. An item with an empty text switches the feature off.
     */
    void setCheckedState(const ZuGuiItem &checkedItem);

protected:
    std::unique_ptr<ZuToggleActionPrivate> const d_ptr;

private:
    Q_DECLARE_PRIVATE(ZuToggleAction)
};

#endif
